# Helpers that turn the firmware tree into one static library per layer.
# Subs are found by their folders, so adding a sub needs no edit here:
#   layers/<LAYER>/src/*.cpp               the layer's phase fan-out
#   layers/<LAYER>/sub/<SUB>/src/*.cpp     the sub
#   layers/<LAYER>/sub/<SUB>/itt/src/*.cpp the sub's test commands
#   layers/<LAYER>/sub/<SUB>/test/*.cpp    the sub's unit tests

set(KVX_LAYERS_DIR ${CMAKE_SOURCE_DIR}/layers)

# Every firmware header is reachable by its bare name from every layer:
# public names carry their sub's prefix, so file names do not clash.
function(kvx_collect_firmware_includes)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS
    ${KVX_LAYERS_DIR}/*/src
    ${KVX_LAYERS_DIR}/*/sub/*/src
    ${KVX_LAYERS_DIR}/*/sub/*/itt/src)
  set(includes "")
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir})
      list(APPEND includes ${dir})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY KVX_FIRMWARE_INCLUDES ${includes})
endfunction()

function(kvx_add_layer layer)
  file(GLOB sources CONFIGURE_DEPENDS
    ${KVX_LAYERS_DIR}/${layer}/src/*.cpp
    ${KVX_LAYERS_DIR}/${layer}/sub/*/src/*.cpp
    ${KVX_LAYERS_DIR}/${layer}/sub/*/itt/src/*.cpp)
  get_property(includes GLOBAL PROPERTY KVX_FIRMWARE_INCLUDES)
  set(target kvx_${layer})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${includes})
    target_link_libraries(${target} PUBLIC kvx_platform)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${includes})
    target_link_libraries(${target} INTERFACE kvx_platform)
  endif()
endfunction()

# One test program per layer; gtest_discover_tests runs every test case in a
# process of its own, so the firmware's statics never leak between cases.
function(kvx_add_layer_tests layer)
  if(NOT KVX_BUILD_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS
    ${KVX_LAYERS_DIR}/${layer}/test/*.cpp
    ${KVX_LAYERS_DIR}/${layer}/sub/*/test/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${layer}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE kvx_firmware kvx_testing GTest::gmock GTest::gtest_main)
  get_property(includes GLOBAL PROPERTY KVX_FIRMWARE_INCLUDES)
  # Test fixtures that a sub offers to the tests of other subs.
  file(GLOB testing_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${KVX_LAYERS_DIR}/*/sub/*/testing)
  target_include_directories(${target} PRIVATE ${includes} ${testing_dirs})
  kvx_discover_tests(${target})
endfunction()

# Death tests re-run the test program from the start ("threadsafe" style):
# a forked child of a running kernel would inherit none of its threads.
function(kvx_discover_tests target)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --gtest_death_test_style=threadsafe
    PROPERTIES TIMEOUT 120 ENVIRONMENT KVX3SIM_TEST=1)
endfunction()

# Helpers that turn the firmware tree into one static library per layer.
# Subs are found by their folders, so adding a sub needs no edit here:
#   layers/<LAYER>/src/*.cpp                 the layer's phase fan-out
#   layers/<LAYER>/sub/<SUB>/src/**.cpp      the sub (folders by device or kind allowed)
#   layers/<LAYER>/sub/<SUB>/itt/src/*.cpp   the sub's test commands
#   layers/<LAYER>/sub/<SUB>/test/*.cpp      the sub's unit tests
#   layers/<LAYER>/sub/<SUB>/testing/*       fixtures the sub offers to all tests
#
# Include scope follows the layer order, bottom-up:
set(KVX_LAYERS SYS HAL ISP IDP IMP APL)
# - a layer's code sees the public headers of its own and the lower layers;
# - a sub's code also sees its own folder and the folders above it up to the
#   sub's src, so a *_local.h is seen by its folder and the folders below it:
#   what a whole sub shares sits at its src top, what one folder's files share
#   in that folder, and a sibling folder's *_local.h does not compile;
#   the sub's test commands (itt/src) see every folder of the sub;
# - layers/SYS/src (the phase fan-out) sees every layer;
# - tests see every layer's public headers, the testing folders and their own
#   sub's folders.
# A public header is every header of a sub's src tree but *_local.h, plus the
# headers of layers/<LAYER>/src. They are linked into one folder per layer in
# the build tree, so an include of a higher layer's header does not compile.

set(KVX_LAYERS_DIR ${CMAKE_SOURCE_DIR}/layers)
set(KVX_PUBLIC_INCLUDE_DIR ${CMAKE_BINARY_DIR}/kvx_include)

# Every folder of a sub: what its test commands, its tests and its testing
# folder see.
function(kvx_sub_private_dirs sub out)
  file(GLOB_RECURSE dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${sub}/src/* ${sub}/itt/src/*)
  set(result ${sub}/src)
  if(IS_DIRECTORY ${sub}/itt/src)
    list(APPEND result ${sub}/itt/src)
  endif()
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir})
      list(APPEND result ${dir})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links every layer's public headers into ${KVX_PUBLIC_INCLUDE_DIR}/<LAYER> and
# records, per layer, the folders its code may include from:
#   KVX_INCLUDES_<LAYER>   that layer and the lower ones
#   KVX_FIRMWARE_INCLUDES  every layer (the fan-out, tests)
function(kvx_collect_firmware_includes)
  set(visible "")
  foreach(layer ${KVX_LAYERS})
    set(dir ${KVX_PUBLIC_INCLUDE_DIR}/${layer})
    file(REMOVE_RECURSE ${dir})
    file(MAKE_DIRECTORY ${dir})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS
      ${KVX_LAYERS_DIR}/${layer}/sub/*/src/*.h
      ${KVX_LAYERS_DIR}/${layer}/sub/*/itt/src/*.h)
    file(GLOB layer_headers CONFIGURE_DEPENDS ${KVX_LAYERS_DIR}/${layer}/src/*.h)
    list(APPEND headers ${layer_headers})
    list(FILTER headers EXCLUDE REGEX "_local\\.h$")
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      if(EXISTS ${dir}/${name})
        message(FATAL_ERROR "Two public headers of layer ${layer} are named ${name}")
      endif()
      file(CREATE_LINK ${header} ${dir}/${name} SYMBOLIC)
    endforeach()
    list(APPEND visible ${dir})
    set_property(GLOBAL PROPERTY KVX_INCLUDES_${layer} ${visible})
  endforeach()
  set_property(GLOBAL PROPERTY KVX_FIRMWARE_INCLUDES ${visible})
endfunction()

# The folders a source of a sub's src tree sees: the sub's src, its itt/src,
# and the folders from src down to the source's own.
function(kvx_source_folder_dirs sub source out)
  set(result "")
  get_filename_component(dir ${source} DIRECTORY)
  while(NOT dir STREQUAL "${sub}/src")
    list(PREPEND result ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  if(IS_DIRECTORY ${sub}/itt/src)
    list(PREPEND result ${sub}/itt/src)
  endif()
  list(PREPEND result ${sub}/src)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Gives each sub's sources (under `part`: src or test) their folders: a src
# source its own folder and those above it, a test command or a test every
# folder of its sub.
function(kvx_scope_sub_sources layer part)
  file(GLOB subs LIST_DIRECTORIES true ${KVX_LAYERS_DIR}/${layer}/sub/*)
  foreach(sub ${subs})
    if(part STREQUAL "src")
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${sub}/src/*.cpp)
      foreach(source ${sources})
        kvx_source_folder_dirs(${sub} ${source} dirs)
        set_property(SOURCE ${source} APPEND PROPERTY INCLUDE_DIRECTORIES ${dirs})
      endforeach()
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${sub}/itt/src/*.cpp)
    else()
      file(GLOB sources CONFIGURE_DEPENDS ${sub}/${part}/*.cpp)
    endif()
    if(sources)
      kvx_sub_private_dirs(${sub} dirs)
      set_property(SOURCE ${sources} APPEND PROPERTY INCLUDE_DIRECTORIES ${dirs})
    endif()
  endforeach()
endfunction()

function(kvx_add_layer layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${KVX_LAYERS_DIR}/${layer}/sub/*/src/*.cpp
    ${KVX_LAYERS_DIR}/${layer}/sub/*/itt/src/*.cpp)
  file(GLOB layer_sources CONFIGURE_DEPENDS ${KVX_LAYERS_DIR}/${layer}/src/*.cpp)
  list(APPEND sources ${layer_sources})
  get_property(includes GLOBAL PROPERTY KVX_INCLUDES_${layer})
  set(target kvx_${layer})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PRIVATE ${includes})
  target_link_libraries(${target} PUBLIC kvx_platform)
  kvx_scope_sub_sources(${layer} src)
  if(layer STREQUAL "SYS")
    get_property(all GLOBAL PROPERTY KVX_FIRMWARE_INCLUDES)
    set_property(SOURCE ${layer_sources} APPEND PROPERTY INCLUDE_DIRECTORIES ${all})
  endif()
endfunction()

# What a program outside the firmware sees: every layer's public headers.
function(kvx_add_firmware_interface)
  get_property(includes GLOBAL PROPERTY KVX_FIRMWARE_INCLUDES)
  add_library(kvx_firmware INTERFACE)
  target_include_directories(kvx_firmware INTERFACE ${includes})
  # The layers call each other's phase routines and services in both
  # directions, so the linker must rescan the group until all are resolved.
  # The group brings its members only: the kernel's context-switch library
  # follows it.
  target_link_libraries(kvx_firmware INTERFACE
    "$<LINK_GROUP:RESCAN,kvx_SYS,kvx_HAL,kvx_ISP,kvx_IDP,kvx_IMP,kvx_APL,kvx_platform>"
    Boost::context)
endfunction()

# The fixtures every test may use: the subs' testing folders (their sources
# see their own sub's folders, so a sub can open a door to its privates for
# tests without other tests including its *_local.h). The benchmarks use them
# as well, so they are built whenever the tests or the benchmarks are.
function(kvx_add_firmware_testing)
  if(NOT KVX_BUILD_TESTS AND NOT KVX_BUILD_BENCH)
    return()
  endif()
  file(GLOB testing_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${KVX_LAYERS_DIR}/*/sub/*/testing)
  file(GLOB sources CONFIGURE_DEPENDS ${KVX_LAYERS_DIR}/*/sub/*/testing/*.cpp)
  list(APPEND testing_dirs ${CMAKE_SOURCE_DIR}/tests/testing)
  file(GLOB shared_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/testing/*.cpp)
  if(NOT sources AND NOT shared_sources)
    add_library(kvx_firmware_testing INTERFACE)
    target_include_directories(kvx_firmware_testing INTERFACE ${testing_dirs})
    target_link_libraries(kvx_firmware_testing INTERFACE kvx_firmware kvx_testing GTest::gmock GTest::gtest)
    return()
  endif()
  add_library(kvx_firmware_testing STATIC ${sources} ${shared_sources})
  target_include_directories(kvx_firmware_testing PUBLIC ${testing_dirs})
  target_link_libraries(kvx_firmware_testing PUBLIC kvx_firmware kvx_testing GTest::gmock GTest::gtest)
  foreach(source ${sources})
    string(REGEX REPLACE "/testing/[^/]*$" "" sub ${source})
    kvx_sub_private_dirs(${sub} dirs)
    set_property(SOURCE ${source} APPEND PROPERTY INCLUDE_DIRECTORIES ${dirs})
  endforeach()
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
  target_link_libraries(${target} PRIVATE kvx_firmware_testing GTest::gtest_main)
  kvx_scope_sub_sources(${layer} test)
  # The layer's own tests see the layer's private headers, as a sub's do.
  file(GLOB layer_tests CONFIGURE_DEPENDS ${KVX_LAYERS_DIR}/${layer}/test/*.cpp)
  if(layer_tests)
    set_property(SOURCE ${layer_tests} APPEND PROPERTY INCLUDE_DIRECTORIES ${KVX_LAYERS_DIR}/${layer}/src)
  endif()
  kvx_discover_tests(${target})
endfunction()

# Death tests re-run the test program from the start ("threadsafe" style):
# a forked child of a running kernel would inherit none of its threads.
function(kvx_discover_tests target)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --gtest_death_test_style=threadsafe
    PROPERTIES TIMEOUT 300 ENVIRONMENT KVX3SIM_TEST=1)
endfunction()

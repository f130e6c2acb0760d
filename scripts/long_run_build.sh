# long_run_build.sh - sourced by the long runs (monkey.sh, setup_space.sh):
# builds TARGET in build/rel-tests (RelWithDebInfo with the tests; the
# firmware's assertions stay active there) or, with ASAN=1, in build/asan,
# sets `build` to the folder, and exports the sanitizers' options and the
# test flag the programs run with.
#
#   long_run_build ASAN TARGET
long_run_build() {
  local asan=$1 target=$2
  "$root/scripts/deps.sh"
  if [ "$asan" = 1 ]; then
    build="$root/build/asan"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DKVX_SANITIZE=address,undefined >/dev/null
  else
    build="$root/build/rel-tests"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DKVX_BUILD_TESTS=ON >/dev/null
  fi
  cmake --build "$build" -j3 --target "$target"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export KVX3SIM_TEST=1
}

#!/usr/bin/env bash
# Builds every test configuration once and runs all tests:
#   build/asan  everything, with AddressSanitizer and UndefinedBehaviorSanitizer
#   build/tsan  the kernel and host platform, with ThreadSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKVX_SANITIZE=address,undefined >/dev/null
cmake --build "$root/build/asan" -j "$jobs"

cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKVX_SANITIZE=thread -DKVX_PLATFORM_ONLY=ON >/dev/null
cmake --build "$root/build/tsan" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
status=0
ctest --test-dir "$root/build/asan" -j "$jobs" --output-on-failure || status=1
ctest --test-dir "$root/build/tsan" -j "$jobs" --output-on-failure || status=1
exit $status

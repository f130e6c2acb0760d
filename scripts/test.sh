#!/usr/bin/env bash
# Builds every test configuration once and runs all tests:
#   build/asan  everything, with AddressSanitizer and UndefinedBehaviorSanitizer
#   build/tsan  the host side's threads, with ThreadSanitizer: the kernel and
#               host platform, kvx3sim-headless (the remote black box, with
#               the remote line's pump), the window's program test (its frame
#               path) and a few system tests (their harness). Only these
#               programs are built there: the firmware's unit tests run in
#               build/asan and add no thread of their own.
# KVX_WERROR=ON turns compiler warnings into errors (CI does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKVX_SANITIZE=address,undefined -DKVX_WERROR="${KVX_WERROR:-OFF}" >/dev/null
cmake --build "$root/build/asan" -j "$jobs"

cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKVX_SANITIZE=thread -DKVX_PLATFORM_ONLY=OFF -DKVX_WERROR="${KVX_WERROR:-OFF}" >/dev/null
tsan_targets=(kernel_tests host_tests kvx3sim-headless kvx3sim-headless-framing
              headless_capture_test pause_clock_test frontend_program_test system_tests)
cmake --build "$root/build/tsan" -j "$jobs" --target "${tsan_targets[@]}"
# Every kernel and host test, the remote black box, the program test and the
# system tests that start the firmware, switch it on and measure.
tsan_tests='^(Kernel|Host|EventWakeTable|SchedulingTable|VirtualKernelHarness)'
tsan_tests+='|^remote\.|^frontend\.program_test$'
tsan_tests+='|^(NormalStart|MeasurementChain|SpectrumMode|SimulatorPower)\.'

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt's own thread pool (the window's picture drawing) hands its work over
# inside libQt6Core, which is not built with ThreadSanitizer: it cannot see
# that hand-over, so races are reported only in the code built with it.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1
status=0
ctest --test-dir "$root/build/asan" -j "$jobs" --output-on-failure || status=1
ctest --test-dir "$root/build/tsan" -j "$jobs" -R "$tsan_tests" --output-on-failure || status=1
exit $status

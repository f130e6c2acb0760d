#!/usr/bin/env bash
# The monkey's long run: a seeded random stream of 10^6 front-panel keys,
# knob steps, ON/OFF, games and remote commands on the whole firmware
# (tests/system/monkey), built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/asan.
#
#   scripts/monkey.sh [SEED] [EVENTS]
#
# SEED defaults to KVX_MONKEY_SEED, else to the current time; EVENTS to
# 1000000. The seed is printed first: the same seed and number of events
# repeat the run exactly (add --trace by hand to the printed command to see
# every event).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
seed=${1:-${KVX_MONKEY_SEED:-$(date +%s)}}
events=${2:-1000000}

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKVX_SANITIZE=address,undefined >/dev/null
cmake --build "$root/build/asan" -j "$(nproc)" --target monkey_test

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export KVX3SIM_TEST=1
exec "$root/build/asan/tests/system/monkey/monkey_test" --seed="$seed" --events="$events"

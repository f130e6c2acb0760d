#!/usr/bin/env bash
# The monkey's long run: a seeded random stream of front-panel keys, knob
# steps, ON/OFF, games and every remote command (whole, half sent, under
# open screens) on the whole firmware (tests/system/monkey), 10^6 events in
# all, each stream ended by an exit at a random moment.
#
#   scripts/monkey.sh [--asan] [--shards=N] [--jobs=J] [SEED] [EVENTS]
#
# SEED defaults to KVX_MONKEY_SEED, else to the current time; EVENTS (the
# total) to 1000000. Any other argument is refused; --trace and --record
# belong to monkey_test (scripts/monkey.sh -h: "Repeating a failure").
#
# Build: by default build/rel-tests (RelWithDebInfo with the tests; the
# firmware's assertions stay active there): 190-270 events per second in
# each stream with four to six shards on an 8-core host, so 10^6 events take
# 10-17 minutes in six shards (--shards=6 --jobs=6) and over an hour in one
# stream; on a saturated host it drops to 15-20. --asan uses build/asan
# (AddressSanitizer and UndefinedBehaviorSanitizer), 30-50 events per second.
#
# Shards: --shards=N splits the run into N streams of EVENTS/N events with
# the seeds SEED, SEED+1, ..., SEED+N-1, at most J (default 2) at a time.
# Each shard writes build/monkey/seed-<SEED>.log (its stdout and stderr).
# A single run (the default, N = 1) writes to the terminal.
#
# Repeating a failure: a failed shard's log and the summary name its seed
# and, for a firmware assertion, the event during which it fired, e.g.
#   monkey: seed 7: assertion during event 33120: ASSERT: (...)
#   monkey: repeat with --seed=7 --events=33121 --trace
# Run those arguments on the same build's monkey_test (KVX3SIM_TEST=1 in the
# environment):
#   KVX3SIM_TEST=1 build/rel-tests/tests/system/monkey/monkey_test \
#       --seed=7 --events=33121 --trace
# The same seed and number of events repeat the run exactly; --trace prints
# every event, so the last lines before the assertion show what led to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The synopsis and its arguments from the comment above; -h shows it all.
usage() { sed -n "${1:-7},${2:-11}p" "$0" | sed 's/^# \{0,1\}//'; }

asan=0
shards=1
jobs=2
positional=()
for argument in "$@"; do
  case "$argument" in
    --asan) asan=1 ;;
    --shards=*) shards=${argument#--shards=} ;;
    --jobs=*) jobs=${argument#--jobs=} ;;
    -h|--help) usage 2 34; exit 0 ;;
    -*) echo "monkey.sh: unknown argument $argument" >&2; usage >&2; exit 2 ;;
    *) positional+=("$argument") ;;
  esac
done
if [ "${#positional[@]}" -gt 2 ]; then
  echo "monkey.sh: one SEED and one EVENTS at most" >&2; usage >&2; exit 2
fi
for number in "${positional[@]}"; do
  if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "monkey.sh: not a number: $number" >&2; usage >&2; exit 2
  fi
done
seed=${positional[0]:-${KVX_MONKEY_SEED:-$(date +%s)}}
events=${positional[1]:-1000000}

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
cmake --build "$build" -j3 --target monkey_test

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export KVX3SIM_TEST=1
monkey="$build/tests/system/monkey/monkey_test"

if [ "$shards" -le 1 ]; then
  exec "$monkey" --seed="$seed" --events="$events"
fi

logs="$root/build/monkey"
mkdir -p "$logs"
per_shard=$(( (events + shards - 1) / shards ))
echo "monkey: $shards shards of $per_shard events, seeds $seed to $((seed + shards - 1))," \
     "$jobs at a time; logs in $logs"
started=$(date +%s)
run_shard() {
  local shard_seed=$1
  local log="$logs/seed-$shard_seed.log"
  # Each shard in a directory of its own: the firmware's files stay apart.
  local dir
  dir=$(mktemp -d)
  if (cd "$dir" && "$monkey" --seed="$shard_seed" --events="$per_shard") >"$log" 2>&1; then
    echo "monkey: seed $shard_seed passed ($per_shard events)"
  else
    echo "monkey: seed $shard_seed FAILED ($per_shard events), see $log:"
    grep '^monkey: ' "$log" | tail -n 3 | sed 's/^/    /'
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
}

failed=0
running=0
for ((i = 0; i < shards; ++i)); do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_shard $((seed + i)) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
echo "monkey: $((per_shard * shards)) events in $(( $(date +%s) - started )) s:" \
     "$([ "$failed" = 0 ] && echo passed || echo FAILED)"
exit "$failed"

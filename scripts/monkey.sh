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
# firmware's assertions stay active there): some 650 events per second in
# each stream with three lanes on a shared 8-core host (load about 25), so
# 10^6 events take some 6 minutes in three lanes (--shards=3 --jobs=3).
# --asan uses build/asan (AddressSanitizer and UndefinedBehaviorSanitizer),
# 30-50 events per second.
#
# Shards: --shards=N splits the run into N lanes of EVENTS/N events, at
# most J (default 2) at a time. Lane i plays the seed SEED+i; a stream that
# the service state's shut-down (EX 5204) ends early says so, and so does a
# stream that fails; its lane goes on with the seed N higher for the events
# left, until the lane has played its share. Each stream writes
# build/monkey/seed-<SEED>.log (its stdout and stderr); a single lane (the
# default, N = 1) also shows it on the terminal. The summary counts the
# events the streams played, the streams that ended early and those that
# failed (the run then fails); each stream's log says after how many of its
# events the instrument was on. The PS and PD lines whose setup nodes the
# setup-space generator drew (tests/system/setup_space) are counted per
# kind, measurement type and node, in each stream's log and added up in the
# summary ("monkey: setups per type: ...").
#
# Repeating a failure: a failed stream's log and the summary name its seed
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
    -h|--help) usage 2 43; exit 0 ;;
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

# shellcheck source=long_run_build.sh
. "$root/scripts/long_run_build.sh"
long_run_build "$asan" monkey_test
monkey="$build/tests/system/monkey/monkey_test"

logs="$root/build/monkey"
mkdir -p "$logs"
rm -f "$logs"/lane-*.result "$logs"/lane-*.logs
echo "monkey: $shards lanes, $events events, seeds from $seed, $jobs at a time; logs in $logs"
started=$(date +%s)

# The events a stream's log says it played: its summary line, else the
# event of its assertion, else its last progress line.
played_in() {
  local log=$1 n
  n=$(sed -n 's/^monkey: seed [0-9]*: \([0-9]*\) events played.*/\1/p' "$log" | tail -n 1)
  [ -n "$n" ] || n=$(sed -n 's/^monkey: seed [0-9]*: assertion during event \([0-9]*\):.*/\1/p' "$log" | tail -n 1)
  [ -n "$n" ] || n=$(sed -n 's/^monkey: \([0-9]*\) events played.*/\1/p' "$log" | tail -n 1)
  echo "${n:-0}"
}

# One lane: streams from `lane_seed` on, `shards` apart, until `left`
# events are played; its result file holds the events played and the
# streams ended early.
run_lane() {
  local lane=$1 left=$2 lane_seed=$(($seed + $1)) played=0 early=0 failures=0 n status dir log
  while [ "$left" -gt 0 ]; do
    log="$logs/seed-$lane_seed.log"
    echo "$log" >>"$logs/lane-$lane.logs"
    # Each stream in a directory of its own: the firmware's files stay apart.
    dir=$(mktemp -d)
    status=0
    if [ "$shards" -le 1 ]; then
      (cd "$dir" && "$monkey" --seed="$lane_seed" --events="$left") 2>&1 | tee "$log" || status=1
    else
      (cd "$dir" && "$monkey" --seed="$lane_seed" --events="$left") >"$log" 2>&1 || status=1
    fi
    rm -rf "$dir"
    n=$(played_in "$log")
    played=$((played + n))
    if [ "$status" != 0 ]; then
      echo "monkey: seed $lane_seed FAILED after $n events, see $log:"
      grep '^monkey: ' "$log" | tail -n 3 | sed 's/^/    /'
      failures=$((failures + 1))
      # Nothing played: the same failure would meet every seed.
      [ "$n" -gt 0 ] || break
      left=$((left - n))
      lane_seed=$((lane_seed + shards))
      continue
    fi
    if grep -q '^monkey: seed [0-9]*: .*ended by EX 5204' "$log" && [ "$n" -lt "$left" ] && [ "$n" -gt 0 ]; then
      echo "monkey: seed $lane_seed passed, ended early by EX 5204 after $n of $left events:" \
           "$(grep -o '[0-9.]* % on' "$log" | tail -n 1); the lane goes on with seed $((lane_seed + shards))"
      early=$((early + 1))
      left=$((left - n))
      lane_seed=$((lane_seed + shards))
      continue
    fi
    echo "monkey: seed $lane_seed passed ($n events, $(grep -o '[0-9.]* % on' "$log" | tail -n 1))"
    left=0
  done
  echo "$played $early $failures" >"$logs/lane-$lane.result"
  [ "$failures" = 0 ] && [ "$left" -le 0 ]
}

failed=0
running=0
for ((i = 0; i < shards; ++i)); do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  # The lanes' shares add up to EVENTS.
  run_lane "$i" $((events / shards + (i < events % shards ? 1 : 0))) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
total=0
early=0
failures=0
for result in "$logs"/lane-*.result; do
  [ -e "$result" ] || continue
  read -r lane_played lane_early lane_failures <"$result"
  total=$((total + lane_played))
  early=$((early + lane_early))
  failures=$((failures + lane_failures))
done
[ "$total" = "$events" ] || failed=1
# The generated setups the streams sent (those that ended: a failed one's
# counts are lost with it), added up.
stream_logs=()
for list in "$logs"/lane-*.logs; do
  [ -e "$list" ] || continue
  while read -r log; do stream_logs+=("$log"); done <"$list"
done
"$root/scripts/sum_counts.sh" "monkey: setups " "${stream_logs[@]}"
echo "monkey: $total of $events events played in $(( $(date +%s) - started )) s" \
     "($early streams ended early by EX 5204, $failures failed):" \
     "$([ "$failed" = 0 ] && echo passed || echo FAILED)"
exit "$failed"

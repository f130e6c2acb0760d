#!/usr/bin/env bash
# The setup space's long run: generated sequences of 1 to 4 PS and PD
# steps over every setup node and each field's whole domain, with keys and
# a sweep between (tests/system/setup_space), on the whole firmware on its
# virtual clock, 10^6 setups in all.
#
#   scripts/setup_space.sh [--asan] [--lanes=N] [--jobs=J] [SEED] [SETUPS]
#
# SEED defaults to the current time; SETUPS (the total) to 1000000. The
# lanes (default 4) each play SETUPS/N setups on the seed SEED+i, at most J
# (default 2) at a time; a lane whose stream fails (the firmware stopped,
# no longer answered or did not switch on) goes on with the seed N higher
# for the setups left. Each stream writes build/setup_space/seed-<SEED>.log;
# a failed stream's log ends with the sequence that failed in the text form
# of tests/system/setup_space/setup_text.h: keep it in a file and repeat it
# with setup_space_test --replay=FILE (KVX3SIM_TEST=1 in the environment).
# The summary adds up what the streams sent per kind of step, per
# measurement type and per node, their answers and the states they reached.
#
# Build: by default build/rel-tests (RelWithDebInfo with the tests; the
# firmware's assertions stay active there); --asan uses build/asan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n "${1:-7},${2:-7}p" "$0" | sed 's/^# \{0,1\}//'; }

asan=0
lanes=4
jobs=2
positional=()
for argument in "$@"; do
  case "$argument" in
    --asan) asan=1 ;;
    --lanes=*) lanes=${argument#--lanes=} ;;
    --jobs=*) jobs=${argument#--jobs=} ;;
    -h|--help) usage 2 21; exit 0 ;;
    -*) echo "setup_space.sh: unknown argument $argument" >&2; usage >&2; exit 2 ;;
    *) positional+=("$argument") ;;
  esac
done
if [ "${#positional[@]}" -gt 2 ]; then
  echo "setup_space.sh: one SEED and one SETUPS at most" >&2; usage >&2; exit 2
fi
for number in "${positional[@]}" "$lanes" "$jobs"; do
  if ! [[ "$number" =~ ^[0-9]+$ ]] || [ "$number" = 0 ]; then
    echo "setup_space.sh: not a positive number: $number" >&2; usage >&2; exit 2
  fi
done
seed=${positional[0]:-$(date +%s)}
setups=${positional[1]:-1000000}

# shellcheck source=long_run_build.sh
. "$root/scripts/long_run_build.sh"
long_run_build "$asan" setup_space_test
runner="$build/tests/system/setup_space/setup_space_test"
logs="$root/build/setup_space"
mkdir -p "$logs"
rm -f "$logs"/lane-*.result "$logs"/lane-*.logs
echo "setup-space: $lanes lanes, $setups setups, seeds from $seed, $jobs at a time; logs in $logs"
started=$(date +%s)

# The setups a stream's log says it sent: its "sent:" line (a stream that
# failed or stopped prints it too).
sent_in() {
  sed -n 's/^setup-space: sent://p' "$1" | tail -n 1 |
    tr ' ' '\n' | awk -F= '$1 != "sequences" && NF == 2 { n += $2 } END { print n + 0 }'
}

run_lane() {
  local lane=$1 left=$2 lane_seed=$(($seed + $1)) failures=0 n status dir log
  while [ "$left" -gt 0 ]; do
    log="$logs/seed-$lane_seed.log"
    echo "$log" >>"$logs/lane-$lane.logs"
    dir=$(mktemp -d)
    status=0
    (cd "$dir" && "$runner" --seed="$lane_seed" --setups="$left") >"$log" 2>&1 || status=1
    rm -rf "$dir"
    n=$(sent_in "$log")
    if [ "$status" != 0 ]; then
      echo "setup-space: seed $lane_seed FAILED after $n setups, see $log:"
      grep '^setup-space: .*step' "$log" | head -n 2 | sed 's/^/    /'
      failures=$((failures + 1))
      # Nothing sent: the same failure would meet every seed.
      [ "$n" -gt 0 ] || break
      left=$((left - n))
      lane_seed=$((lane_seed + lanes))
      continue
    fi
    echo "setup-space: seed $lane_seed passed ($n setups)"
    left=0
  done
  echo "$failures $left" >"$logs/lane-$lane.result"
  [ "$failures" = 0 ]
}

failed=0
running=0
for ((i = 0; i < lanes; ++i)); do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_lane "$i" $((setups / lanes + (i < setups % lanes ? 1 : 0))) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

# The counts of every stream of this run, added up per line and name.
logs_of_run=()
for list in "$logs"/lane-*.logs; do
  [ -e "$list" ] || continue
  while read -r log; do logs_of_run+=("$log"); done <"$list"
done
failures=0
for result in "$logs"/lane-*.result; do
  [ -e "$result" ] || continue
  read -r lane_failures lane_left <"$result"
  failures=$((failures + lane_failures))
  [ "$lane_left" -le 0 ] || failed=1
done
summary=$("$root/scripts/sum_counts.sh" "setup-space: " "${logs_of_run[@]}")
echo "$summary"
total=$(sed -n 's/^setup-space: sent: //p' <<<"$summary" | tr ' ' '\n' |
        awk -F= '$1 != "sequences" && NF == 2 { n += $2 } END { print n + 0 }')
[ "$total" -ge "$setups" ] || failed=1
echo "setup-space: $total of $setups setups sent in $(( $(date +%s) - started )) s ($failures streams failed):" \
     "$([ "$failed" = 0 ] && echo passed || echo FAILED)"
exit "$failed"

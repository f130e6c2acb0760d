#!/usr/bin/env bash
# Runs every test program of a build whole: each program once, all its test
# cases in one process, as a developer runs it (with or without a
# --gtest_filter). CTest runs each case in a process of its own, which
# hides a case that leaves state behind for the next one or needs what an
# earlier one set up; this run shows it. Run it before landing.
#
#   scripts/whole_binaries.sh [--jobs=J] [--seed=S] [--repeat=R] [BUILD]
#
# BUILD defaults to build/asan (built first); J programs run at a time
# (default 4). The programs are those CTest knows from gtest_discover_tests,
# each run with its CTest environment. Each program runs its cases in a
# shuffled order, from seed S (1 to 99999; by default a new one each run,
# printed first: --seed=S runs the same orders again), R times over in one
# process (default 1). Each writes BUILD/whole/NAME.log; the summary names
# the failed cases of each program that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n '8,8p' "$0" | sed 's/^# \{0,1\}//'; }

jobs=4
seed=""
repeat=1
build="$root/build/asan"
for argument in "$@"; do
  case "$argument" in
    --jobs=*) jobs=${argument#--jobs=} ;;
    --seed=*) seed=${argument#--seed=} ;;
    --repeat=*) repeat=${argument#--repeat=} ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "whole_binaries.sh: unknown argument $argument" >&2; usage >&2; exit 2 ;;
    *) build=$(cd "$argument" && pwd) ;;
  esac
done

if [ -z "$seed" ]; then
  seed=$((RANDOM % 99999 + 1))
elif ! [[ "$seed" =~ ^[0-9]+$ ]] || [ "$seed" -lt 1 ] || [ "$seed" -gt 99999 ]; then
  echo "whole_binaries.sh: the seed is a number from 1 to 99999, not $seed" >&2
  exit 2
fi
if ! [[ "$repeat" =~ ^[0-9]+$ ]] || [ "$repeat" -lt 1 ]; then
  echo "whole_binaries.sh: the repeat count is a number from 1, not $repeat" >&2
  exit 2
fi
echo "whole: shuffled with seed $seed, $repeat time(s) over" \
     "(the same orders again: scripts/whole_binaries.sh --seed=$seed --repeat=$repeat)"

if [ "$build" = "$root/build/asan" ]; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DKVX_SANITIZE=address,undefined >/dev/null
  cmake --build "$build" -j "$jobs"
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs="$build/whole"
rm -rf "$logs"
mkdir -p "$logs"

# One line a program: its folder (where CTest runs it), its path, then its
# environment (NAME=VALUE ...).
programs=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
seen = {}
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if not any(a.startswith("--gtest_filter=") for a in command):
        continue
    folder, environment = sys.argv[1], []
    for p in test.get("properties", []):
        if p["name"] == "ENVIRONMENT":
            environment = p["value"]
        elif p["name"] == "WORKING_DIRECTORY":
            folder = p["value"]
    seen.setdefault(command[0], [folder] + environment)
for program, rest in sorted(seen.items()):
    print(" ".join([rest[0], program] + rest[1:]))
' "$build")

run_program() {
  local folder=$1 program=$2
  shift 2
  local name
  name=$(basename "$program")
  local started=$SECONDS
  # Death tests start the program again for their child: "threadsafe", as
  # CTest runs them.
  local status=0
  # Shuffled: a case that needs an earlier one, or leaves state behind for
  # a later one, fails in some order; repeated: a case that leaves state
  # behind for itself fails on its second run.
  (cd "$folder" && env "$@" "$program" --gtest_death_test_style=threadsafe \
      --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat="$repeat") \
      >"$logs/$name.log" 2>&1 || status=$?
  if [ "$status" = 0 ]; then
    echo "whole: $name passed ($((SECONDS - started)) s)"
  else
    echo "whole: $name FAILED ($((SECONDS - started)) s, seed $seed), see $logs/$name.log:"
    grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+' "$logs/$name.log" | sort -u | sed 's/^/    /' | head -n 40
    grep -E 'ERROR: AddressSanitizer|runtime error|ASSERT:' "$logs/$name.log" | head -n 3 | sed 's/^/    /'
    return 1
  fi
}

started=$SECONDS
failed=0
running=0
while read -r folder program environment; do
  [ -n "$program" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  # shellcheck disable=SC2086  # the environment is NAME=VALUE words
  run_program "$folder" "$program" $environment &
  running=$((running + 1))
done <<<"$programs"
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
echo "whole: $(wc -l <<<"$programs") programs in $((SECONDS - started)) s, seed $seed:" \
     "$([ "$failed" = 0 ] && echo passed || echo FAILED)"
exit "$failed"

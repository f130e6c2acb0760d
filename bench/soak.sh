#!/bin/sh
# soak.sh - a long run of the headless simulator on the virtual clock.
#
#   bench/soak.sh [HOURS] [HEADLESS]
#
# Switches the instrument on at PRESET and runs it for HOURS virtual hours
# (default 24) with a capture at the end, in a data root of its own. Prints
# the host time, the peak RSS, the RSS after the first twenty-fourth of the
# run (hour 1 of 24) and at its end, and the exit code. The RSS is sampled
# every second; the virtual clock runs at an even pace at PRESET, so the
# sample at 1/HOURS of the host time stands for virtual hour 1.
set -eu

hours=${1:-24}
headless=${2:-build/release/headless/kvx3sim-headless}
[ -x "$headless" ] || { echo "soak: no program $headless" >&2; exit 2; }
flash=$(dirname "$headless")/FLASH

work=$(mktemp -d "${TMPDIR:-/tmp}/kvx-soak.XXXXXX")
mkdir -p "$work/root"
cp -r "$flash" "$work/root/"
samples="$work/rss.txt"

start=$(date +%s.%N)
KVX3SIM_ROOT="$work/root" /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" \
  "$headless" --virtual-clock --power-on --run-for=$((hours * 3600)) \
  --capture="$work/soak.png" >"$work/out.txt" 2>&1 &
timer=$!
# The simulator is the time program's child.
sleep 1
pid=$(pgrep -P "$timer" | head -n 1 || true)
while kill -0 "$timer" 2>/dev/null; do
  if [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; then
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(echo "$(date +%s.%N) - $start" | bc) $rss" >>"$samples"
  fi
  sleep 1
done
set +e
wait "$timer"
code=$?
set -e

read -r elapsed peak user system <"$work/time.txt" || true
echo "soak: $hours virtual hours at PRESET"
echo "soak: exit code $code"
echo "soak: host time ${elapsed:-?} s (CPU ${user:-?} s user, ${system:-?} s system), peak RSS ${peak:-?} KB"
if [ -s "$samples" ]; then
  awk -v hours="$hours" '
    { t[NR] = $1; r[NR] = $2 }
    END {
      first = t[NR] / hours
      for (i = 1; i <= NR; ++i) if (t[i] >= first) break
      if (i > NR) i = NR
      printf "soak: RSS %d KB after hour 1 (%.0f s), %d KB at the end (%.0f s), change %+d KB\n",
             r[i], t[i], r[NR], t[NR], r[NR] - r[i]
    }' "$samples"
fi
if [ -s "$work/soak.png" ]; then echo "soak: capture $work/soak.png"; else echo "soak: no capture"; fi
grep -i "assert" "$work/out.txt" && echo "soak: an assertion was reported" || true
echo "soak: files in $work"
exit "$code"

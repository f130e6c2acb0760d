#!/bin/sh
# sim_traces_compare.sh - compares the detector values of two builds'
# signal models.
#
#   bench/sim_traces_compare.sh OLD_BUILD NEW_BUILD     (build folders)
#
# Runs each build's bench/sim_traces and compares the listings: the same
# bytes, or every point's levels within 0.01 dB (the level word counts
# 58054.9 units per dB). Exit code 0 when they are within it, 1 when not.
set -eu
old=$(mktemp /tmp/sim_traces_old.XXXXXX)
new=$(mktemp /tmp/sim_traces_new.XXXXXX)
trap 'rm -f "$old" "$new"' EXIT
"$1/bench/sim_traces" >"$old"
"$2/bench/sim_traces" >"$new"
echo "sim_traces: $(wc -l <"$old") points"
if cmp -s "$old" "$new"; then
  echo "sim_traces: the same bytes"
  exit 0
fi
paste -d ' ' "$old" "$new" | awk '
  {
    if ($1 != $10 || $2 != $11 || $3 != $12 || $4 != $13 || $9 != $18) { keys++; next }
    d = 0
    for (i = 5; i <= 8; ++i) { x = $i - $(i + 9); if (x < 0) x = -x; if (x > d) d = x }
    if (d > 0) changed++
    if (d > worst) worst = d
  }
  END {
    printf "sim_traces: %d points differ, the largest by %d units (%.6f dB); %d mismatched lines\n",
           changed, worst, worst / 58054.9012, keys
    exit (keys > 0 || worst / 58054.9012 > 0.01) ? 1 : 0
  }'

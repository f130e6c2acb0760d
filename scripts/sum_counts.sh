#!/usr/bin/env bash
# Adds up the setup counts of several runs' logs (NAME=COUNT pairs on lines
# "PREFIX LINE: ...", tests/system/setup_space/setup_counts.h): one line
# per LINE with the sums, names in order. Each log's last line of a kind
# counts.
#
#   scripts/sum_counts.sh PREFIX LOG...
set -euo pipefail
prefix=$1
shift
for line in "sent" "answers" "per type" "per node" "reached"; do
  summed=$(for log in "$@"; do
             sed -n "s/^$prefix$line:\(.*\)/\1/p" "$log" | tail -n 1
           done | tr ' ' '\n' | awk -F= 'NF == 2 { n[$1] += $2 } END { for (k in n) print k "=" n[k] }' |
           sort -V | tr '\n' ' ')
  [ -n "$summed" ] && echo "$prefix$line: ${summed% }"
done
exit 0

#!/bin/sh
# window_cpu.sh - the window program's CPU load, in per cent of one core,
# over 30 s switched on at PRESET and over 30 s in standby, on a virtual
# display (xvfb-run). Standby is measured twice: with the remote line open
# (as the PRESET runs have it, to send SO) and without it. Five runs of each
# by default; each run prints its total and where it went (the window
# thread, the kernel's processor thread, which runs the firmware tasks and
# times the tick, and the other host threads such as the remote line's
# pump), and each state ends with the
# median and the spread (lowest to highest) of the totals. The machine's
# load (uptime) is printed before and after.
#
#   bench/window_cpu.sh [BUILD_DIR]      (default build/release)
#   KVX3SIM_CPU_SECONDS (default 30), KVX3SIM_CPU_RUNS (default 5)
set -eu
build=${1:-build/release}
program=$(realpath "$build/frontend/kvx3sim")
seconds=${KVX3SIM_CPU_SECONDS:-30}
runs=${KVX3SIM_CPU_RUNS:-5}
root=$(mktemp -d /tmp/kvx3sim_cpu_XXXXXX)
trap 'rm -rf "$root"' EXIT
cp -r "$build/tools/uigen/FLASH" "$root/FLASH"
# CPU time in nanoseconds of every thread of a process, from the
# scheduler's own accounting (finer than the clock ticks of /proc/PID/stat):
# "tid comm ns".
thread_ticks() {
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" -v comm="$(tr ' ' _ <"$task/comm" 2>/dev/null)" \
      '{ print tid, comm, $1 }' "$task/schedstat" 2>/dev/null || true
  done
}

# The program among the descendants of process $1 (xvfb-run's shell).
own_program() {
  for child in $(pgrep -P "$1" || true); do
    if [ "$(cat /proc/$child/comm 2>/dev/null)" = kvx3sim ]; then
      echo "$child"
      return
    fi
    found=$(own_program "$child")
    if [ -n "$found" ]; then
      echo "$found"
      return
    fi
  done
}

# One run: start the program, switch it on over the remote line (SO) for
# the preset, let it settle, and measure. Appends the total to
# $root/$label.totals.
measure() {
  mode=$1
  label=$2
  log="$root/$label.log"
  remote=--remote=pty
  [ "$mode" = standby-noline ] && remote=
  # shellcheck disable=SC2086
  KVX3SIM_ROOT="$root" xvfb-run -a "$program" $remote >"$log" 2>&1 &
  runner=$!
  pid=""
  for _ in $(seq 1 100); do
    pid=$(own_program "$runner")
    if [ -n "$pid" ] && { [ -z "$remote" ] || grep -q "remote: " "$log"; }; then break; fi
    sleep 0.1
  done
  # The firmware runs once the kernel's processor thread is there (a
  # loaded machine can take a few seconds to get that far).
  for _ in $(seq 1 300); do
    grep -qx "krn:cpu" /proc/"$pid"/task/*/comm 2>/dev/null && break
    sleep 0.1
  done
  sleep 3
  if [ "$mode" = preset ]; then
    pty=$(sed -n 's/^remote: //p' "$log" | head -1)
    /usr/bin/python3 - "$pty" <<'PY'
import sys, time, serial
port = serial.Serial(sys.argv[1], timeout=1)
for _ in range(30):
    port.write(b"\r")
    if port.read(2) == b"0\r":
        break
port.write(b"SO\r")
port.read(2)
time.sleep(5)   # switched on, the preset's sweeps running
port.close()
PY
  fi
  thread_ticks "$pid" >"$root/before"
  sleep "$seconds"
  thread_ticks "$pid" >"$root/after"
  kill "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  # Threads that ended meanwhile are left out (none do while it runs).
  awk -v pid="$pid" -v s="$seconds" -v label="$label" -v totals="$root/$label.totals" '
    NR == FNR { before[$1] = $3; next }
    ($1 in before) {
      share = ($3 - before[$1]) * 100 / 1e9 / s
      total += share
      if ($1 == pid) window += share
      else if ($2 ~ /^krn:/) tasks += share
      else host += share
    }
    END {
      printf "%s: %.2f %% of one core (window thread %.2f, firmware tasks and tick %.2f, other host threads %.2f)\n",
             label, total, window, tasks, host
      printf "%.2f\n", total >> totals
    }' "$root/before" "$root/after"
}

summary() {
  sort -n "$root/$1.totals" | awk -v label="$1" -v s="$seconds" '
    { v[NR] = $1 }
    END {
      median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%s: median %.2f %%, spread %.2f to %.2f %% over %d runs of %s s\n", label, median, v[1], v[NR], NR, s
    }'
}

echo "load before: $(uptime)"
for _ in $(seq 1 "$runs"); do
  measure preset preset
  measure standby standby
  measure standby-noline "standby, no remote line"
done
summary preset
summary standby
summary "standby, no remote line"
echo "load after: $(uptime)"

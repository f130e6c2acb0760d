#!/bin/sh
# window_cpu.sh - the window program's CPU load, in per cent of one core,
# over 30 s switched on at PRESET and over 30 s in standby, on a virtual
# display (xvfb-run). Three runs of each; prints one line per run.
#
#   bench/window_cpu.sh [BUILD_DIR]      (default build/release)
set -eu
build=${1:-build/release}
program=$(realpath "$build/frontend/kvx3sim")
seconds=${KVX3SIM_CPU_SECONDS:-30}
root=$(mktemp -d /tmp/kvx3sim_cpu_XXXXXX)
trap 'rm -rf "$root"' EXIT
cp -r "$build/tools/uigen/FLASH" "$root/FLASH"

# CPU seconds (user + system) of a process, from /proc.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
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
# the preset, let it settle, and measure.
measure() {
  mode=$1
  log="$root/$mode.log"
  KVX3SIM_ROOT="$root" xvfb-run -a "$program" --remote=pty >"$log" 2>&1 &
  runner=$!
  pid=""
  for _ in $(seq 1 100); do
    pid=$(own_program "$runner")
    [ -n "$pid" ] && grep -q "remote: " "$log" && break
    sleep 0.1
  done
  pty=$(sed -n 's/^remote: //p' "$log" | head -1)
  sleep 3
  if [ "$mode" = preset ]; then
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
  start=$(cpu_seconds "$pid")
  sleep "$seconds"
  end=$(cpu_seconds "$pid")
  echo "$mode: $(echo "$start $end $seconds" | awk '{ printf "%.1f", ($2 - $1) * 100 / $3 }') % of one core"
  kill "$pid" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
}

for run in 1 2 3; do
  measure preset
  measure standby
done

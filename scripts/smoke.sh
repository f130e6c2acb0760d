#!/usr/bin/env bash
# Runs what build/release holds, briefly, to prove each program runs to its
# end: the headless program on the virtual clock with a screen capture, the
# window program without a display server until a stop signal, and every
# benchmark for a token run. Any failure, or a firmware assertion in any
# output, fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=$root/build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

step() { echo "smoke: $*"; }
fail() { echo "smoke: FAILED: $*" >&2; status=1; }
# A firmware assertion ends the program, but say so even if it did not.
check_log() {
  if grep -q "ASSERT:" "$2"; then fail "$1 hit a firmware assertion"; grep "ASSERT:" "$2" >&2; fi
}
# Runs a program with its output in a log; the log is shown on failure.
run_logged() {
  local name=$1; shift
  local log=$work/$name.log
  local code=0
  "$@" >"$log" 2>&1 || code=$?
  if ((code != 0)); then fail "$name exited with $code"; tail -20 "$log" >&2; fi
  check_log "$name" "$log"
}

# The programs use their own data roots (their folders), as after run.sh.
unset KVX3SIM_ROOT

step "kvx3sim-headless: 5 s on the virtual clock, switched on, with a capture"
capture=$work/capture.png
run_logged headless "$release/headless/kvx3sim-headless" --virtual-clock --power-on \
  --run-for=5 --capture="$capture"
if ! pngcheck -q "$capture"; then fail "pngcheck does not accept the capture"; fi

step "kvx3sim and kvx3sim-headless: --help"
for program in "$release/frontend/kvx3sim" "$release/headless/kvx3sim-headless"; do
  if ! "$program" --help | grep -q "^usage:"; then fail "$(basename "$program") --help"; fi
done

step "kvx3sim: the window without a display server, ended by SIGTERM"
log=$work/window.log
QT_QPA_PLATFORM=offscreen "$release/frontend/kvx3sim" >"$log" 2>&1 &
window=$!
sleep 3
if kill -0 "$window" 2>/dev/null; then
  kill -TERM "$window"
  code=0
  wait "$window" || code=$?
  if ((code != 0)); then fail "kvx3sim exited with $code after SIGTERM"; tail -20 "$log" >&2; fi
else
  code=0
  wait "$window" || code=$?
  fail "kvx3sim ended by itself with $code before the signal"; tail -20 "$log" >&2
fi
check_log kvx3sim "$log"

for bench in "$release"/bench/*_bench; do
  name=$(basename "$bench")
  step "$name: a token run"
  run_logged "$name" "$bench" --benchmark_min_time=0.01 --benchmark_repetitions=1
done

if ((status == 0)); then step "all passed"; fi
exit $status

#!/usr/bin/env bash
# Builds the simulator (release) and starts its front-panel window. Extra
# arguments go to the program. Without a graphical display it says so
# before the build, still builds (the headless program, the benchmarks) and
# then stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
display=1
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  display=0
  echo "run.sh: no graphical display (none of DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set):" >&2
  echo "building only; the window will not start. Run it on a desktop, or under a" >&2
  echo "virtual display, e.g. 'xvfb-run ./scripts/run.sh'." >&2
fi
"$root/scripts/deps.sh"
"$root/scripts/build_release.sh"
if [[ "$display" == 0 ]]; then
  echo "run.sh: built in $root/build/release; no display, so the window does not start" >&2
  echo "(build/release/headless/kvx3sim-headless runs without one)." >&2
  exit 1
fi
exec "$root/build/release/frontend/kvx3sim" "$@"

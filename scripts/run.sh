#!/usr/bin/env bash
# Builds the simulator (release) and starts its front-panel window. Extra
# arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build_release.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "The simulator is a desktop window: run it on a desktop, or under a virtual" >&2
  echo "display, e.g. 'xvfb-run ./scripts/run.sh'." >&2
  exit 1
fi
exec "$root/build/release/frontend/kvx3sim" "$@"

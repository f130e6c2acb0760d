#!/usr/bin/env bash
# Builds the simulator (release) and starts it. Extra arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build/release"
exec "$root/build/release/apps/console/kvx3sim" "$@"

#!/usr/bin/env bash
# Configures and builds the release configuration in build/release: the
# simulator's programs and the benchmarks, no test programs. run.sh and CI
# both build through this script, so they build the same thing. The build
# optimises across files at the link (the kernel's hand-over and the signal
# model call many small functions of other files at every point).
# KVX_JOBS sets the build's parallel jobs (default: all cores); KVX_WERROR=ON
# turns compiler warnings into errors (CI does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=ON -DKVX_WERROR="${KVX_WERROR:-OFF}" >/dev/null
cmake --build "$root/build/release" -j "${KVX_JOBS:-$(nproc)}"

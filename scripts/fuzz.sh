#!/usr/bin/env bash
# Fuzzes one reader of outside input (or lists them) with libFuzzer.
#
#   scripts/fuzz.sh                 lists the targets
#   scripts/fuzz.sh TARGET [SECONDS] [LIBFUZZER OPTIONS...]
#
# Builds build/fuzz with clang 14 (-fsanitize=fuzzer,address,undefined),
# installing clang and its runtime when missing, and runs fuzz_TARGET for
# SECONDS (default 300) on one job. The corpus lives in build/fuzz/corpus/TARGET
# (the target's seeds are written there first); a crash, leak or timeout input
# is written to build/fuzz/findings/TARGET. Keep a reproducer by copying it to
# fuzz/regressions/TARGET/: the CTest replay in the normal build runs it.
# To go on past a known fault, add libFuzzer's -fork=1 -ignore_crashes=1.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KVX_FUZZ_BUILD:-$root/build/fuzz}
# The build's packages and clang with its fuzzer runtime.
"$root/scripts/deps.sh" clang-14 libclang-rt-14-dev

targets=$(sed -n 's/^ *kvx_add_fuzz_target(\([a-z_0-9]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
if (($# == 0)); then
  echo "Targets:"
  printf '  %s\n' $targets
  exit 0
fi
target=$1
seconds=${2:-300}
shift $(($# >= 2 ? 2 : 1))
if ! grep -qx "$target" <<<"$targets"; then
  echo "No fuzz target '$target'; the targets are:" $targets >&2
  exit 2
fi

if [[ ! -f $build/CMakeCache.txt ]]; then
  # The firmware's constexpr tables take more evaluation steps than clang's default.
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=None \
    -DKVX_SANITIZE=fuzzer-no-link,address,undefined \
    "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only -fconstexpr-steps=1000000000"
fi
cmake --build "$build" -j"${KVX_FUZZ_BUILD_JOBS:-3}" --target "fuzz_$target"

corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
cd "$findings"
echo "fuzz_$target: ${seconds}s; log in $findings/fuzz-0.log"
status=0
KVX_FUZZ_SEED_DIR=$corpus "$build/fuzz/fuzz_$target" \
  -max_total_time="$seconds" -jobs=1 -workers=1 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$corpus" || status=$?
tail -n 25 "$findings/fuzz-0.log"
exit $status

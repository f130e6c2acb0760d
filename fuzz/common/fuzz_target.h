// fuzz_target.h - what every fuzz target defines: libFuzzer's entry, fed
// one input at a time, and the valid inputs its corpus starts from.
//
// The same target source links either to libFuzzer (the clang build of
// scripts/fuzz.sh) or to the replay driver (a CTest per target that runs
// the seeds and every kept input once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvx_fuzz {

struct Seed {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The target's seed inputs, made by the program's own writers.
std::vector<Seed> Seeds();

// The seeds checked in under fuzz/seeds/<target>/ (inputs no program here
// writes), sorted by name.
std::vector<Seed> CheckedInSeeds(const std::string& target);

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

}  // namespace kvx_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size);

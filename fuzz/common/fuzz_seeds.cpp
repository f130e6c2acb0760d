// fuzz_seeds.cpp - the checked-in seeds of a target.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_target.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::CheckedInSeeds(const std::string& target) {
  std::vector<Seed> seeds;
  std::error_code error;
  // With the error code, a target without a seed folder gives an empty loop and no seeds rather
  // than an exception.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(KVX_FUZZ_SEEDS_DIR) / target, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.push_back({entry.path().filename().string(),
                     {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
  }
  // Directory iteration has no specified order; sorting by name makes the seeds come out the same
  // on every machine.
  std::sort(seeds.begin(), seeds.end(),
            [](const Seed& a, const Seed& b) { return a.name < b.name; });
  return seeds;
}

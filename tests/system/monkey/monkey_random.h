// monkey_random.h - the one seeded generator every draw of a run comes
// from, so that the same seed and number of events repeat the run exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace monkey {

class Random {
 public:
  explicit Random(std::uint32_t seed) : mEngine(seed) {}

  // A number from low to high, both included.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mEngine); }
  std::uint32_t Bits() { return static_cast<std::uint32_t>(mEngine()); }
  bool Percent(int chance) { return Uniform(0, 99) < chance; }

  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(N) - 1))];
  }

 private:
  std::mt19937 mEngine;
};

}  // namespace monkey

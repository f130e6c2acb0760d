// setup_chooser.h - where the generator's choices come from: a seeded
// engine (the CTest run, the long run, the monkey) or the bytes of a fuzz
// input, read from the front (the fuzzer's mutations then change one
// choice at a time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

namespace setup_space {

class Chooser {
 public:
  virtual ~Chooser() = default;
  // A number below `count` (at least 1).
  virtual std::uint32_t Below(std::uint32_t count) = 0;
  // Any 64 bits.
  virtual std::uint64_t Bits64() = 0;

  int Uniform(int low, int high) {
    return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
  }
  bool Percent(int chance) { return Below(100) < static_cast<std::uint32_t>(chance); }
  template <typename T>
  const T& Pick(std::span<const T> items) {
    return items[Below(static_cast<std::uint32_t>(items.size()))];
  }
};

// The same seed, the same choices.
class SeededChooser final : public Chooser {
 public:
  explicit SeededChooser(std::uint32_t seed) : mEngine(seed) {}
  std::uint32_t Below(std::uint32_t count) override {
    return std::uniform_int_distribution<std::uint32_t>(0, count - 1)(mEngine);
  }
  std::uint64_t Bits64() override { return mEngine(); }

 private:
  std::mt19937_64 mEngine;
};

// The input's bytes, one to four a choice; past its end every choice is 0.
class ByteChooser final : public Chooser {
 public:
  explicit ByteChooser(std::span<const std::uint8_t> bytes) : mBytes(bytes) {}
  std::uint32_t Below(std::uint32_t count) override {
    const int width = count <= 0x100 ? 1 : count <= 0x10000 ? 2 : 4;
    return static_cast<std::uint32_t>(Take(width) % count);
  }
  std::uint64_t Bits64() override { return Take(8); }
  bool Exhausted() const { return mAt >= mBytes.size(); }

 private:
  std::uint64_t Take(int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      value = value << 8 | (mAt < mBytes.size() ? mBytes[mAt] : 0u);
      ++mAt;
    }
    return value;
  }

  std::span<const std::uint8_t> mBytes;
  std::size_t mAt = 0;
};

}  // namespace setup_space

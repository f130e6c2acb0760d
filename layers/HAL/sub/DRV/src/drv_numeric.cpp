// drv_numeric.cpp - the numeric helpers of the board drivers.
#include <cmath>

#include "drv_main.h"
#include "idb.h"

namespace {
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kTwoTo63 = 9223372036854775808.0;

// Truncates towards zero and wraps to 32 bits; 0 for what no 64-bit integer
// holds (the conversion would be undefined).
std::uint32_t drv_Wrap32(double value) {
  // The comparison is negated so that NaN, which compares false with everything, also returns 0.
  if (!(std::fabs(value) < kTwoTo63)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}
}  // namespace

// 1.5 becomes integer 384 and fraction 0; 0.001 scales to 0.256 and becomes integer 0 and fraction
// 1099511627.
DRV_FIXED DRV_DoubleToFixed(double x) {
  const double scaled = x * 256.0;
  const double whole = std::trunc(scaled);
  return {drv_Wrap32(whole), drv_Wrap32((scaled - whole) * kTwoTo32)};
}

double DRV_FixedToDouble(std::uint32_t integer, std::uint32_t fraction) {
  return (integer + fraction / kTwoTo32) / 256.0;
}

// The two words are joined first, so a field may cross their border: high 1, low 0x80000000,
// position 31 and width 2 give 3.
std::uint32_t DRV_GetBitField(std::uint32_t high, std::uint32_t low, std::uint8_t lsbPos,
                              std::uint8_t width) {
  IDB_ASSERT((width >= 1) && (width <= 32));
  IDB_ASSERT(lsbPos <= 63);
  const std::uint64_t value = (static_cast<std::uint64_t>(high) << 32) | low;
  const std::uint64_t mask = width == 32 ? 0xFFFFFFFFull : (1ull << width) - 1;
  return static_cast<std::uint32_t>((value >> lsbPos) & mask);
}

std::uint8_t DRV_GetHighestBit(std::uint32_t integer, std::uint32_t fraction) {
  const std::uint64_t mask = (static_cast<std::uint64_t>(integer & 0xFFFFu) << 32) | fraction;
  // The search below ends only at a set bit; with none, position would step below 0 and wrap.
  IDB_ASSERT(mask != 0x0UL);
  std::uint8_t position = 47;
  while ((mask >> position) == 0) --position;
  return position;
}

std::uint32_t DRV_Delay(std::uint32_t count) { return count; }

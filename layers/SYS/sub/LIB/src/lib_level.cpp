// lib_level.cpp - conversions between linear amplitudes and fixed-point levels.
//
// A level l stands for the amplitude 2^(l / 349525). The conversions split a
// level into whole octaves and a rest within one octave; the octave table
// gives the level of each power of two, the log table the level of the
// mantissa between 1 and 2, and the linear table the mantissa of a rest.
#include "lib_level.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "idb.h"
#include "lib_level_local.h"

namespace {

// Powers of two for the final scaling of an amplitude: entry k is 2^k.
constexpr std::int32_t sPower2Size = 31;
constexpr std::array<std::int64_t, sPower2Size> sPower2 = [] {
  std::array<std::int64_t, sPower2Size> table{};
  for (std::int32_t k = 0; k < sPower2Size; ++k) table[k] = std::int64_t{1} << k;
  return table;
}();

constexpr std::int32_t kInterpolationStep = 32;  // level units per linear-table entry

// A level split as (octaves - 1) x 349525 + rest, with the rest within one
// octave up to the rounding of the octave table (it may be a few units below
// 0 or above 349525; the index arithmetic below keeps such rests in range).
struct OctaveSplit {
  std::int32_t octaves;
  std::int32_t rest;
};

// Whole octaves in |level|; 64-bit, so that INT32_MIN has a magnitude.
std::int64_t lib_OctaveCount(LIB_LEVEL level) {
  return std::llabs(static_cast<std::int64_t>(level)) / lib_OCTAVE;
}

// The caller has checked that the octave table holds entry count + 1.
OctaveSplit lib_SplitOctaves(LIB_LEVEL level, std::int64_t count) {
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(level));
  if (level >= 0) {
    return {static_cast<std::int32_t>(count + 1),
            static_cast<std::int32_t>(magnitude - lib_octaveTable[count])};
  }
  return {static_cast<std::int32_t>(-count),
          static_cast<std::int32_t>(lib_octaveTable[count + 1] - magnitude)};
}

// Scales an amplitude v x 2^t (v between 2^20 and 2^21) to the nearest
// integer; the caller has checked -30 <= t <= 8. Both directions round, so
// that 20 dB (v / 2^17 = 9.9998) gives 10 and not 9.
std::int32_t lib_ScaleAmplitude(std::int64_t v, std::int32_t t) {
  if (t > 0) {
    const std::int32_t shift = t;
    IDB_ASSERT((shift < sPower2Size) && (shift > 0));
    return static_cast<std::int32_t>(v * sPower2[shift] + sPower2[shift - 1]);
  }
  const std::int32_t shift = -t;
  IDB_ASSERT((shift < sPower2Size) && (shift >= 0));
  const std::int64_t half = shift > 0 ? sPower2[shift - 1] : 0;
  return static_cast<std::int32_t>((v + half) / sPower2[shift]);
}

// The largest magnitude LIB_LevelToDecimal converts: the last octave the
// table holds (about 1800 dB); beyond it the amplitude saturates there, as
// LIB_LevelToLinear saturates beyond its range.
constexpr LIB_LEVEL kDecimalLimit = (pwr2Size - 1) * lib_OCTAVE - 1;

constexpr std::int32_t kSmallestShift = -30;  // below: amplitude 0
constexpr std::int32_t kLargestShift = 8;     // above: INT32_MAX

}  // namespace

LIB_LEVEL LIB_FloatToLevel(float value, std::uint8_t bias) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // The level is that of |value|, so both zeros are zero.
  if ((bits & 0x7FFFFFFFu) == 0) return -lib_OCTAVE;

  // With an 8-bit exponent and bias, |e| < 256 stays inside the octave table.
  const std::int32_t e = static_cast<std::int32_t>((bits >> 23) & 0xFFu) - bias;
  const std::int32_t octavePart = e >= 0 ? lib_octaveTable[e] : -lib_octaveTable[-e];

  const std::uint32_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
  const std::int32_t index = static_cast<std::int32_t>(mantissa >> 10) - 8192;
  IDB_ASSERT(((index + 1) < logSize) && (index >= 0));
  const auto step = static_cast<std::uint32_t>(lib_logTable[index + 1] - lib_logTable[index]);
  const std::uint32_t fraction = mantissa & 0x3FFu;
  return octavePart + lib_logTable[index] + static_cast<std::int32_t>(step * fraction / 1024u);
}

LIB_LEVEL LIB_UintToLevel(std::uint32_t value) {
  if (value == 0) return -lib_OCTAVE;
  const std::int32_t mostSignificantBit = 31 - std::countl_zero(value);
  IDB_ASSERT((mostSignificantBit < pwr2Size) && (mostSignificantBit >= 0));
  // Bring the highest set bit to bit 13: 8192 + index, index 0 to 8191.
  const std::uint32_t normalised = mostSignificantBit >= 13 ? value >> (mostSignificantBit - 13)
                                                            : value << (13 - mostSignificantBit);
  const std::int32_t index = static_cast<std::int32_t>(normalised) - 8192;
  IDB_ASSERT((index < logSize) && (index >= 0));
  return lib_octaveTable[mostSignificantBit] + lib_logTable[index];
}

void LIB_LevelToDecimal(LIB_LEVEL input, LIB_DECIMAL* pOutput) {
  IDB_ASSERT_MSG(pOutput != nullptr, "Output != 0");
  const LIB_LEVEL level = std::clamp(input, -kDecimalLimit, kDecimalLimit);
  const std::int64_t count = lib_OctaveCount(level);
  std::int64_t shift = level >= 0 ? count : count + 1;  // the octave-table entry used
  IDB_ASSERT((shift < pwr2Size) && (shift >= 0));
  const OctaveSplit split = lib_SplitOctaves(level, count);
  if (level >= 0) {
    shift = split.octaves;
    IDB_ASSERT(shift > 0);
  }
  // Far from level 0 the rounding of the octave table (a third of a unit
  // per octave) moves the rest up to about 100 units outside its octave;
  // such a rest is taken at the octave's edge.
  const std::int32_t rest = std::clamp(split.rest, 0, lib_OCTAVE - 1);
  const std::int32_t index = rest / kInterpolationStep;
  IDB_ASSERT((index < (linSize - 1)) && (index >= 0));
  std::int64_t mantissa =
      lib_linTable[index] + ((rest % kInterpolationStep) *
                             (lib_linTable[index + 1] - lib_linTable[index])) / kInterpolationStep;

  // The amplitude is mantissa x 2^t x 10^exponent; trade powers of two for
  // powers of ten (2^10 = 1.024 x 10^3) until t is 0.
  std::int32_t exponent = 0;
  std::int32_t t = split.octaves - 21;
  while (t > 0) {
    if (t > 10) {
      mantissa = (mantissa * 1024 + 500) / 1000;
      exponent += 3;
      t -= 10;
    } else {
      shift = t;
      IDB_ASSERT((shift < sPower2Size) && (shift > 0));
      mantissa = mantissa * sPower2[shift] + sPower2[shift - 1];
      t = 0;
    }
  }
  while (t < 0) {
    if (t < -10) {
      mantissa = mantissa * 1000 / 1024;
      t += 10;
    } else {
      shift = -t;
      IDB_ASSERT((shift < sPower2Size) && (shift >= 0));
      mantissa = mantissa * 1000 / sPower2[shift];
      t = 0;
    }
    exponent -= 3;
  }
  while (mantissa > 10000) {
    if (mantissa > 1000000) {
      mantissa = (mantissa + 500) / 1000;
      exponent += 3;
    } else if (mantissa > 100000) {
      mantissa = (mantissa + 50) / 100;
      exponent += 2;
    } else {
      mantissa = (mantissa + 5) / 10;
      exponent += 1;
    }
  }
  pOutput->exponent = static_cast<std::int8_t>(exponent);
  pOutput->mantissa = static_cast<std::int32_t>(mantissa);
}

std::int32_t LIB_LevelToLinear(LIB_LEVEL level) {
  const std::int64_t count = lib_OctaveCount(level);
  // Beyond the octave table: a high level saturates, a low one is nothing.
  if (count >= pwr2Size - 1) return level >= 0 ? INT32_MAX : 0;
  const OctaveSplit split = lib_SplitOctaves(level, count);
  const std::int64_t shift = level >= 0 ? split.octaves : count;
  if (level >= 0) {
    IDB_ASSERT(shift > 0);
  } else {
    IDB_ASSERT(shift >= 0);
  }
  // Out-of-range amplitudes are decided before the table is indexed: for
  // far octaves the rounding of the octave table moves the rest out of the
  // linear table's range.
  const std::int32_t t = split.octaves - 21;
  if (t < kSmallestShift) return 0;
  if (t > kLargestShift) return INT32_MAX;
  const std::int32_t index = split.rest / kInterpolationStep;
  IDB_ASSERT((index < linSize) && (index >= 0));
  return lib_ScaleAmplitude(lib_linTable[index], t);
}

std::int32_t LIB_LevelToLinearInterpolated(LIB_LEVEL level) {
  const LIB_LEVEL input = level;
  IDB_ASSERT(input <= ( 500 * FACTOR_DB));
  IDB_ASSERT(input >= ( -500 * FACTOR_DB));
  const std::int64_t count = lib_OctaveCount(level);
  const std::int64_t shift = level >= 0 ? count : count + 1;
  IDB_ASSERT_MSG(shift < pwr2Size, "shift: %d pwr2Size: %d", static_cast<int>(shift), pwr2Size);
  const OctaveSplit split = lib_SplitOctaves(level, count);
  const std::int32_t t = split.octaves - 21;
  if (t < kSmallestShift) return 0;
  if (t > kLargestShift) return INT32_MAX;
  const std::int32_t index = split.rest / kInterpolationStep;
  IDB_ASSERT((index < (linSize - 1) && (index >= 0)));
  const std::int64_t v =
      lib_linTable[index] + ((split.rest % kInterpolationStep) *
                             (lib_linTable[index + 1] - lib_linTable[index])) / kInterpolationStep;
  return lib_ScaleAmplitude(v, t);
}

std::uint8_t LIB_LevelDifferenceToRow(std::int32_t difference, std::int32_t selector) {
  if (difference < 0) return 0;
  const std::int32_t step = difference >> 9;  // 512 level units per table step
  if (selector == 1) {
    return step < lib_ROW_TABLE_A_SIZE ? lib_rowTableA[step] : 180;
  }
  return step < lib_ROW_TABLE_B_SIZE ? lib_rowTableB[step] : 180;
}

// lib_fft.cpp - windowing, 1024-point inverse FFT and magnitudes.
#include "lib_fft.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "idb.h"
#include "lib_level.h"
#include "lib_math_local.h"

namespace {

// Hamming window 0.54 - 0.46 cos(2 pi i / 300) as a level: 0 at point 150,
// about -21.94 dB at points 0 and 300.
constexpr std::array<LIB_LEVEL, LIB_IFFT_TRACE_POINTS> sWindow = [] {
  std::array<LIB_LEVEL, LIB_IFFT_TRACE_POINTS> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double weight = 0.54 - 0.46 * lib_Cos(2.0 * lib_kPi * static_cast<double>(i) / 300.0);
    table[i] = static_cast<LIB_LEVEL>(lib_Round(20.0 * lib_Log10(weight) * FACTOR_DB));
  }
  return table;
}();
static_assert(sWindow[150] == 0 && sWindow[0] == sWindow[300] && sWindow[0] < -1273000);

// Single-precision working copy of the complex points, indexed from 1 like
// the buffer (element 0 carries nothing). Only one firmware thread runs at
// a time and the transform makes no kernel call, so one copy serves all.
std::array<float, LIB_IFFT_BUFFER_SIZE> sWork;

// In-place radix-2 decimation-in-time FFT of the 1024 interleaved complex
// points data[1..2048], with w = e^(sign 2 pi i / N) (Numerical Recipes'
// four1 layout): bit-reversal reordering, then butterflies of stage lengths
// 2, 4, ..., 1024, their twiddle factors made by the trigonometric
// recurrence in double precision.
void lib_Fft(std::array<float, LIB_IFFT_BUFFER_SIZE>& data, int sign) {
  constexpr std::size_t n = 2 * LIB_IFFT_POINTS;
  std::size_t j = 1;
  for (std::size_t i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(data[j], data[i]);
      std::swap(data[j + 1], data[i + 1]);
    }
    std::size_t m = n / 2;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  for (std::size_t mmax = 2; mmax < n; mmax *= 2) {
    const std::size_t istep = 2 * mmax;
    const double theta = sign * (2.0 * lib_kPi / static_cast<double>(mmax));
    const double halfSine = std::sin(0.5 * theta);
    const double wpr = -2.0 * halfSine * halfSine;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (std::size_t m = 1; m < mmax; m += 2) {
      for (std::size_t i = m; i <= n; i += istep) {
        const std::size_t k = i + mmax;
        const auto tempr = static_cast<float>(wr * data[k] - wi * data[k + 1]);
        const auto tempi = static_cast<float>(wr * data[k + 1] + wi * data[k]);
        data[k] = data[i] - tempr;
        data[k + 1] = data[i + 1] - tempi;
        data[i] += tempr;
        data[i + 1] += tempi;
      }
      const double previous = wr;
      wr = previous * wpr - wi * wpi + wr;
      wi = wi * wpr + previous * wpi + wi;
    }
  }
}

// Truncation towards zero, held in the 32-bit range (a conversion of a
// value outside it would be undefined).
std::int32_t lib_FloatToInt32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

void LIB_PrepareIfftInput(const LIB_LEVEL* in, std::int32_t* out) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  IDB_ASSERT_MSG(out != nullptr, "out != NULL");
  // From the last point down, so that in may overlay the start of out:
  // point i is written to elements 2i + 1 and 2i + 2, beyond every level
  // still to be read.
  for (std::size_t i = LIB_IFFT_TRACE_POINTS; i-- > 0;) {
    const std::int64_t weighted = static_cast<std::int64_t>(in[i]) + sWindow[i];
    const LIB_LEVEL level = weighted < INT32_MIN ? INT32_MIN : static_cast<LIB_LEVEL>(weighted);
    out[2 * i + 1] = LIB_LevelToLinearInterpolated(level);
    out[2 * i + 2] = 0;
  }
  for (std::size_t e = 2 * LIB_IFFT_TRACE_POINTS + 1; e < LIB_IFFT_BUFFER_SIZE; ++e) out[e] = 0;
  out[0] = INT32_MAX;
}

void LIB_InverseFft1024(std::int32_t* in) {
  IDB_ASSERT_MSG(in != nullptr, "in != NULL");
  for (std::size_t e = 1; e < LIB_IFFT_BUFFER_SIZE; ++e) sWork[e] = static_cast<float>(in[e]);
  lib_Fft(sWork, -1);
  for (std::size_t e = 1; e < LIB_IFFT_BUFFER_SIZE; ++e) in[e] = lib_FloatToInt32(sWork[e]);
}

void LIB_IfftMagnitudeToLevel(std::int32_t* data) {
  IDB_ASSERT_MSG(data != nullptr, "data != NULL");
  IDB_ASSERT(data[0] == INT32_MAX);
  // Element i is written after point i is read; every later point lies at
  // 2j + 1 > i, so the levels never overwrite a point still to be read.
  for (std::size_t i = 0; i < LIB_IFFT_TRACE_POINTS; ++i) {
    const double re = data[2 * i + 1];
    const double im = data[2 * i + 2];
    const double magnitude = std::sqrt(re * re + im * im);
    const auto limited = static_cast<std::uint32_t>(magnitude < 4294967295.0 ? magnitude
                                                                              : 4294967295.0);
    data[i] = LIB_UintToLevel(limited);
  }
}

// Tests of the windowing, the inverse transform and the magnitudes.
//
// Expected values are computed here in double precision straight from the
// definitions: the Hamming window, X[k] = sum x[n] e^(-2 pi i n k / 1024).
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "lib_fft.h"
#include "lib_level.h"
#include "lib_testing.h"

namespace {

using Buffer = std::array<std::int32_t, LIB_IFFT_BUFFER_SIZE>;
constexpr std::size_t kPoints = LIB_IFFT_POINTS;
constexpr std::size_t kTrace = LIB_IFFT_TRACE_POINTS;

// The divisor 300 spans the trace's first to last index: 0.08 at i = 0 and i = 300, and 0.54 +
// 0.46 = 1.0 at i = 150.
double Hamming(std::size_t i) {
  return 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / 300.0);
}

// Element 0 holds the marker, so the complex points start at element 1. Point 150, for example,
// has its real part in element 301 and its imaginary part in 302.
std::complex<double> Point(const Buffer& buffer, std::size_t p) {
  return {static_cast<double>(buffer[2 * p + 1]), static_cast<double>(buffer[2 * p + 2])};
}

// The discrete transform with sign -1, in double precision.
std::vector<std::complex<double>> Dft(const Buffer& buffer) {
  std::vector<std::complex<double>> result(kPoints);
  for (std::size_t k = 0; k < kPoints; ++k) {
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < kPoints; ++n) {
      // The factor repeats after a full turn, so n * k is reduced modulo the point count to keep
      // the angle small and precise: 1023 x 1023 becomes 1.
      const double angle = -2.0 * std::numbers::pi * static_cast<double>((n * k) % kPoints) /
                           static_cast<double>(kPoints);
      sum += Point(buffer, n) * std::polar(1.0, angle);
    }
    result[k] = sum;
  }
  return result;
}

// Sets the marker that LIB_IfftMagnitudeToLevel asserts in element 0, with all points zero, so a
// test can fill in points by hand without LIB_PrepareIfftInput.
Buffer EmptyBuffer() {
  Buffer buffer{};
  buffer[0] = INT32_MAX;
  return buffer;
}

// 20 dB is a factor of ten, so 100 dB is 10^5. The added 0.5 makes the truncating cast round to
// nearest.
constexpr LIB_LEVEL k100Db = static_cast<LIB_LEVEL>(100.0 * FACTOR_DB + 0.5);  // amplitude 1e5

// --- Preparation --------------------------------------------------------------

TEST(LibPrepareIfftInput, FlatTraceBecomesTheWindow) {
  std::array<LIB_LEVEL, kTrace> trace{};
  trace.fill(k100Db);
  Buffer buffer{};
  // Starts from a value that none of the checks below accepts, so an element the function fails to
  // write is noticed, including the imaginary parts and the padding.
  buffer.fill(-1);
  LIB_PrepareIfftInput(trace.data(), buffer.data());
  EXPECT_EQ(buffer[0], INT32_MAX);
  for (std::size_t i = 0; i < kTrace; ++i) {
    EXPECT_NEAR(buffer[2 * i + 1], 1e5 * Hamming(i), 2.0) << "point " << i;
    EXPECT_EQ(buffer[2 * i + 2], 0) << "point " << i;
  }
  // The window is 1.0 at the centre, so the amplitude of 100 dB comes through unchanged; at the
  // ends it is 0.08, which leaves 8000.
  EXPECT_NEAR(buffer[2 * 150 + 1], 100000, 1);
  EXPECT_NEAR(buffer[1], 8000, 1);
  // The trace's 301 points fill elements 1 to 602; from element 603 on the buffer is zero padding
  // up to the transform's length.
  for (std::size_t e = 2 * kTrace + 1; e < buffer.size(); ++e) ASSERT_EQ(buffer[e], 0) << e;
}

TEST(LibPrepareIfftInput, ZeroDbTraceGivesIntegerAmplitudes) {
  // Zeroed levels mean 0 dB, an amplitude of 1, not silence.
  std::array<LIB_LEVEL, kTrace> trace{};
  Buffer buffer{};
  LIB_PrepareIfftInput(trace.data(), buffer.data());
  EXPECT_EQ(buffer[2 * 150 + 1], 1);  // 1.0 at the centre
  EXPECT_EQ(buffer[1], 0);            // 0.08 at the ends rounds to 0
  EXPECT_EQ(buffer[2 * 300 + 1], 0);
}

TEST(LibPrepareIfftInput, WorksInPlace) {
  std::array<LIB_LEVEL, kTrace> trace{};
  for (std::size_t i = 0; i < kTrace; ++i) {
    // The slope gives each point its own level, so reading a level that was already overwritten
    // would change the result.
    trace[i] = k100Db + static_cast<LIB_LEVEL>(i * 1000);
  }
  Buffer separate{};
  LIB_PrepareIfftInput(trace.data(), separate.data());
  Buffer inPlace{};
  std::copy(trace.begin(), trace.end(), inPlace.begin());
  // A level takes one element but its point takes two. Writing point 1 fills elements 3 and 4,
  // where the levels of points 3 and 4 still lie, so the order of the conversion matters here.
  LIB_PrepareIfftInput(inPlace.data(), inPlace.data());
  EXPECT_EQ(inPlace, separate);
}

TEST(LibPrepareIfftInput, RefusesBadArguments) {
  std::array<LIB_LEVEL, kTrace> trace{};
  Buffer buffer{};
  EXPECT_ASSERTION(LIB_PrepareIfftInput(nullptr, buffer.data()), "in != NULL");
  EXPECT_ASSERTION(LIB_PrepareIfftInput(trace.data(), nullptr), "out != NULL");
  // At the centre the window takes nothing off, so 501 dB stays above the limit. Near the ends it
  // lowers a level by up to 22 dB, which would bring 501 dB back into range.
  trace[150] = static_cast<LIB_LEVEL>(501.0 * FACTOR_DB);  // the window is 0 dB there
  EXPECT_ASSERTION(LIB_PrepareIfftInput(trace.data(), buffer.data()),
                   "input <= ( 500 * FACTOR_DB)");
}

// --- Transform ---------------------------------------------------------------------

TEST(LibInverseFft1024, SingleBinBecomesARotatingPhasor) {
  constexpr std::size_t kBin = 5;
  constexpr double kAmplitude = 1000000.0;
  Buffer buffer = EmptyBuffer();
  buffer[2 * kBin + 1] = static_cast<std::int32_t>(kAmplitude);
  LIB_InverseFft1024(buffer.data());
  EXPECT_EQ(buffer[0], INT32_MAX);  // the marker stays
  for (std::size_t k = 0; k < kPoints; ++k) {
    // The transform uses the negative exponent: a real bin 5 turns into A cos(angle) - i A
    // sin(angle), five turns over the 1024 points.
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(kBin * k) / kPoints;
    ASSERT_NEAR(buffer[2 * k + 1], kAmplitude * std::cos(angle), 3.0) << "point " << k;
    ASSERT_NEAR(buffer[2 * k + 2], -kAmplitude * std::sin(angle), 3.0) << "point " << k;
  }
}

TEST(LibInverseFft1024, FlatSpectrumBecomesAnImpulseWithoutScaling) {
  Buffer buffer = EmptyBuffer();
  for (std::size_t p = 0; p < kPoints; ++p) buffer[2 * p + 1] = 1000;
  LIB_InverseFft1024(buffer.data());
  // Point 0 is the plain sum, 1024 x 1000, with no division by 1024. At the other points the terms
  // cancel, but for rounding.
  EXPECT_EQ(buffer[1], 1024000);
  EXPECT_EQ(buffer[2], 0);
  for (std::size_t k = 1; k < kPoints; ++k) {
    ASSERT_NEAR(buffer[2 * k + 1], 0, 1) << "point " << k;
    ASSERT_NEAR(buffer[2 * k + 2], 0, 1) << "point " << k;
  }
}

TEST(LibInverseFft1024, WindowedTraceMatchesTheDiscreteTransform) {
  std::array<LIB_LEVEL, kTrace> trace{};
  for (std::size_t i = 0; i < kTrace; ++i) {
    // A ripple, so that the response has more than one peak.
    trace[i] = k100Db + static_cast<LIB_LEVEL>(
                            3.0 * FACTOR_DB * std::sin(2.0 * std::numbers::pi * i / 37.0));
  }
  Buffer buffer{};
  LIB_PrepareIfftInput(trace.data(), buffer.data());
  // The reference must be computed first, because LIB_InverseFft1024 overwrites its input.
  const std::vector<std::complex<double>> expected = Dft(buffer);
  LIB_InverseFft1024(buffer.data());
  const double scale = std::abs(expected[0]);  // the largest value, about 1.6e7
  for (std::size_t k = 0; k < kPoints; ++k) {
    // The tolerance follows the largest point, not the point being compared: 1.6e7 x 2e-6 + 1 is
    // about 33 units, for small points too.
    ASSERT_NEAR(buffer[2 * k + 1], expected[k].real(), scale * 2e-6 + 1.0) << "point " << k;
    ASSERT_NEAR(buffer[2 * k + 2], expected[k].imag(), scale * 2e-6 + 1.0) << "point " << k;
  }
}

TEST(LibInverseFft1024, ResultsBeyondThirtyTwoBitsAreHeld) {
  Buffer buffer = EmptyBuffer();
  // The sum is 1024 x 2^30 = 2^40, which must stop at the end of the 32-bit range instead of
  // wrapping.
  for (std::size_t p = 0; p < kPoints; ++p) buffer[2 * p + 1] = 1 << 30;
  LIB_InverseFft1024(buffer.data());
  EXPECT_EQ(buffer[1], INT32_MAX);
  // Only the real parts are written again. What the first transform left in the imaginary parts
  // does not enter the real part of point 0.
  for (std::size_t p = 0; p < kPoints; ++p) buffer[2 * p + 1] = -(1 << 30);
  LIB_InverseFft1024(buffer.data());
  EXPECT_EQ(buffer[1], INT32_MIN);
}

// --- Magnitudes -----------------------------------------------------------------

TEST(LibIfftMagnitudeToLevel, LevelsOfTheFirstPoints) {
  Buffer buffer = EmptyBuffer();
  buffer[1] = 3000;  // point 0: 3000 + 4000i, magnitude 5000
  buffer[2] = 4000;
  buffer[2 * 7 + 1] = -1024;  // point 7: magnitude 1024
  // 2^31 does not fit a positive std::int32_t, so this magnitude has to be handled as unsigned.
  buffer[2 * 300 + 2] = INT32_MIN;  // point 300: magnitude 2^31
  buffer[2 * 301 + 1] = 99;  // beyond the trace: not converted
  LIB_IfftMagnitudeToLevel(buffer.data());
  EXPECT_EQ(buffer[0], LIB_UintToLevel(5000));
  // Levels are packed one per element from element 0, so point 7, read from elements 15 and 16,
  // ends up in element 7.
  EXPECT_EQ(buffer[7], 3495253);  // 10 octaves
  EXPECT_EQ(buffer[300], LIB_UintToLevel(2147483648u));
  // Element 1 held the real part of point 0 and now holds the level of point 1.
  EXPECT_EQ(buffer[1], LIB_UintToLevel(0));  // point 1 is zero
  EXPECT_EQ(buffer[2 * 301 + 1], 99);
}

TEST(LibIfftMagnitudeToLevel, FlatTraceThroughTheWholeChain) {
  std::array<LIB_LEVEL, kTrace> trace{};
  trace.fill(k100Db);
  Buffer buffer{};
  LIB_PrepareIfftInput(trace.data(), buffer.data());
  const std::vector<std::complex<double>> expected = Dft(buffer);
  LIB_InverseFft1024(buffer.data());
  LIB_IfftMagnitudeToLevel(buffer.data());
  // Point 0 is the sum of the window, 0.54 x 301 x 1e5 less the ends.
  for (std::size_t i = 0; i < 10; ++i) {
    const double level = 20.0 * std::log10(std::abs(expected[i])) * FACTOR_DB;
    // One dB is about 58055 units, so 200 units allow an error of about 0.003 dB.
    EXPECT_NEAR(buffer[i], level, 200.0) << "point " << i;
  }
}

TEST(LibIfftMagnitudeToLevel, RefusesBuffersWithoutComplexPoints) {
  // A zeroed buffer lacks the marker INT32_MAX in element 0 and is refused.
  Buffer buffer{};
  EXPECT_ASSERTION(LIB_IfftMagnitudeToLevel(buffer.data()), "data[0] == INT32_MAX");
  EXPECT_ASSERTION(LIB_IfftMagnitudeToLevel(nullptr), "data != NULL");
  EXPECT_ASSERTION(LIB_InverseFft1024(nullptr), "in != NULL");
}

}  // namespace

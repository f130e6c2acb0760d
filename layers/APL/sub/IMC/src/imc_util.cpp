// imc_util.cpp - rounding to a resolution and to significant digits.
#include "imc_util.h"

#include <cmath>

#include "apl_util.h"
#include "idb.h"

namespace {

enum class imc_ROUNDING { NEAREST, UP, DOWN };

// 2^-51: four units in the last place of 0.5.
const double kEpsilon = std::ldexp(1.0, -51);

// |x| (as `magnitude`, with the sign of x in `negative`) to a multiple of
// `step`. Rounding the magnitude toward zero rounds a negative value up.
double imc_RoundToStep(double magnitude, bool negative, double step, imc_ROUNDING mode) {
  const double q = magnitude / step;
  const double g = kEpsilon / step;
  double multiple = 0.0;
  switch (mode) {
    case imc_ROUNDING::NEAREST:
      multiple = std::floor(q + (negative ? 0.5 - kEpsilon : 0.5 + kEpsilon));
      break;
    case imc_ROUNDING::UP:
      multiple = negative ? std::floor(q + g) : std::ceil(q - g);
      break;
    case imc_ROUNDING::DOWN:
      multiple = negative ? std::ceil(q - g) : std::floor(q + g);
      break;
  }
  return multiple * step;
}

double imc_Round(double x, double res, std::int32_t dig, imc_ROUNDING mode) {
  IDB_ASSERT(APL_F64_IsGreaterOrEqual(res, 0.0));
  IDB_ASSERT(dig >= 0);
  IDB_ASSERT(!((dig == 0) && (APL_F64_IsEqual(res, 0.0))));
  const bool negative = x < 0.0;
  double magnitude = std::fabs(x);
  if (res > 0.0) magnitude = imc_RoundToStep(magnitude, negative, res, mode);
  if (dig > 0) {
    std::int32_t exponent = 0;
    APL_F64_Frexp10(magnitude, &exponent);
    const double step = APL_F64_Pow10(exponent) * APL_F64_Pow10(-dig);
    magnitude = imc_RoundToStep(magnitude, negative, step, mode);
  }
  if (magnitude == 0.0) return 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

double IMC_Round(double x, double res, std::int32_t dig) {
  return imc_Round(x, res, dig, imc_ROUNDING::NEAREST);
}

double IMC_RoundUp(double x, double res, std::int32_t dig) {
  return imc_Round(x, res, dig, imc_ROUNDING::UP);
}

double IMC_RoundDown(double x, double res, std::int32_t dig) {
  return imc_Round(x, res, dig, imc_ROUNDING::DOWN);
}

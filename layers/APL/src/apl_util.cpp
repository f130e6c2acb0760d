// apl_util.cpp - tolerant double comparisons and decimal exponents.
#include "apl_util.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "idb.h"

namespace {

// 10^1, 10^2, 10^4, ... 10^256: the factor of each bit of the exponent.
constexpr std::array<double, 9> kPowersOfTen = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256};

// Half of a unit in the last place of the mantissa [0.5, 1), four times
// over: the widening of a reference value.
constexpr int kToleranceShift = 51;

double apl_Tolerance(double y) {
  int exponent = 0;
  std::frexp(y, &exponent);
  return std::ldexp(1.0, exponent - kToleranceShift);
}

}  // namespace

bool APL_F64_IsGreater(double x, double y) { return x > y + apl_Tolerance(y); }

bool APL_F64_IsGreaterOrEqual(double x, double y) { return x > y - apl_Tolerance(y); }

bool APL_F64_IsSmaller(double x, double y) { return x < y - apl_Tolerance(y); }

bool APL_F64_IsSmallerOrEqual(double x, double y) { return x < y + apl_Tolerance(y); }

bool APL_F64_IsEqual(double x, double y) {
  const double tolerance = apl_Tolerance(y);
  return y - tolerance < x && x < y + tolerance;
}

double APL_F64_Pow10(std::int32_t n) {
  const std::int32_t magnitude = n < 0 ? -n : n;
  IDB_ASSERT_MSG(magnitude < 300, "n < 300");
  double result = 1.0;
  for (std::size_t bit = 0; bit < kPowersOfTen.size(); ++bit) {
    if ((magnitude & (1 << bit)) == 0) continue;
    if (n >= 0) {
      result *= kPowersOfTen[bit];
    } else {
      result /= kPowersOfTen[bit];
    }
  }
  return result;
}

namespace {

// log10(2) is about 77 / 256: the first guess of the decimal exponent,
// corrected by tens until the mantissa lies between the two bounds.
double apl_Frexp10(double x, std::int32_t* pExp, bool (*pBelowRange)(double, double),
                   bool (*pAboveRange)(double, double)) {
  IDB_ASSERT_MSG(pExp != NULL, "p != 0");
  int binaryExponent = 0;
  std::frexp(x, &binaryExponent);
  *pExp = binaryExponent * 77 / 256;
  double m = x / APL_F64_Pow10(*pExp);
  if (m == 0.0) return m;
  while (pBelowRange(m, 0.1)) {
    m *= 10.0;
    --*pExp;
  }
  while (pAboveRange(m, 1.0)) {
    m /= 10.0;
    ++*pExp;
  }
  return m;
}

}  // namespace

double APL_F64_Frexp10(double x, std::int32_t* pExp) {
  return apl_Frexp10(x, pExp, APL_F64_IsSmaller, APL_F64_IsGreaterOrEqual);
}

double APL_F64_Frexp10Upper(double x, std::int32_t* pExp) {
  return apl_Frexp10(x, pExp, APL_F64_IsSmallerOrEqual, APL_F64_IsGreater);
}

// uim_step.cpp - stepping a value along fixed series of its decimal
// mantissa: grids of one, two or three significant digits, the 1-2-5 and
// 1-3 series and 1-2-5 segments in fine steps.
//
// Grid points are counted as whole steps and divided by the steps per
// decade, so that 0.3 on the 0.1 grid is the double nearest 3/10. A
// mantissa lies on the grid when its remainder is within the mantissa's
// tolerance of 0 or of a whole step: fmod(0.3, 0.1) is 0.0999..., and 0.3
// is on the grid.
#include <cmath>

#include "apl_util.h"
#include "uim_format.h"

namespace {

// The grid point at or below the mantissa, in steps of 1/steps, and whether
// the mantissa lies on it.
struct uim_GRID_POINT {
  double k;
  bool on;
};

// The remainder is compared in the mantissa's own tolerance.
uim_GRID_POINT uim_Locate(double m, int steps) {
  const double grid = 1.0 / steps;
  const double remainder = std::fmod(m, grid);
  if (APL_F64_IsEqual(m - remainder, m) || APL_F64_IsEqual(m - remainder + grid, m)) {
    return {std::round(m * steps), true};
  }
  return {std::floor(m * steps), false};
}

double uim_GridDown(double m, int steps) {
  const uim_GRID_POINT point = uim_Locate(m, steps);
  return (point.on ? point.k - 1 : point.k) / steps;
}

double uim_GridUp(double m, int steps) { return (uim_Locate(m, steps).k + 1) / steps; }

using uim_MANTISSA_STEP = double (*)(double m);

double uim_StepDown(double value, double res, uim_MANTISSA_STEP step) {
  const double a = std::fabs(value);
  if (APL_F64_IsSmaller(a, res)) return (value < 0 || APL_F64_IsEqual(value, 0.0)) ? -res : 0.0;
  std::int32_t exponent = 0;
  const double m = APL_F64_Frexp10Upper(a, &exponent);
  double magnitude = step(m) * APL_F64_Pow10(exponent);
  if (APL_F64_IsSmaller(a - magnitude, res)) magnitude = a - res;
  return value < 0 ? -magnitude : magnitude;
}

double uim_StepUp(double value, double res, uim_MANTISSA_STEP step) {
  if (APL_F64_IsEqual(value, 0.0)) return res;
  const double a = std::fabs(value);
  std::int32_t exponent = 0;
  const double m = APL_F64_Frexp10(a, &exponent);
  double magnitude = step(m) * APL_F64_Pow10(exponent);
  if (APL_F64_IsSmaller(magnitude - a, res)) magnitude = a + res;
  return value < 0 ? -magnitude : magnitude;
}

// Fine 1-2-5 grids: 0.05 above 0.5, 0.02 above 0.2, else 0.01 (down);
// 0.01 below 0.2, 0.02 below 0.5, else 0.05 (up).
int uim_FineStepsDown(double m) {
  if (APL_F64_IsGreater(m, 0.5)) return 20;
  if (APL_F64_IsGreater(m, 0.2)) return 50;
  return 100;
}

int uim_FineStepsUp(double m) {
  if (APL_F64_IsSmaller(m, 0.2)) return 100;
  if (APL_F64_IsSmaller(m, 0.5)) return 50;
  return 20;
}

}  // namespace

double UIM_StepDown1(double value, double res) {
  return uim_StepDown(value, res, [](double m) { return uim_GridDown(m, 10); });
}
double UIM_StepUp1(double value, double res) {
  return uim_StepUp(value, res, [](double m) { return uim_GridUp(m, 10); });
}
double UIM_StepDown2(double value, double res) {
  return uim_StepDown(value, res, [](double m) { return uim_GridDown(m, 100); });
}
double UIM_StepUp2(double value, double res) {
  return uim_StepUp(value, res, [](double m) { return uim_GridUp(m, 100); });
}
double UIM_StepDown3(double value, double res) {
  return uim_StepDown(value, res, [](double m) { return uim_GridDown(m, 1000); });
}
double UIM_StepUp3(double value, double res) {
  return uim_StepUp(value, res, [](double m) { return uim_GridUp(m, 1000); });
}

double UIM_StepDown125(double value, double res) {
  return uim_StepDown(value, res, [](double m) {
    if (APL_F64_IsGreater(m, 0.5)) return 0.5;
    if (APL_F64_IsGreater(m, 0.2)) return 0.2;
    return 0.1;
  });
}
double UIM_StepUp125(double value, double res) {
  return uim_StepUp(value, res, [](double m) {
    if (APL_F64_IsSmaller(m, 0.2)) return 0.2;
    if (APL_F64_IsSmaller(m, 0.5)) return 0.5;
    return 1.0;
  });
}

double UIM_StepDown125Fine(double value, double res) {
  return uim_StepDown(value, res, [](double m) { return uim_GridDown(m, uim_FineStepsDown(m)); });
}
double UIM_StepUp125Fine(double value, double res) {
  return uim_StepUp(value, res, [](double m) { return uim_GridUp(m, uim_FineStepsUp(m)); });
}

double UIM_StepDown13(double value, double res) {
  return uim_StepDown(value, res, [](double m) { return APL_F64_IsGreater(m, 0.3) ? 0.3 : 0.1; });
}
double UIM_StepUp13(double value, double res) {
  return uim_StepUp(value, res, [](double m) { return APL_F64_IsSmaller(m, 0.3) ? 0.3 : 1.0; });
}

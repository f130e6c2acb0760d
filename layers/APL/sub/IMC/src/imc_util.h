// imc_util.h - rounding of setting values to a resolution and to a number
// of significant digits.
//
// Each rounds |x| first to a multiple of `res` (when res > 0), then to
// `dig` significant digits (when dig > 0), and gives the sign back; an
// exact 0 keeps no sign. 1234 with res 0 and dig 3 gives 1230 (nearest),
// 1240 (up), 1230 (down).
#pragma once

#include <cstdint>

// To the nearest; halves go toward plus infinity (2.5 -> 3, -2.5 -> -2).
double IMC_Round(double x, double res, std::int32_t dig);
// Toward plus infinity (-20.4 -> -20), tolerant of a last-place error.
double IMC_RoundUp(double x, double res, std::int32_t dig);
// Toward minus infinity (-20.4 -> -21), tolerant of a last-place error.
double IMC_RoundDown(double x, double res, std::int32_t dig);

// apl_util.h - powers of ten, decimal mantissa and exponent, and double
// comparisons with a tolerance of a few units in the last place.
//
// The tolerance for a reference y = m x 2^e (0.5 <= |m| < 1) is 2^(e - 51),
// and 2^-51 for y = 0: a value computed as 2999999999.9999995 counts as
// 3 GHz. Every limit check of the settings compares through these.
#pragma once

#include <cstdint>

bool APL_F64_IsGreater(double x, double y);         // x > y + tolerance
bool APL_F64_IsGreaterOrEqual(double x, double y);  // x > y - tolerance
bool APL_F64_IsSmaller(double x, double y);         // x < y - tolerance
bool APL_F64_IsSmallerOrEqual(double x, double y);  // x < y + tolerance
bool APL_F64_IsEqual(double x, double y);           // within the tolerance

// 10^n for |n| below 300, by binary exponentiation over exact table
// entries.
double APL_F64_Pow10(std::int32_t n);

// The decimal mantissa m of a non-negative x, with x = m x 10^*pExp and
// 0.1 <= m < 1 (0 for x = 0).
double APL_F64_Frexp10(double x, std::int32_t* pExp);
// The same with 0.1 < m <= 1.
double APL_F64_Frexp10Upper(double x, std::int32_t* pExp);

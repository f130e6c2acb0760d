// mbb_points.h - trace points of x-axis values: the marker and channel
// blocks place frequencies (times in zero span, distances in the
// distance-to-fault modes) on the 301 points of the trace, with the x axis
// of the shared parameters.
#pragma once

#include <cstdint>

// Left of the x axis.
inline constexpr std::int16_t MBB_POINT_LEFT = -1;
// Right of the x axis.
inline constexpr std::int16_t MBB_POINT_RIGHT = 301;

// The point of x: MBB_POINT_LEFT below the x-axis start, MBB_POINT_RIGHT
// above its stop (each beyond the axis tolerance, IBB_GetXAxisTolerance),
// else the nearest of the points 0 to 300.
std::int16_t MBB_PointOfValue(double x);
// The x-axis value of a point.
double MBB_ValueOfPoint(std::int16_t point);
// A point on the trace (0 to 300).
bool MBB_IsValidPoint(std::int16_t point);

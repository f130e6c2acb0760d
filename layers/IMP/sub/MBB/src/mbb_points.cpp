// mbb_points.cpp - point conversion on the shared x axis.
#include "mbb_points.h"

#include <algorithm>

#include "ibb_params.h"

std::int16_t MBB_PointOfValue(double x) {
  const double start = IBB_GetXAxisStart();
  const double stop = IBB_GetXAxisStop();
  // A position its setter clamped to an axis end stands on that end's
  // point even where the axis end was rounded past it.
  const double tolerance = IBB_GetXAxisTolerance();
  if (x < start - tolerance) return MBB_POINT_LEFT;
  if (x > stop + tolerance) return MBB_POINT_RIGHT;
  // An axis without width holds its one value at the first point.
  if (stop <= start) return 0;
  const double point = (x - start) * 300.0 / (stop - start) + 0.5;
  return static_cast<std::int16_t>(std::clamp(point, 0.0, 300.0));
}

double MBB_ValueOfPoint(std::int16_t point) {
  const double start = IBB_GetXAxisStart();
  const double stop = IBB_GetXAxisStop();
  return start + point * (stop - start) / 300.0;
}

bool MBB_IsValidPoint(std::int16_t point) { return point >= 0 && point <= 300; }

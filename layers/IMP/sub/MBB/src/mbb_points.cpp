// mbb_points.cpp - point conversion on the shared x axis.
#include "mbb_points.h"

#include "ibb_params.h"

std::int16_t MBB_PointOfValue(double x) {
  const double start = IBB_GetXAxisStart();
  const double stop = IBB_GetXAxisStop();
  if (x < start) return MBB_POINT_LEFT;
  if (x > stop) return MBB_POINT_RIGHT;
  // An axis without width holds its one value at the first point.
  if (stop <= start) return 0;
  return static_cast<std::int16_t>((x - start) * 300.0 / (stop - start) + 0.5);
}

double MBB_ValueOfPoint(std::int16_t point) {
  const double start = IBB_GetXAxisStart();
  const double stop = IBB_GetXAxisStop();
  return start + point * (stop - start) / 300.0;
}

bool MBB_IsValidPoint(std::int16_t point) { return point >= 0 && point <= 300; }

// mbb_tdma.cpp - the time-slot power block: record, setters and the build
// handler, which places the slot on the points of the zero-span sweep.
#include "ibb_params.h"
#include "mbb.h"
#include "mbb_power.h"
#include "mbb_points.h"
#include "mbb_power_local.h"
#include "mbb_results_local.h"
#include "mmm.h"

namespace {

struct MBB_TDMA {
  std::uint8_t enable;
  std::int32_t unit;
  double startTime;  // s
  double stopTime;   // s
};

constexpr MBB_TDMA kDefaultTdma = {1, MBB_UNIT_DB_M, 0.00005, 0.00052};

MBB_TDMA sTdma = kDefaultTdma;

// A slot time beyond the sweep stands one point past its end, as a
// channel edge beyond the span does (MBB_PointOfValue).
std::int16_t mbb_TimeToPoint(double seconds) {
  const double point = seconds * 300.0 / IBB_GetSweepTime() + 0.5;
  if (!(point >= 0.0)) return MBB_POINT_LEFT;
  if (point >= MBB_POINT_RIGHT) return MBB_POINT_RIGHT;
  return static_cast<std::int16_t>(point);
}

}  // namespace

void MBB_tdmaSetEnable(std::uint8_t enable) {
  sTdma.enable = enable;
  MMM_NotifyChange(MMM_ITEM_TDMA_ENABLE);
}

void MBB_tdmaSetUnit(std::int32_t unit) {
  sTdma.unit = unit;
  MMM_NotifyChange(MMM_ITEM_TDMA_UNIT);
}

void MBB_tdmaSetStartTime(double seconds) {
  sTdma.startTime = seconds;
  MMM_NotifyChange(MMM_ITEM_TDMA_START_TIME);
}

void MBB_tdmaSetStopTime(double seconds) {
  sTdma.stopTime = seconds;
  MMM_NotifyChange(MMM_ITEM_TDMA_STOP_TIME);
}

void mbb_tdmaInit() { sTdma = kDefaultTdma; }

void mbb_tdmaBuild() {
  const std::int16_t startPoint = mbb_TimeToPoint(sTdma.startTime);
  const std::int16_t stopPoint = mbb_TimeToPoint(sTdma.stopTime);
  IBB_SetChannelStartPoint(startPoint);
  IBB_SetChannelStopPoint(stopPoint);
  mbb_PublishPowerObject(sTdma.enable, sTdma.unit, startPoint, stopPoint, false);
}

// ibb_chpw.cpp - channel and time-slot power over the trace.
//
// Runs once per sweep in the sweep task, after the last burst; the only
// floating-point stage of the chain.
#include "ibb_chpw.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ibb_params.h"
#include "idb.h"
#include "idh.h"
#include "imm.h"
#include "lib_time.h"

namespace {

// Level units per decade of power.
constexpr double kLevelPerPowerDecade = 580549.01;
constexpr std::int32_t kLastPoint = static_cast<std::int32_t>(IMM_NR_OF_POINTS) - 1;

// Linear power of each point of the last computation.
std::array<double, IMM_NR_OF_POINTS> sLinearPower{};

std::int32_t chpw_ClampPoint(std::int32_t point) {
  if (point < 0) return 0;
  if (point > kLastPoint) return kLastPoint;
  return point;
}

}  // namespace

double IBB_ChannelWidth(std::int32_t points) {
  return points * static_cast<double>(IBB_GetSpan()) / kLastPoint;
}

LIB_LEVEL IBB_ChannelPower(const LIB_LEVEL* values) {
  const LIB_LEVEL* d = values;
  IDB_ASSERT(d != NULL);
  // A channel wider than the span reaches one point past each end of the
  // trace: the channel is cut to the trace.
  const std::int32_t start = chpw_ClampPoint(IBB_GetChannelStartPoint());
  const std::int32_t stop = chpw_ClampPoint(IBB_GetChannelStopPoint());
  double sum = 0.0;
  for (std::int32_t b = start; b <= stop; ++b) {
    sLinearPower[b] = std::pow(10.0, d[b] / kLevelPerPowerDecade);
    sum += sLinearPower[b];
  }
  const std::int32_t nrOfPoints = (stop >= start) ? stop - start + 1 : 0;
  if (nrOfPoints == 0) return INT32_MAX;
  double mean = 0.0;
  if (IBB_IsZeroSpan()) {
    // Time slot: the mean power of the points summed.
    mean = sum / nrOfPoints;
  } else {
    // Channel: each point stands for one frequency step of the span,
    // measured with the resolution bandwidth.
    mean = sum * IBB_ChannelWidth(1) / IBB_GetRbwHz();
  }
  const double level = std::log10(mean) * kLevelPerPowerDecade;
  // A point without value (or a bandwidth of 0) makes the power unbounded:
  // no value, rather than a level that wraps.
  if (!std::isfinite(level) || (level >= INT32_MAX) || (level <= INT32_MIN)) return INT32_MAX;
  return static_cast<LIB_LEVEL>(level);
}

void IBB_UpdatePowerObject(DOB_HANDLE hPowerDob, DOB_HANDLE hTraceDob) {
  DOB_HANDLE td = hTraceDob;
  IDB_ASSERT(td != NULL);
  IDH_WaitDataObject(hPowerDob);
  IDH_ConsumerLockDataObject(td);
  const LIB_LEVEL level = IBB_ChannelPower(DOB_TrcGetMaxValues(td, 0));
  IDH_ConsumerUnlockDataObject(td);

  IDH_ProducerLockDataObject(hPowerDob);
  DOB_PwrSetLevel(hPowerDob, level);
  DOB_SetStatusFlag(hPowerDob, 1);
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hPowerDob, &now);
  IDH_ProducerUnlockDataObject(hPowerDob);
  IDH_DispatchDataObject(hPowerDob);
}

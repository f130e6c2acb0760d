// mbb_cpwr.cpp - the channel-power block: record, setters, the publish
// handler and the power-object update it shares with the time-slot block.
#include <climits>

#include "dob.h"
#include "ibb_params.h"
#include "idh.h"
#include "lib_time.h"
#include "mbb.h"
#include "mbb_points.h"
#include "mbb_power.h"
#include "mbb_power_local.h"
#include "mbb_results_local.h"
#include "mmm.h"

namespace {

// Settings of the channel-power block; the setters only store and notify, and the values reach the
// power object when mbb_cpwrPublish next runs.
struct MBB_CPWR {
  std::uint8_t enable;
  std::int32_t unit;
  double bandwidth;  // Hz
  float powerPercent;
};

constexpr MBB_CPWR kDefaultCpwr = {1, MBB_UNIT_DB_M, 1000.0, 99.0f};

MBB_CPWR sCpwr = kDefaultCpwr;

}  // namespace

// Fills the power object under its producer lock and dispatches it after the unlock; without a
// power object it returns and changes nothing.
void mbb_PublishPowerObject(std::uint8_t enable, std::int32_t unit, std::int16_t startPoint,
                            std::int16_t stopPoint, bool timestamp) {
  const DOB_HANDLE hPower = MMM_GetPowerDob();
  if (hPower == nullptr) return;
  IDH_ProducerLockDataObject(hPower);
  DOB_PwrSetActive(hPower, enable);
  DOB_SetStatusFlag(hPower, 0);
  DOB_PwrSelectAverageDepth(hPower, IBB_GetSweepTime());
  // Lines outside the trace keep their point values (-1 wraps to 0xFFFF).
  DOB_PwrSetLine1Position(hPower, static_cast<std::uint16_t>(startPoint));
  DOB_PwrSetLine2Position(hPower, static_cast<std::uint16_t>(stopPoint));
  DOB_PwrSetUnit(hPower, unit);
  // Computed in double and truncated by the cast; it uses the caller's unit, which may differ from
  // the input block's unit that MBB_condGetUnitOffset takes.
  DOB_PwrSetUnitOffset(hPower,
                       static_cast<LIB_LEVEL>(MBB_probGetRefOffset() * FACTOR_DB -
                                              MBB_condUnitOffset(unit, MBB_probGetRfInput())));
  DOB_PwrSetLevel(hPower, INT32_MAX);  // resets the averaging
  if (timestamp) {
    LIB_TIME now;
    LIB_GetSystemTime(&now);
    DOB_SetTimeStamp(hPower, &now);
  }
  IDH_ProducerUnlockDataObject(hPower);
  IDH_DispatchDataObject(hPower);
}

void MBB_cpwrSetEnable(std::uint8_t enable) {
  sCpwr.enable = enable;
  MMM_NotifyChange(MMM_ITEM_CPWR_ENABLE);
}

void MBB_cpwrSetUnit(std::int32_t unit) {
  sCpwr.unit = unit;
  MMM_NotifyChange(MMM_ITEM_CPWR_UNIT);
}

void MBB_cpwrSetBandwidth(double bandwidthHz) {
  sCpwr.bandwidth = bandwidthHz;
  MMM_NotifyChange(MMM_ITEM_CPWR_BANDWIDTH);
}

void MBB_cpwrSetPowerPercent(float percent) {
  sCpwr.powerPercent = percent;
  MMM_NotifyChange(MMM_ITEM_CPWR_POWER_PERCENT);
}

// Runs from the init slot on MBB_Create, so creating the block again discards earlier settings,
// without a change notice.
void mbb_cpwrInit() { sCpwr = kDefaultCpwr; }

// Centres the channel on the x axis: with an axis of 0 to 3000 Hz and 1000 Hz bandwidth, the edges
// 1000 and 2000 Hz give points 100 and 200. An edge beyond the axis tolerance becomes
// MBB_POINT_LEFT or MBB_POINT_RIGHT.
void mbb_cpwrPublish() {
  const double mid = (IBB_GetXAxisStart() + IBB_GetXAxisStop()) / 2.0;
  const std::int16_t startPoint = MBB_PointOfValue(mid - sCpwr.bandwidth / 2.0);
  const std::int16_t stopPoint = MBB_PointOfValue(mid + sCpwr.bandwidth / 2.0);
  IBB_SetChannelStartPoint(startPoint);
  IBB_SetChannelStopPoint(stopPoint);
  mbb_PublishPowerObject(sCpwr.enable, sCpwr.unit, startPoint, stopPoint, true);
}

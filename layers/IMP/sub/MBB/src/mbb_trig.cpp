// mbb_trig.cpp - the trigger block (TRIG): trigger source, video-trigger
// level and delay.
#include <algorithm>

#include "ibb_corr.h"
#include "ibb_params.h"
#include "idb.h"
#include "lib_unit.h"
#include "mbb.h"
#include "mbb_local.h"
#include "mbb_tables.h"
#include "mmm.h"
#include "mmm_sac.h"

namespace {

struct mbb_TRIG {
  std::int32_t Source;
  std::int8_t RFLevel;  // percent of the display height
  float Delay;          // s
  std::uint8_t levelHold;  // keep the last computed threshold
};

constexpr mbb_TRIG kTrigDefault = {MBB_TRIG_FREERUN, 50, 0.0f, 0};

mbb_TRIG sTrig = kTrigDefault;

// The last computed threshold, kept for a run with level hold.
LIB_LEVEL sThreshold = 0;

constexpr std::int32_t TWO_POWER_24 = 1 << 24;
// The hysteresis of the level trigger: 3 dB.
constexpr std::int32_t kHysteresis = 174164;
// The smallest upper threshold of the amplitude trigger.
constexpr std::int32_t kMinAmplitude = 10;

// Trigger condition, level mode and delay mode of the sweep's video trigger.
constexpr std::int32_t kTriggerCondition = 2;
constexpr std::int32_t kTriggerLevelMode = 1;
constexpr std::int32_t kTriggerDelayMode = 2;

}  // namespace

void mbb_trigInit() { sTrig = kTrigDefault; }

void MBB_trigSetSource(std::int32_t source) {
  sTrig.Source = source;
  MMM_NotifyChange(MMM_ITEM_TRIG_SOURCE);
}

void MBB_trigSetLevel(std::int8_t rfLevel) {
  sTrig.RFLevel = rfLevel;
  MMM_NotifyChange(MMM_ITEM_TRIG_LEVEL);
}

void MBB_trigSetDelay(float delay) {
  sTrig.Delay = delay;
  MMM_NotifyChange(MMM_ITEM_TRIG_DELAY);
}

std::int32_t MBB_trigGetSource() { return sTrig.Source; }
std::int8_t MBB_trigGetLevel() { return sTrig.RFLevel; }
float MBB_trigGetDelay() { return sTrig.Delay; }

LIB_LEVEL MBB_trigPercentToLevel(std::int8_t percent) {
  const mbb_RANGE_ROW& row = mbb_RANGE[mbb_condRangeRow()];
  const LIB_LEVEL bottom = MBB_condGetRefLevel() - row.span;
  const std::int32_t mode = MBB_condGetRange() == MBB_RANGE_LINEAR ? 0 : 1;
  return LIB_LinearToLevelRow(percent, bottom, row.perPercent, mode);
}

// Slot 2: the video-trigger thresholds (raw levels of the detector, so the
// level correction is taken off) and the delay. The RMS detector compares
// linear amplitudes with a 10 % hysteresis, the others levels with 3 dB.
void mbb_trigHold() {
  if (!sTrig.levelHold) {
    sThreshold = MBB_trigPercentToLevel(sTrig.RFLevel) - IBB_GetLevelCorrection();
  }
  const LIB_LEVEL temp = sThreshold;
  IDB_ASSERT(temp < TWO_POWER_24);
  std::int32_t high;
  std::int32_t low;
  if (MBB_straGetDetector() == MBB_DETECTOR_RMSCOUNT) {
    high = std::max(LIB_LevelToAmplitude(temp), kMinAmplitude);
    low = high - high / 10;
  } else {
    high = std::max(temp, kHysteresis);
    low = high - kHysteresis;
  }
  const std::uint8_t hSweep = MMM_GetSweep();
  MMM_Sac().SetTriggerLevelHigh(hSweep, high);
  MMM_Sac().SetTriggerLevelLow(hSweep, low);
  MMM_Sac().SetTriggerCondition(hSweep, kTriggerCondition);
  MMM_Sac().SetTriggerLevelMode(hSweep, kTriggerLevelMode);
  MMM_Sac().SetTriggerDelayMode(hSweep, kTriggerDelayMode);
  MMM_Sac().SetTriggerDelay(hSweep, sTrig.Delay);
  IBB_SetTriggerDelay(sTrig.Delay);
}

// Slot 3: source and edge of the sweep's trigger.
void mbb_trigBuild() {
  std::int32_t source = 0;
  std::int32_t edge = 0;
  switch (sTrig.Source) {
    case MBB_TRIG_FREERUN:
      break;
    case MBB_TRIG_VIDEO:
      source = 1;
      break;
    case MBB_TRIG_EXT_RISE:
      source = 2;
      break;
    case MBB_TRIG_EXT_FALL:
      source = 2;
      edge = 1;
      break;
    default:
      IDB_FATAL("FALSE");
  }
  MMM_Sac().SetTriggerSource(MMM_GetSweep(), source);
  MMM_Sac().SetTriggerEdge(MMM_GetSweep(), edge);
}

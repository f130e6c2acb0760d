// ibb_params.cpp - the shared measurement parameters: plain fields, each
// with a setter and a getter, and the values derived from them.
#include "ibb_params.h"

#include <cfloat>
#include <cmath>

#include "imm.h"

namespace {

// All zero until IBB_InitParams runs, the bin scale included, so a frequency setter called earlier
// leaves the bin offset at 0.
IBB_MEAS_PARAMS sMeasParams{};

// dtfBinScale x 1024 x span / 301 + 0.5, truncated.
void ibb_UpdateDtfBinOffset() {
  // Adding 0.5 before the cast rounds to the nearest bin for a positive scale, as the span is
  // never negative. With the initial scale, a span of 2 GHz gives 25.24 + 0.5, stored as 25.
  sMeasParams.dtfBinOffset = static_cast<std::int32_t>(
      sMeasParams.dtfBinScale * 1024.0 * static_cast<double>(IBB_GetSpan()) / 301.0 + 0.5);
}

}  // namespace

void IBB_InitParams() {
  sMeasParams = IBB_MEAS_PARAMS{};
  sMeasParams.dtfBinScale = IBB_DTF_BIN_SCALE_INIT;
  sMeasParams.dtfLevelOffset = IBB_DTF_LEVEL_OFFSET_INIT;
  sMeasParams.dtfLossPerPoint = IBB_DTF_LOSS_PER_POINT_INIT;
  // Must follow the assignment of the bin scale. Both frequencies are 0 here, so the offset
  // becomes 0.
  ibb_UpdateDtfBinOffset();
}

void IBB_SetIfGainIndex(std::int32_t ifGainIndex) { sMeasParams.ifGainIndex = ifGainIndex; }
std::int32_t IBB_GetIfGainIndex() { return sMeasParams.ifGainIndex; }
void IBB_SetAttenuationIndex(std::int32_t attenuationIndex) {
  sMeasParams.attenuationIndex = attenuationIndex;
}
std::int32_t IBB_GetAttenuationIndex() { return sMeasParams.attenuationIndex; }
void IBB_SetStartFreq(std::uint32_t startFreq) {
  // Uses the stop frequency stored at this moment. When both ends change, the offset is an
  // intermediate value until the second setter has run, and is 0 while the start lies above the
  // stop.
  sMeasParams.startFreq = startFreq;
  ibb_UpdateDtfBinOffset();
}
std::uint32_t IBB_GetStartFreq() { return sMeasParams.startFreq; }
void IBB_SetStopFreq(std::uint32_t stopFreq) {
  sMeasParams.stopFreq = stopFreq;
  ibb_UpdateDtfBinOffset();
}
std::uint32_t IBB_GetStopFreq() { return sMeasParams.stopFreq; }
// Leaves dtfBinOffset as it is; the new scale enters the offset only with the next start or stop
// frequency.
void IBB_SetDtfBinScale(double dtfBinScale) { sMeasParams.dtfBinScale = dtfBinScale; }
double IBB_GetDtfBinScale() { return sMeasParams.dtfBinScale; }
// A value set here lasts until the next start or stop frequency is set, which overwrites it with
// the one derived from the span.
void IBB_SetDtfBinOffset(std::int32_t dtfBinOffset) { sMeasParams.dtfBinOffset = dtfBinOffset; }
std::int32_t IBB_GetDtfBinOffset() { return sMeasParams.dtfBinOffset; }
void IBB_SetDtfLevelOffset(LIB_LEVEL dtfLevelOffset) {
  sMeasParams.dtfLevelOffset = dtfLevelOffset;
}
LIB_LEVEL IBB_GetDtfLevelOffset() { return sMeasParams.dtfLevelOffset; }
void IBB_SetDtfLength(double dtfLength) { sMeasParams.dtfLength = dtfLength; }
double IBB_GetDtfLength() { return sMeasParams.dtfLength; }
void IBB_SetDtfLossPerPoint(LIB_LEVEL dtfLossPerPoint) {
  sMeasParams.dtfLossPerPoint = dtfLossPerPoint;
}
LIB_LEVEL IBB_GetDtfLossPerPoint() { return sMeasParams.dtfLossPerPoint; }
void IBB_SetDtfThreshold(LIB_LEVEL dtfThreshold) { sMeasParams.dtfThreshold = dtfThreshold; }
LIB_LEVEL IBB_GetDtfThreshold() { return sMeasParams.dtfThreshold; }
void IBB_SetSweepTime(float sweepTime) { sMeasParams.sweepTime = sweepTime; }
float IBB_GetSweepTime() { return sMeasParams.sweepTime; }
void IBB_SetTriggerDelay(float triggerDelay) { sMeasParams.triggerDelay = triggerDelay; }
float IBB_GetTriggerDelay() { return sMeasParams.triggerDelay; }
void IBB_SetUnitOffset(LIB_LEVEL unitOffset) { sMeasParams.unitOffset = unitOffset; }
LIB_LEVEL IBB_GetUnitOffset() { return sMeasParams.unitOffset; }
void IBB_SetUnit(std::int32_t unit) { sMeasParams.unit = unit; }
std::int32_t IBB_GetUnit() { return sMeasParams.unit; }
void IBB_SetPeakExcursion(LIB_LEVEL peakExcursion) { sMeasParams.peakExcursion = peakExcursion; }
LIB_LEVEL IBB_GetPeakExcursion() { return sMeasParams.peakExcursion; }
void IBB_SetChannelStartPoint(std::int16_t channelStartPoint) {
  sMeasParams.channelStartPoint = channelStartPoint;
}
std::int16_t IBB_GetChannelStartPoint() { return sMeasParams.channelStartPoint; }
void IBB_SetChannelStopPoint(std::int16_t channelStopPoint) {
  sMeasParams.channelStopPoint = channelStopPoint;
}
std::int16_t IBB_GetChannelStopPoint() { return sMeasParams.channelStopPoint; }
void IBB_SetRbwHz(double rbwHz) { sMeasParams.rbwHz = rbwHz; }
double IBB_GetRbwHz() { return sMeasParams.rbwHz; }

std::uint32_t IBB_GetSpan() {
  // The comparison has to come before the unsigned subtraction: start 1000 and stop 100 would
  // otherwise give 4294966396 instead of 0.
  return sMeasParams.stopFreq >= sMeasParams.startFreq
             ? sMeasParams.stopFreq - sMeasParams.startFreq
             : 0u;
}

bool IBB_IsZeroSpan() { return IBB_GetSpan() == 0; }

double IBB_GetXAxisStart() {
  // The distance-to-fault test comes first, so in those modes the axis is a distance whatever the
  // frequencies are, even with a zero span.
  if (IMM_IsDtfMode()) return 0.0;
  if (IBB_IsZeroSpan()) return sMeasParams.triggerDelay;
  return sMeasParams.startFreq;
}

double IBB_GetXAxisStop() {
  if (IMM_IsDtfMode()) return sMeasParams.dtfLength;
  if (IBB_IsZeroSpan()) {
    // The cast makes the sum a double, so the addition adds no further rounding to single
    // precision; only the rounding of the two stored floats remains, which IBB_GetXAxisTolerance
    // covers.
    return static_cast<double>(sMeasParams.triggerDelay) + sMeasParams.sweepTime;
  }
  return sMeasParams.stopFreq;
}

// Each float is within half its epsilon of the double it was made from;
// a whole epsilon of both magnitudes covers their sum with margin.
double IBB_GetXAxisTolerance() {
  // Lengths are held as doubles and whole 32-bit frequencies fit a double exactly, so these axes
  // need no allowance.
  if (IMM_IsDtfMode() || !IBB_IsZeroSpan()) return 0.0;
  // Magnitudes are summed so that a negative trigger delay cannot cancel the sweep time. A delay
  // of 1 ms with a sweep of 20 ms gives about 2.5e-9 s.
  return (std::fabs(static_cast<double>(sMeasParams.triggerDelay)) +
          std::fabs(static_cast<double>(sMeasParams.sweepTime))) *
         FLT_EPSILON;
}

std::int32_t IBB_IfGainLimit(std::uint32_t startFreq) {
  // The first two bounds are exclusive and the third is inclusive: 1500000 Hz already gives 1,
  // 2500000 Hz still gives 2, and 2500001 Hz gives 3.
  if (startFreq < 1500000u) return 0;
  if (startFreq < 2000000u) return 1;
  if (startFreq <= 2500000u) return 2;
  return 3;
}

std::uint8_t IBB_FilterEventFlags(std::uint8_t eventFlags) {
  // Both conditions must hold: a stop of exactly 30 MHz keeps the flags, as does a gain index
  // equal to the limit. Start 1 MHz, stop 40 MHz and gain index 1 exceed the limit of 0, so the
  // flags are dropped.
  if (sMeasParams.stopFreq > IBB_IF_GAIN_LIMIT_STOP_FREQ &&
      sMeasParams.ifGainIndex > IBB_IfGainLimit(sMeasParams.startFreq)) {
    // The whole byte is cleared, not single flags.
    return 0;
  }
  return eventFlags;
}

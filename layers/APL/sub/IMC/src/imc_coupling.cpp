// imc_coupling.cpp - the coupling of dependent settings: the resolution
// bandwidth follows the span, the video bandwidth the resolution bandwidth,
// the sweep time all three. The coupled values are written with the
// ordinary setters, so that they are notified in this pass and applied in
// the next one.
#include <algorithm>
#include <initializer_list>

#include "apl_util.h"
#include "imc_coupling_local.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_settings.h"
#include "imc_settings_local.h"
#include "imc_standards.h"
#include "imc_standards_local.h"
#include "imc_util.h"
#include "mmm.h"

namespace {

constexpr std::int32_t kDetectorRms = 1;
constexpr std::int32_t kDetectorAutoPeak = 2;
constexpr std::int32_t kDetectorSample = 3;
constexpr std::int32_t kDetectorMaxPeak = 4;
constexpr std::int32_t kTriggerFreeRun = 0;
constexpr std::int32_t kTriggerVideo = 1;
constexpr std::int32_t kRangeVswrLow = 5;
constexpr std::int32_t kRangeVswrHigh = 6;

// Set when the zero-span state changed; the marker coupling consumes it.
bool sZeroSpanTransition = false;

bool AnyPending(std::initializer_list<IMC_REPORT_ID> reports) {
  return std::any_of(reports.begin(), reports.end(),
                     [](IMC_REPORT_ID id) { return imc_IsReportPending(id); });
}

void CoupleZeroSpanTransition() {
  const std::uint8_t zeroSpan = IMC_msIsZeroSpan();
  if (zeroSpan == imc_GetLastZeroSpan()) return;
  const std::int32_t type = imc_GetMeasurementType(IMC_SETUP_MEASURE);
  if (type == MEASUREMENT_SPA || type == MEASUREMENT_TRG || type == MEASUREMENT_DTF) {
    if (zeroSpan != 0) {
      IMC_msSetAutoSweepTimeIsActive(0);
      // Brings the sweep time into the zero-span range.
      IMC_msSetSweepTime(imc_GetSweepTime(IMC_SETUP_MEASURE));
      IMC_msSetAutoRbwIsActive(0);
    } else {
      IMC_msSetAutoSweepTimeIsActive(1);
      if (IMC_GetRbwManualByUser() == 0) IMC_msSetAutoRbwIsActive(1);
      if (imc_GetTriggerMode(IMC_SETUP_MEASURE) == kTriggerVideo) {
        IMC_msSetTriggerMode(kTriggerFreeRun);
      }
    }
    IMC_msSetShowMemoryIsActive(0);
  }
  sZeroSpanTransition = true;
  imc_SetLastZeroSpan(zeroSpan);
}

void CoupleRbw() {
  if (!AnyPending({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_MEASUREMENT_TYPE,
                   IMC_REPORT_DTF_MEAS_MODE, IMC_REPORT_CHANNEL_BANDWIDTH,
                   IMC_REPORT_AUTO_RBW})) {
    return;
  }
  if (imc_GetAutoRbwIsActive(IMC_SETUP_MEASURE) == 0) return;
  const std::int32_t type = imc_GetMeasurementType(IMC_SETUP_MEASURE);
  double rbw = IMC_msGetSpan() / 50.0;
  if (type == MEASUREMENT_CHP) {
    rbw = imc_GetChannelBandwidth(IMC_SETUP_MEASURE) / 40.0;
  } else if (type == MEASUREMENT_DTF && imc_GetDtfMeasMode(IMC_SETUP_MEASURE) == MEAS_MODE_DTF) {
    rbw = IMC_msGetSpan() / 500.0;
  }
  IMC_msSetRbw(rbw);
}

void CoupleVbw() {
  if (!AnyPending({IMC_REPORT_AUTO_RBW, IMC_REPORT_RBW, IMC_REPORT_AUTO_VBW,
                   IMC_REPORT_DETECTOR})) {
    return;
  }
  if (imc_GetAutoVbwIsActive(IMC_SETUP_MEASURE) == 0) return;
  const double factor = imc_GetDetector(IMC_SETUP_MEASURE) == kDetectorRms ? 10.0 : 1.0;
  IMC_msSetVbw(IMC_msGetRbw() * factor);
}

void CoupleSweepTime() {
  if (!AnyPending({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_AUTO_RBW,
                   IMC_REPORT_RBW, IMC_REPORT_AUTO_VBW, IMC_REPORT_VBW, IMC_REPORT_SWEEP_TIME,
                   IMC_REPORT_AUTO_SWEEP_TIME})) {
    return;
  }
  const double s = IMC_msGetSpan();
  const double r = IMC_msGetRbw();
  const double v = IMC_msGetVbw();
  const bool zeroSpan = IMC_msIsZeroSpan() != 0;
  const double tA = std::max(5.0 * s / (r * r), 2.5 * s / (r * v));
  const double tMin = zeroSpan ? 0.001 : 0.1;
  const double ratio = s / r;
  double tB = 5.0 * s / (r * r);
  if (ratio < 20.0) {
    tB = 12.5 * s / (r * r);
  } else if (ratio < 50.0) {
    tB = 250.0 / r;
  }
  tB = std::max(tB, tMin);
  double t = IMC_RoundUp(std::max(tA, tB), zeroSpan ? 0.0001 : 0.001, 3);
  if (imc_GetAutoSweepTimeIsActive(IMC_SETUP_MEASURE) != 0) {
    MMM_SetUncalibrated(t > (zeroSpan ? 100.0 : 1000.0) ? 1 : 0);
  } else {
    const double manual = imc_GetSweepTime(IMC_SETUP_MEASURE);
    MMM_SetUncalibrated(manual < t && !APL_F64_IsEqual(manual, t) ? 1 : 0);
    t = manual;
  }
  if (!imc_IsReportPending(IMC_REPORT_SWEEP_TIME)) {
    IMC_msSetSweepTime(t);
    return;
  }
  // Written only when it moves, so that the report's next pass ends the
  // chain. With auto on the sweep time is the coupling's, also when it came
  // with its report from a write that bypasses the setter (a setup received
  // from a PC, restored or resumed).
  if (imc_GetAutoSweepTimeIsActive(IMC_SETUP_MEASURE) != 0) {
    const double coupled = imc_HeldSweepTime(t);
    if (!APL_F64_IsEqual(imc_GetSweepTime(IMC_SETUP_MEASURE), coupled)) {
      imc_SetSweepTime(IMC_SETUP_MEASURE, coupled);
    }
    return;
  }
  // A manual sweep time written with its report is kept, but those writes
  // (and a standard's or a level adjustment's settings) may pair it with
  // bandwidths too slow for it: it is raised to the least the sweep can run.
  const double least = imc_GetSweepTimeLimits().min;
  if (APL_F64_IsSmaller(imc_GetSweepTime(IMC_SETUP_MEASURE), least)) {
    imc_SetSweepTime(IMC_SETUP_MEASURE, least);
  }
}

}  // namespace

void imc_CoupleGeneral() {
  CoupleZeroSpanTransition();
  CoupleRbw();
  CoupleVbw();
  CoupleSweepTime();
}

void imc_CoupleMarkers() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  // A new axis: the markers come back where they were on it, or at their
  // default when they never were.
  if (imc_IsReportPending(IMC_REPORT_DTF_MEAS_MODE) || sZeroSpanTransition) {
    if (imc_GetMarker1IsActive(st) != 0) {
      const double x1 = IMC_msGetMarker1Position();
      IMC_msSetMarker1Position(x1 < 0.0 ? IMC_msGetDefaultMarker1Position() : x1);
      if (imc_GetMarker2IsActive(st) != 0) {
        const double x2 = IMC_msGetMarker2Position();
        IMC_msSetMarker2Position(x2 < 0.0 ? IMC_msGetDefaultMarker2Position() : x2);
      }
    }
    sZeroSpanTransition = false;
  }
  // The setters hold the positions within the new axis.
  if (imc_IsReportPending(IMC_REPORT_CABLE_LENGTH) && imc_GetMarker1IsActive(st) != 0) {
    IMC_msSetMarker1Position(IMC_msGetMarker1Position());
  }
  if (AnyPending({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_SWEEP_TIME,
                  IMC_REPORT_TRIGGER_DELAY, IMC_REPORT_CABLE_LENGTH}) &&
      imc_GetMarker2IsActive(st) != 0) {
    IMC_msSetMarker2Position(IMC_msGetMarker2Position());
  }
  if (imc_IsReportPending(IMC_REPORT_RANGE)) {
    const std::int32_t range = imc_GetRange(IMC_SETUP_MEASURE);
    if ((range == kRangeVswrLow || range == kRangeVswrHigh) &&
        imc_GetNoiseIsActive(IMC_SETUP_MEASURE) != 0) {
      imc_SetNoiseIsActive(IMC_SETUP_MEASURE, 0);
    }
  }
  if (imc_IsReportPending(IMC_REPORT_NOISE_MARKER) &&
      imc_GetNoiseIsActive(IMC_SETUP_MEASURE) != 0) {
    const std::int32_t detector = imc_GetDetector(IMC_SETUP_MEASURE);
    if (detector == kDetectorAutoPeak || detector == kDetectorMaxPeak) {
      IMC_msSetDetector(kDetectorSample);
    }
  }
}

void imc_CoupleTdma() {
  if (imc_IsReportPending(IMC_REPORT_SWEEP_TIME)) {
    IMC_msSetTdmaMeasTime(imc_GetTdmaMeasTime(IMC_SETUP_MEASURE));
  }
}

void imc_ResetCoupling() { sZeroSpanTransition = false; }

namespace {

// A bit is written only when it changes: each write notifies.
void SetBit(std::uint8_t (*get)(IMC_SETUP_INDEX), void (*set)(IMC_SETUP_INDEX, std::uint8_t),
            bool value) {
  const std::uint8_t bit = value ? 1 : 0;
  if (get(IMC_SETUP_MEASURE) != bit) set(IMC_SETUP_MEASURE, bit);
}

// Bit 4: a calibration whose settings changed, or settings that no longer
// match the chosen standard.
bool DeviatesFromStandard(std::int32_t type) {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  switch (type) {
    case MEASUREMENT_TRG:
      return imc_GetTransmissionCalState(st) == 1 || imc_GetReflectionCalState(st) == 1;
    case MEASUREMENT_DTF:
      return imc_GetDtfCalState(st) == 1;
    case MEASUREMENT_CHP:
      switch (imc_GetChpStandard(st)) {
        case CHP_STANDARD_USER:
          return false;
        case CHP_STANDARD_WCDMA:
          return !imc_ChpMatchesWcdma();
        case CHP_STANDARD_CDMAONE:
          return !imc_ChpMatchesCdmaOne();
        case CHP_STANDARD_CDMA2000:
          return !imc_ChpMatchesCdma2000();
        default:
          IDB_ASSERT_MSG(false, "illegal standard");
          return false;
      }
    case MEASUREMENT_TDA:
      switch (imc_GetTdmaStandard(st)) {
        case TDMA_STANDARD_USER:
          return false;
        case TDMA_STANDARD_GSM:
          return !imc_TdmaMatchesGsm();
        default:
          IDB_ASSERT_MSG(false, "illegal standard");
          return false;
      }
    default:
      return false;
  }
}

}  // namespace

void imc_UpdateIndicatorFlags() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const std::int32_t type = imc_GetMeasurementType(st);
  const bool zeroSpan = IMC_msIsZeroSpan() != 0;
  if (AnyPending({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ,
                  IMC_REPORT_AUTO_RBW, IMC_REPORT_DTF_MEAS_MODE, IMC_REPORT_FOCUS})) {
    SetBit(imc_GetRbwNotCoupled, imc_SetRbwNotCoupled, imc_GetAutoRbwIsActive(st) == 0 && !zeroSpan);
  }
  if (AnyPending({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_AUTO_VBW, IMC_REPORT_DTF_MEAS_MODE,
                  IMC_REPORT_FOCUS})) {
    SetBit(imc_GetVbwNotCoupled, imc_SetVbwNotCoupled, imc_GetAutoVbwIsActive(st) == 0);
  }
  if (AnyPending({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ,
                  IMC_REPORT_AUTO_SWEEP_TIME, IMC_REPORT_DTF_MEAS_MODE, IMC_REPORT_FOCUS})) {
    SetBit(imc_GetSweepTimeNotCoupled, imc_SetSweepTimeNotCoupled,
           imc_GetAutoSweepTimeIsActive(st) == 0 && !zeroSpan);
  }
  if (AnyPending({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_REF_OFFSET, IMC_REPORT_DTF_MEAS_MODE,
                  IMC_REPORT_FOCUS})) {
    SetBit(imc_GetRefOffsetIsActive, imc_SetRefOffsetIsActive,
           !APL_F64_IsEqual(imc_GetRefOffset(st), 0.0) && type != MEASUREMENT_PWS);
  }
  if (AnyPending({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_CAL_STATE, IMC_REPORT_STANDARD,
                  IMC_REPORT_DETECTOR, IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ,
                  IMC_REPORT_RBW, IMC_REPORT_AUTO_RBW, IMC_REPORT_VBW, IMC_REPORT_AUTO_VBW,
                  IMC_REPORT_SWEEP_TIME, IMC_REPORT_AUTO_SWEEP_TIME,
                  IMC_REPORT_CHANNEL_BANDWIDTH, IMC_REPORT_TDMA_MEAS_TIME,
                  IMC_REPORT_DTF_MEAS_MODE, IMC_REPORT_FOCUS})) {
    SetBit(imc_GetDeviatesFromStandard, imc_SetDeviatesFromStandard, DeviatesFromStandard(type));
  }
}

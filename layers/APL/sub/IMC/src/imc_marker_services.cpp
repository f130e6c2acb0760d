// imc_marker_services.cpp - the marker positions set within their axis,
// their default positions and the peak search.
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_settings_local.h"
#include "imc_util.h"
#include "mbb_smrk.h"

namespace {

constexpr double kFreqResolution = 10.0;
constexpr double kTimeResolution = 1e-6;
constexpr double kDistanceResolution = 0.01;
constexpr double kMaxMarkerFreq = 3e9;
constexpr double kMaxMarkerTime = 200.0;

bool IsDistanceMode() {
  return imc_GetMeasurementType(IMC_SETUP_MEASURE) == MEASUREMENT_DTF &&
         imc_GetDtfMeasMode(IMC_SETUP_MEASURE) == MEAS_MODE_DTF;
}

double MaxDistance() {
  return IMC_RoundDown(imc_GetCableLength(IMC_SETUP_MEASURE), kDistanceResolution, 0);
}

// Rounds x, holds it in min..max, stores it and gives the status of x.
IMC_SET_STATUS Store(double x, double resolution, double min, double max,
                     void (*set)(IMC_SETUP_INDEX, double)) {
  const IMC_SET_STATUS status = imc_LimitStatus(x, min, max);
  set(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(x, resolution, 0), min, max));
  return status;
}

}  // namespace

IMC_SET_STATUS IMC_msSetMarker1Position(double x) {
  if (IsDistanceMode()) {
    return Store(x, kDistanceResolution, 0.0, MaxDistance(), imc_SetMarker1Distance);
  }
  if (IMC_msIsZeroSpan() != 0) {
    return Store(x, kTimeResolution, 0.0, kMaxMarkerTime, imc_SetMarker1Time);
  }
  return Store(x, kFreqResolution, 0.0, kMaxMarkerFreq, imc_SetMarker1Freq);
}

IMC_SET_STATUS IMC_msSetMarker2Position(double x) {
  if (IsDistanceMode()) {
    return Store(x, kDistanceResolution, 0.0, MaxDistance(), imc_SetMarker2Distance);
  }
  if (IMC_msIsZeroSpan() != 0) {
    const double delay = IMC_RoundUp(imc_GetTriggerDelay(IMC_SETUP_MEASURE), kTimeResolution, 0);
    const double end = IMC_RoundDown(delay + imc_GetSweepTime(IMC_SETUP_MEASURE),
                                     kTimeResolution, 0);
    return Store(x, kTimeResolution, delay, end, imc_SetMarker2Time);
  }
  const double start = IMC_RoundUp(imc_GetStartFreq(IMC_SETUP_MEASURE), kFreqResolution, 0);
  const double stop = IMC_RoundDown(imc_GetStopFreq(IMC_SETUP_MEASURE), kFreqResolution, 0);
  return Store(x, kFreqResolution, start, stop, imc_SetMarker2Freq);
}

double IMC_msGetDefaultMarker1Position() {
  if (IsDistanceMode()) return imc_GetCableLength(IMC_SETUP_MEASURE) / 2.0;
  if (IMC_msIsZeroSpan() != 0) {
    return imc_GetTriggerDelay(IMC_SETUP_MEASURE) + imc_GetSweepTime(IMC_SETUP_MEASURE) / 2.0;
  }
  return (imc_GetStartFreq(IMC_SETUP_MEASURE) + imc_GetStopFreq(IMC_SETUP_MEASURE)) / 2.0;
}

double IMC_msGetDefaultMarker2Position() {
  if (IsDistanceMode()) return 0.0;
  if (IMC_msIsZeroSpan() != 0) {
    return imc_GetTriggerDelay(IMC_SETUP_MEASURE) + 0.8 * imc_GetSweepTime(IMC_SETUP_MEASURE);
  }
  return imc_GetStartFreq(IMC_SETUP_MEASURE) + 0.8 * IMC_msGetSpan();
}

IMC_SET_STATUS IMC_msSetMarker1ToPeak() {
  const double peak = MBB_smrkGetPeakFreq();
  return IMC_msSetMarker1Position(peak < 0.0 ? IMC_msGetDefaultMarker1Position() : peak);
}

IMC_SET_STATUS IMC_msSetMarker1ToNextPeak() {
  return IMC_msSetMarker1Position(MBB_smrkGetNextPeakFreq());
}

IMC_SET_STATUS IMC_msSetMarker1IsActive(std::uint8_t flag) {
  imc_SetMarker1IsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

IMC_SET_STATUS IMC_msSetMarker2IsActive(std::uint8_t flag) {
  imc_SetMarker2IsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

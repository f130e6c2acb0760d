// imc_marker_services.cpp - the marker positions set within their axis,
// their default positions and the peak search.
#include <algorithm>

#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_parts_local.h"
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

// Rounded down so that the limit is itself a multiple of the resolution and not beyond the cable:
// a length of 12.347 gives 12.34.
double MaxDistance() {
  return IMC_RoundDown(imc_GetCableLength(IMC_SETUP_MEASURE), kDistanceResolution, 0);
}

// Rounds x, holds it in min..max, stores it and gives the status of x.
IMC_SET_STATUS Store(double x, double resolution, double min, double max,
                     void (*set)(IMC_SETUP_INDEX, double)) {
  // The status is judged on x before rounding. With a maximum of 3e9 and a resolution of 10,
  // 3000000004 is stored as 3000000000, yet its status is that of a value above the maximum.
  // Clamping after rounding keeps the stored value within limits even if rounding steps over one.
  const IMC_SET_STATUS status = imc_LimitStatus(x, min, max);
  set(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(x, resolution, 0), min, max));
  return status;
}

// Leaves a held peak alone, which IMC_msSetMarker1ToPeak relies on. In frequency and time the
// limits are fixed and do not follow the sweep, unlike those of marker 2.
IMC_SET_STATUS SetMarker1Position(double x) {
  if (IsDistanceMode()) {
    return Store(x, kDistanceResolution, 0.0, MaxDistance(), imc_SetMarker1Distance);
  }
  if (IMC_msIsZeroSpan() != 0) {
    return Store(x, kTimeResolution, 0.0, kMaxMarkerTime, imc_SetMarker1Time);
  }
  return Store(x, kFreqResolution, 0.0, kMaxMarkerFreq, imc_SetMarker1Freq);
}

}  // namespace

// A position set by hand replaces a peak marker 1 still waits for.
IMC_SET_STATUS IMC_msSetMarker1Position(double x) {
  imc_markDropHeldPeak();
  return SetMarker1Position(x);
}

// Marker 2 is held within the range being swept, so the same x can give another result after the
// start, stop, delay or sweep time has changed.
IMC_SET_STATUS IMC_msSetMarker2Position(double x) {
  if (IsDistanceMode()) {
    return Store(x, kDistanceResolution, 0.0, MaxDistance(), imc_SetMarker2Distance);
  }
  if (IMC_msIsZeroSpan() != 0) {
    // The sweep's time axis, within the marker times a setup holds (as
    // marker 1's): a sweep longer than that ends the marker before its end.
    const double delay = IMC_RoundUp(imc_GetTriggerDelay(IMC_SETUP_MEASURE), kTimeResolution, 0);
    // A delay of 0.5 with a sweep time of 20 ends at 20.5; with a sweep time of 250 the end would
    // be 250.5 and is cut to 200.
    const double end = std::min(
        IMC_RoundDown(delay + imc_GetSweepTime(IMC_SETUP_MEASURE), kTimeResolution, 0),
        kMaxMarkerTime);
    return Store(x, kTimeResolution, delay, end, imc_SetMarker2Time);
  }
  // Rounding inwards keeps both limits on the grid and inside the sweep: a start of 1000003 gives
  // 1000010, and a stop of 2000007 gives 2000000.
  const double start = IMC_RoundUp(imc_GetStartFreq(IMC_SETUP_MEASURE), kFreqResolution, 0);
  const double stop = IMC_RoundDown(imc_GetStopFreq(IMC_SETUP_MEASURE), kFreqResolution, 0);
  return Store(x, kFreqResolution, start, stop, imc_SetMarker2Freq);
}

// The middle of the axis: half the cable, the trigger delay plus half the sweep time (delay 1 and
// sweep 4 give 3), or the centre of start and stop.
double IMC_msGetDefaultMarker1Position() {
  if (IsDistanceMode()) return imc_GetCableLength(IMC_SETUP_MEASURE) / 2.0;
  if (IMC_msIsZeroSpan() != 0) {
    return imc_GetTriggerDelay(IMC_SETUP_MEASURE) + imc_GetSweepTime(IMC_SETUP_MEASURE) / 2.0;
  }
  return (imc_GetStartFreq(IMC_SETUP_MEASURE) + imc_GetStopFreq(IMC_SETUP_MEASURE)) / 2.0;
}

// Four fifths along the axis, clear of marker 1 in the middle: a start of 100 MHz with a span of
// 100 MHz gives 180 MHz. On the distance axis it is the start of the cable.
double IMC_msGetDefaultMarker2Position() {
  if (IsDistanceMode()) return 0.0;
  if (IMC_msIsZeroSpan() != 0) {
    return imc_GetTriggerDelay(IMC_SETUP_MEASURE) + 0.8 * imc_GetSweepTime(IMC_SETUP_MEASURE);
  }
  return imc_GetStartFreq(IMC_SETUP_MEASURE) + 0.8 * IMC_msGetSpan();
}

// With no complete sweep of the settings yet, marker 1 waits at its
// default position and goes to the peak when that sweep ends, as it would
// had the search come then.
IMC_SET_STATUS IMC_msSetMarker1ToPeak() {
  double peak = MBB_smrkGetPeakFreq();
  // A hold from an earlier search must end even if a peak was found now, or the end of a sweep
  // would move the marker again later.
  imc_markDropHeldPeak();
  // The hold is refused when a sweep has ended since the first read, so the peak is read a second
  // time instead of waiting.
  if (peak < 0.0 && !imc_markHoldPeak()) peak = MBB_smrkGetPeakFreq();
  // Uses the inner setter because IMC_msSetMarker1Position would drop the hold just made.
  return SetMarker1Position(peak < 0.0 ? IMC_msGetDefaultMarker1Position() : peak);
}

// Goes through the public setter, so a peak still held cannot move the marker away again.
IMC_SET_STATUS IMC_msSetMarker1ToNextPeak() {
  return IMC_msSetMarker1Position(MBB_smrkGetNextPeakFreq());
}

// Does not end a held peak; PlaceHeldPeak discards it if the marker is off when the sweep has
// ended.
IMC_SET_STATUS IMC_msSetMarker1IsActive(std::uint8_t flag) {
  imc_SetMarker1IsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

IMC_SET_STATUS IMC_msSetMarker2IsActive(std::uint8_t flag) {
  imc_SetMarker2IsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

// The precondition is checked on the live setup that is written: the
// focus setup may be a recalled dataset's.
IMC_SET_STATUS IMC_msSetMarker2ToNextPeak() {
  IDB_ASSERT_MSG(imc_GetMarker1IsActive(IMC_SETUP_MEASURE) != 0 &&
                     imc_GetMarker2IsActive(IMC_SETUP_MEASURE) != 0,
                 "%s", "( IMC_fcGetMarker1IsActive() ) && (IMC_fcGetMarker2IsActive () )");
  // The distance axis uses no peak search here: marker 2 goes to the start of the cable.
  if (IsDistanceMode()) return IMC_msSetMarker2Position(0.0);
  const double peak = MBB_smrkGetNextPeakFreq();
  return IMC_msSetMarker2Position(peak < 0.0 ? IMC_msGetDefaultMarker2Position() : peak);
}

// The mode is not stored but derived from two flags that exclude each other; with neither set it
// is the normal mode.
std::int32_t IMC_msGetMarkerMode() {
  const std::uint8_t noise = imc_GetNoiseIsActive(IMC_SETUP_MEASURE);
  const std::uint8_t count = imc_GetFreqCountIsActive(IMC_SETUP_MEASURE);
  IDB_ASSERT_MSG(!(noise && count), "!(NoiseIsActive && FreqCountIsActive)");
  if (count) return MARKER_MODE_FREQ_COUNT;
  return noise ? MARKER_MODE_NOISE : MARKER_MODE_NORMAL;
}

IMC_SET_STATUS IMC_msSetMarkerMode(std::int32_t mode) {
  // The range test relies on normal being the lowest mode value and frequency count the highest.
  // An unknown mode changes nothing but still returns IMC_SET_OK.
  if (mode < MARKER_MODE_NORMAL || mode > MARKER_MODE_FREQ_COUNT) {
    IDB_ASSERT_MSG(false, "FALSE");
    return IMC_SET_OK;
  }
  const std::uint8_t noise = mode == MARKER_MODE_NOISE ? 1 : 0;
  const std::uint8_t count = mode == MARKER_MODE_FREQ_COUNT ? 1 : 0;
  // Each flag is written only if it differs, so choosing the current mode again leaves the setup
  // untouched.
  if (imc_GetNoiseIsActive(IMC_SETUP_MEASURE) != noise) {
    imc_SetNoiseIsActive(IMC_SETUP_MEASURE, noise);
  }
  if (imc_GetFreqCountIsActive(IMC_SETUP_MEASURE) != count) {
    imc_SetFreqCountIsActive(IMC_SETUP_MEASURE, count);
  }
  return IMC_SET_OK;
}

double IMC_fcGetDemodTime() { return imc_GetDemodTime(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetDemodTime(double seconds) {
  constexpr double kMin = 0.1;
  constexpr double kMax = 500.0;
  // Rounded first, then clamped, while the status below looks at the raw value: 0.0996 is stored
  // as 0.1 but judged as below the minimum.
  imc_SetDemodTime(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(seconds, 0.001, 3), kMin, kMax));
  return imc_LimitStatus(seconds, kMin, kMax);
}

std::uint8_t IMC_fcGetVolume() { return imc_GetVolume(IMC_SETUP_FOCUS); }

// The signed parameter lets a step below zero arrive as such: -2 stores 0 and reports the minimum,
// 120 stores 100 and reports the maximum.
IMC_SET_STATUS IMC_msSetVolume(std::int8_t percent) {
  if (percent < 0) {
    imc_SetVolume(IMC_SETUP_MEASURE, 0);
    return IMC_SET_MIN_REACHED;
  }
  if (percent > 100) {
    imc_SetVolume(IMC_SETUP_MEASURE, 100);
    return IMC_SET_MAX_REACHED;
  }
  imc_SetVolume(IMC_SETUP_MEASURE, static_cast<std::uint8_t>(percent));
  return IMC_SET_OK;
}

std::int32_t IMC_fcGetDemodType() { return imc_GetDemodType(IMC_SETUP_FOCUS); }

// The type also decides the on/off flag, so the two stay in step: DEMOD_OFF clears it, and any
// other type switches demodulation on.
IMC_SET_STATUS IMC_msSetDemodType(std::int32_t type) {
  imc_SetDemodType(IMC_SETUP_MEASURE, type);
  imc_SetDemodIsActive(IMC_SETUP_MEASURE, type != DEMOD_OFF ? 1 : 0);
  return IMC_SET_OK;
}

// imc_dtf_services.cpp - the distance-to-fault setting services: cable
// model and length with the span they fix, the measurement mode and the
// threshold line.
#include <cmath>
#include <cstring>

#include "imc_dtf.h"
#include "imc_dtf_local.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_presets_local.h"
#include "imc_settings_local.h"
#include "imc_type_rules.h"
#include "imc_util.h"
#include "lib_unit.h"
#include "mbb_dtf.h"

namespace {

constexpr double kMinLengthCenter = 1.505e9;
constexpr double kMaxLengthCenter = 2.999995e9;
constexpr double kShortestLength = 3.0;
constexpr double kLongestLength = 1000.0;
constexpr double kMaxSpan = IMC_FREQ_MAX - IMC_DTF_FREQ_MIN;
constexpr std::int32_t kRangeLinear = 3;

}  // namespace

// A model whose velocity the measurement cannot serve (none the file check
// or the remote upload lets in) stands back for the ideal cable, as a
// missing one does; the block gets the same cable from here.
const DTF_CABLE_SPEC* imc_GetLiveCableSpec() {
  const char* pName = imc_GetCableModel(IMC_SETUP_MEASURE);
  if (std::strcmp(pName, IMC_GetNoCableModelName()) != 0) {
    const IMC_CABLE_HANDLE hCable = IMC_FindCable(pName);
    if (hCable != IMC_INVALID_CABLE_HANDLE &&
        IMC_IsCableVelocityValid(IMC_GetCableSpec(hCable)->velocity)) {
      return IMC_GetCableSpec(hCable);
    }
  }
  return IMC_GetIdealCableSpec();
}

void IMC_fcGetCableModel(char* pCableModel, std::size_t capacity) {
  IDB_ASSERT_MSG(pCableModel != nullptr, "%s", "pCableModel != NULL");
  if (capacity == 0) return;
  // The field may arrive without its terminator: at most its 15 characters.
  const char* pName = imc_GetCableModel(IMC_SETUP_FOCUS);
  const std::size_t length = strnlen(pName, APL_CABLE_MODEL_CHAR_NR);
  const std::size_t n = length < capacity - 1 ? length : capacity - 1;
  std::memcpy(pCableModel, pName, n);
  pCableModel[n] = '\0';
}

double IMC_fcGetCableLength() { return imc_GetCableLength(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetCableLength(double metres) {
  const DTF_CABLE_SPEC* pCable = imc_GetLiveCableSpec();
  double shortest = IMC_RoundUp(MBB_dtfQueryMinLength(kMinLengthCenter, pCable), 1.0, 0);
  if (shortest < kShortestLength) shortest = kShortestLength;
  double longest = IMC_RoundDown(MBB_dtfQueryMinLength(kMaxLengthCenter, pCable), 1.0, 0);
  if (longest > kLongestLength) longest = kLongestLength;
  IMC_SET_STATUS status = imc_LimitStatus(metres, shortest, longest);
  const double length = imc_Clamp(IMC_Round(metres, 1.0, 0), shortest, longest);
  // A calibration step sweeps a window of its own; the step gives the
  // user's window back with the span of this length.
  if (imc_dtfStepHoldsWindow()) {
    imc_SetCableLength(IMC_SETUP_MEASURE, length);
    return status;
  }

  // For every accepted velocity the limits above keep the span between
  // 10 kHz and 2.99 GHz; it is kept to what the window above 10 MHz can
  // hold all the same, rather than stopping on a setting.
  const double span =
      imc_Clamp(IMC_Round(MBB_dtfQuerySpan(length, pCable), 20.0, 0), IMC_SPAN_MIN, kMaxSpan);
  const bool centerMoved = imc_SetSpanAroundCenter(span, IMC_DTF_FREQ_MIN);
  imc_SetCableLength(IMC_SETUP_MEASURE, length);
  if (status == IMC_SET_OK && centerMoved) status = IMC_SET_CENTER_CHANGED;
  IDB_ASSERT_MSG(std::fabs(MBB_dtfQuerySpan(length, pCable) -
                           (imc_GetStopFreq(IMC_SETUP_MEASURE) -
                            imc_GetStartFreq(IMC_SETUP_MEASURE))) <= 10.0,
                 "%s",
                 "fabs( MBB_dtfQuerySpan( CableLength, pCable) - ( imc_GetStopFreq( "
                 "IMC_SETUP_MEASURE) - imc_GetStartFreq( IMC_SETUP_MEASURE))) <= 10.0");
  return status;
}

std::int32_t IMC_msGetDtfMeasMode() { return imc_GetDtfMeasMode(IMC_SETUP_MEASURE); }

IMC_SET_STATUS IMC_msSetDtfMeasMode(std::int32_t mode) {
  // Only the distance to fault has the modes: a list of its menu still
  // open after a PC changed the type must not put the mode's unit and
  // range on another type's setup.
  if (imc_GetMeasurementType(IMC_SETUP_MEASURE) != MEASUREMENT_DTF) return IMC_SET_OK;
  const std::int32_t old = imc_GetDtfMeasMode(IMC_SETUP_MEASURE);
  if (mode != MEAS_MODE_DTF && mode != MEAS_MODE_REFLECTION && mode != MEAS_MODE_SPECTRUM) {
    IDB_ASSERT_MSG(false, "FALSE");
    imc_SetDtfMeasMode(IMC_SETUP_MEASURE, mode);
    return IMC_SET_OK;
  }
  if (old == MEAS_MODE_DTF && mode != MEAS_MODE_DTF) imc_SaveDtfCenter();
  if (old != MEAS_MODE_DTF && mode == MEAS_MODE_DTF) imc_RestoreDtfCenter();
  const IMC_TYPE_RULE& rule = IMC_GetTypeRule(MEASUREMENT_DTF, mode);
  IMC_msSetUnit(rule.unitFallback);
  IMC_msSetRange(rule.rangeFallback);
  IMC_msSetShowMemoryIsActive(0);
  IMC_msSetMarker1IsActive(0);
  IMC_msSetMarker2IsActive(0);
  IMC_msSetMarkerMode(MARKER_MODE_NORMAL);
  IMC_msSetDemodType(DEMOD_OFF);
  imc_SetDtfMeasMode(IMC_SETUP_MEASURE, mode);
  return IMC_SET_OK;
}

double IMC_fcGetDtfThreshold() { return imc_GetDtfThreshold(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetDtfThreshold(double value) {
  // Only the distance to fault holds a threshold, and its VSWR ranges have
  // no dB below the reference: the threshold's entry box still open after
  // a PC changed the type or the range keeps the threshold as it is.
  double min = 0.0;
  double max = 100.0;
  if (imc_GetMeasurementType(IMC_SETUP_MEASURE) != MEASUREMENT_DTF ||
      !IMC_GetDtfThresholdLimits(imc_GetRange(IMC_SETUP_MEASURE), IMC_msGetRefLevel(), &min,
                                 &max)) {
    return IMC_SET_OK;
  }
  const IMC_SET_STATUS status = imc_LimitStatus(value, min, max);
  imc_SetDtfThreshold(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(value, 1.0, 0), min, max));
  return status;
}

IMC_SET_STATUS IMC_msResetDtfThreshold() {
  const double r = IMC_Round(IMC_msGetRefLevel(), 1.0, 0);
  double threshold = 0.0;
  const std::int32_t range = imc_GetRange(IMC_SETUP_MEASURE);
  switch (range) {
    case 0:
      threshold = r - 50.0;
      break;
    case 1:
      threshold = r - 25.0;
      break;
    case 2:
      threshold = r - 10.0;
      break;
    case kRangeLinear:
      threshold = 50.0;
      break;
    default:
      IDB_ASSERT_MSG(range > 7, "Invalid range");
      break;
  }
  return IMC_msSetDtfThreshold(threshold);
}

std::uint8_t IMC_fcGetDtfThresholdIsVisible() {
  return imc_GetDtfThresholdIsVisible(IMC_SETUP_FOCUS);
}

IMC_SET_STATUS IMC_msSetDtfThresholdVisible(std::uint8_t flag) {
  imc_SetDtfThresholdIsVisible(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

void imc_ConvertDtfThreshold(std::int32_t oldRange, std::int32_t newRange) {
  if (imc_GetMeasurementType(IMC_SETUP_MEASURE) != MEASUREMENT_DTF) return;
  if ((oldRange == kRangeLinear) == (newRange == kRangeLinear)) return;
  if (newRange == 5 || newRange == 6) return;
  // A linear range outside the distance to fault converts no threshold: the
  // one held from there, below 0 or above 100, is no percentage. It stays,
  // and the distance to fault's coupling holds it within the display.
  const double threshold = imc_GetDtfThreshold(IMC_SETUP_MEASURE);
  if (oldRange == kRangeLinear && (threshold < 0.0 || threshold > 100.0)) return;
  IMC_msSetDtfThreshold(LIB_ConvertPercentLevel(threshold, IMC_msGetRefLevel(), oldRange));
}

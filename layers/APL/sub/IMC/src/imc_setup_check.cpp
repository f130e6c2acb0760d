// imc_setup_check.cpp - whether a setup record from outside is one the
// instrument can run: the ranges of the setters, and with the rules of the
// types (imc_type_rules.h) the combinations the measurement modes rely on.
#include <cmath>
#include <cstring>

#include "apl_util.h"
#include "imc_local.h"
#include "imc_setup.h"
#include "imc_type_rules.h"
#include "isc.h"

namespace {

constexpr double kMaxFreq = 3000000000.0;
constexpr double kMinSpan = 10000.0;
// The threshold follows the reference level in the unit shown (with the
// offset): every unit's limits lie within this.
constexpr double kMaxThreshold = 300.0;

bool imc_InRange(std::int32_t value, std::int32_t min, std::int32_t max) {
  return value >= min && value <= max;
}

bool imc_IsFlag(std::uint8_t flag) { return flag <= 1; }

// Finite and within [min, max], compared with the setters' tolerance.
bool imc_Within(double value, double min, double max) {
  return std::isfinite(value) && APL_F64_IsGreaterOrEqual(value, min) &&
         APL_F64_IsSmallerOrEqual(value, max);
}

// A marker value: negative means not placed yet.
bool imc_IsMarkerValue(double value, double max) {
  return std::isfinite(value) && (value < 0.0 || APL_F64_IsSmallerOrEqual(value, max));
}

bool imc_AreEnumerationsInRange(const IMC_SETUP& s) {
  return imc_InRange(s.MeasurementType, MEASUREMENT_NON, MEASUREMENT_DTF) &&
         imc_InRange(s.ChpStandard, CHP_STANDARD_USER, CHP_STANDARD_CDMA2000) &&
         imc_InRange(s.TdmaStandard, TDMA_STANDARD_USER, TDMA_STANDARD_GSM) &&
         imc_InRange(s.FreqStepSizeMode, 0, 1) &&
         (s.SweepMode == SWEEP_MODE_SINGLE || s.SweepMode == SWEEP_MODE_CONT) &&
         imc_InRange(s.InstrumentMode, 0, IMC_NR_OF_INSTRUMENT_MODES - 1) &&
         imc_InRange(s.TriggerMode, TRIGGER_FREE_RUN, TRIGGER_EXTERN_FALL) &&
         imc_InRange(s.RbwIndex, 0, IMC_NR_OF_RBW - 1) &&
         imc_InRange(s.VbwIndex, 0, IMC_NR_OF_VBW - 1) &&
         imc_InRange(s.Range, 0, IMC_NR_OF_RANGES - 1) && imc_InRange(s.Unit, 0, 7) &&
         imc_InRange(s.RfInput, 0, 1) &&
         imc_InRange(s.TraceMode, TRACE_MODE_CLEAR_WRITE, TRACE_MODE_MAX_HOLD) &&
         imc_InRange(s.Detector, DETECTOR_RMS, DETECTOR_MAX_PEAK) &&
         imc_InRange(s.DemodType, DEMOD_FM, DEMOD_OFF) &&
         imc_InRange(s.TransmissionCalState, CAL_STATE_VALID, CAL_STATE_NONE) &&
         imc_InRange(s.ReflectionCalState, CAL_STATE_VALID, CAL_STATE_NONE) &&
         imc_InRange(s.DtfMeasMode, MEAS_MODE_DTF, MEAS_MODE_SPECTRUM) &&
         imc_InRange(s.DtfCalState, CAL_STATE_VALID, CAL_STATE_NONE) &&
         (s.PowerUnit == 0 || s.PowerUnit == 4 || s.PowerUnit == 5) &&  // dBm, W, dB
         imc_InRange(s.PowerMeasTime, POWER_MEAS_TIME_SHORT, POWER_MEAS_TIME_LONG) &&
         (s.IndicatorFlags & ~IMC_FLAGS_USED) == 0;
}

bool imc_AreFlagsValid(const IMC_SETUP& s) {
  return imc_IsFlag(s.AutoSweepTimeIsActive) && imc_IsFlag(s.AutoRbwIsActive) &&
         imc_IsFlag(s.AutoVbwIsActive) && imc_IsFlag(s.ShowMemoryIsActive) &&
         imc_IsFlag(s.Marker1IsActive) && imc_IsFlag(s.Marker2IsActive) &&
         imc_IsFlag(s.NoiseIsActive) && imc_IsFlag(s.FreqCountIsActive) &&
         imc_IsFlag(s.DemodIsActive) && imc_IsFlag(s.ChpDisplayIsActive) &&
         imc_IsFlag(s.TdmaDisplayIsActive) && imc_IsFlag(s.DtfThresholdIsVisible);
}

bool imc_AreFrequenciesValid(const IMC_SETUP& s) {
  if (!imc_Within(s.StartFreq, 0.0, kMaxFreq) || !imc_Within(s.StopFreq, 0.0, kMaxFreq)) {
    return false;
  }
  const double span = s.StopFreq - s.StartFreq;
  return APL_F64_IsSmallerOrEqual(s.StartFreq, s.StopFreq) &&
         (APL_F64_IsEqual(span, 0.0) || APL_F64_IsGreaterOrEqual(span, kMinSpan)) &&
         imc_Within(s.FreqStepSize, 0.0, kMaxFreq);
}

bool imc_AreNumbersValid(const IMC_SETUP& s) {
  return imc_Within(s.SweepTime, 0.0001, 1000.0) && s.SweepTime > 0.0 && s.TriggerLevel <= 100 &&
         imc_Within(s.TriggerDelay, 0.0, 100.0) && s.TriggerDelay >= 0.0 &&
         imc_Within(s.RefLevelDbm, IMC_REF_LEVEL_DEFAULT_MIN, IMC_REF_LEVEL_DEFAULT_MAX) &&
         imc_Within(s.RefOffset, -100.0, 100.0) && imc_IsMarkerValue(s.Marker1Freq, kMaxFreq) &&
         imc_IsMarkerValue(s.Marker2Freq, kMaxFreq) && imc_IsMarkerValue(s.Marker1Time, 200.0) &&
         imc_IsMarkerValue(s.Marker2Time, 200.0) && imc_IsMarkerValue(s.Marker1Distance, 1000.0) &&
         imc_IsMarkerValue(s.Marker2Distance, 1000.0) && imc_Within(s.DemodTime, 0.1, 500.0) &&
         s.Volume <= 100 && imc_Within(s.ChannelBandwidth, 0.0, kMaxFreq) &&
         s.ChannelBandwidth > 0.0 && imc_Within(s.TdmaMeasTime, 0.0, 1000.0) &&
         s.TdmaMeasTime > 0.0 && imc_Within(s.CableLength, 3.0, 1000.0) &&
         imc_Within(s.DtfThreshold, -kMaxThreshold, kMaxThreshold) &&
         imc_Within(s.PowerSensorFreq, 10.0, 7000000000.0) &&
         imc_Within(s.PowerReference, -100.0, 100.0) && imc_Within(s.PowerOffset, -100.0, 100.0);
}

bool imc_IsSound(const IMC_SETUP& s) {
  return std::memchr(s.CableModel, '\0', sizeof(s.CableModel)) != NULL &&
         imc_AreEnumerationsInRange(s) && imc_AreFlagsValid(s) && imc_AreFrequenciesValid(s) &&
         imc_AreNumbersValid(s);
}

// Sound, its level one that some view offers, its marker modes consistent,
// its marker positions placed or not placed, its channel bandwidth one of
// a window and, where the view stays what it is, its level one the view offers.
bool imc_Check(const IMC_SETUP* pSetup, bool viewKept) {
  if (pSetup == NULL) return false;
  const IMC_SETUP& s = *pSetup;
  return imc_IsSound(s) && IMC_IsLevelOfSomeType(s.Unit, s.Range) &&
         IMC_AreMarkerModesConsistent(s) && IMC_AreMarkerPositionsPlaced(s) &&
         IMC_IsChannelBandwidthOfAWindow(s.ChannelBandwidth) &&
         (!viewKept || IMC_RuleAllowsLevel(IMC_GetSetupRule(s), s.Unit, s.Range));
}

// No measurement (type 0) is the switched-off instrument's: only the
// instrument's own switching off chooses it, never a PC's setup.
bool imc_IsTypeAPcMayChoose(std::int32_t type, std::int32_t liveType) {
  return type == liveType || type != MEASUREMENT_NON;
}

}  // namespace

bool IMC_IsSetupSound(const IMC_SETUP* pSetup) { return pSetup != NULL && imc_IsSound(*pSetup); }

bool IMC_CheckSetup(const IMC_SETUP* pSetup) { return imc_Check(pSetup, true); }

bool IMC_CheckLiveSetup(const IMC_SETUP* pSetup) {
  if (pSetup == NULL) return false;
  const std::int32_t liveType = imc_GetMeasurementType(IMC_SETUP_MEASURE);
  const bool typeKept = pSetup->MeasurementType == liveType;
  if (!imc_IsTypeAPcMayChoose(pSetup->MeasurementType, liveType)) return false;
  if (typeKept && pSetup->MeasurementType == MEASUREMENT_DTF &&
      pSetup->DtfMeasMode == MEAS_MODE_REFLECTION && ISC_IsReflectionAllowed() == 0) {
    return false;
  }
  // A new type or distance-to-fault mode sets its own unit and range.
  const bool viewKept =
      typeKept && (liveType != MEASUREMENT_DTF ||
                   pSetup->DtfMeasMode == imc_GetDtfMeasMode(IMC_SETUP_MEASURE));
  return imc_Check(pSetup, viewKept);
}

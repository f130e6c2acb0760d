// imc_type_rules.cpp - the table of what each view of the measurement
// allows (imc_type_rules.h), the checks of a setup against it and the
// bringing of a setup into it.
#include "imc_type_rules.h"

#include <algorithm>
#include <array>

#include "apl_util.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_settings.h"
#include "imc_settings_local.h"
#include "imc_util.h"
#include "lib_unit.h"
#include "mbb.h"

namespace {

constexpr std::uint8_t Bit(std::int32_t i) { return static_cast<std::uint8_t>(1u << i); }
constexpr std::uint16_t ModeBit(std::int32_t m) { return static_cast<std::uint16_t>(1u << m); }

constexpr std::int32_t kRange10Db = 0;
constexpr std::int32_t kRange5Db = 1;
constexpr std::int32_t kRange2Db = 2;
constexpr std::int32_t kRangeLinear = 3;
constexpr std::int32_t kRangeVswrLow = 5;
constexpr std::int32_t kRangeVswrHigh = 6;

// The amplitude screen's units: dBm, dBmV, dBuV, V and W where the level is
// a reference level; dB alone where it is a reference (the tracking
// generator, the distance and reflection displays).
constexpr std::uint8_t kLevelUnits =
    Bit(UNIT_DBM) | Bit(UNIT_DBMV) | Bit(UNIT_DBUV) | Bit(UNIT_V) | Bit(UNIT_W);
constexpr std::uint8_t kDbUnit = Bit(UNIT_DB);
// Its ranges: 10, 5, 2 dB per division and linear everywhere; the VSWR
// ranges only where a reflection is measured.
constexpr std::uint8_t kLevelRanges =
    Bit(kRange10Db) | Bit(kRange5Db) | Bit(kRange2Db) | Bit(kRangeLinear);
constexpr std::uint8_t kReflectionRanges = kLevelRanges | Bit(kRangeVswrLow) | Bit(kRangeVswrHigh);

constexpr double kNoMinStart = 0.0;

// The displays a view's sweep runs in. The sweep's x axis follows the
// instrument mode (a distance axis in the distance modes), so a type
// outside the distance display never holds one of them.
constexpr std::uint16_t kAnalyserOnly = ModeBit(MBB_MODE_ANALYSER);
constexpr std::uint16_t kCalibratedOrNot = ModeBit(MBB_MODE_ANALYSER) | ModeBit(MBB_MODE_NORMALIZED);
constexpr std::uint16_t kDistanceModes =
    ModeBit(MBB_MODE_DTF) | ModeBit(MBB_MODE_DTF_NO_REFERENCE);
constexpr std::uint16_t kAnyDisplay = kCalibratedOrNot | kDistanceModes;

// The spectrum's, which channel power, TDMA power and the distance to
// fault's spectrum display share but for their marker functions, zero span
// and the threshold.
constexpr IMC_TYPE_RULE kSpectrum{kLevelUnits, kLevelRanges, UNIT_DBM, kRange10Db, true,
                                  true,        true,         DETECTOR_SAMPLE, false,
                                  kNoMinStart, true, kAnalyserOnly, MBB_MODE_ANALYSER};
// The power sensor reads none of the level, marker or window fields: it
// keeps what the type before it set, whichever that was. No measurement
// (the instrument switched off) keeps the same.
constexpr IMC_TYPE_RULE kAnyType{kLevelUnits | kDbUnit, kReflectionRanges, UNIT_DBM, kRange10Db,
                                 true, true, true, DETECTOR_SAMPLE, false, kNoMinStart, true,
                                 kAnyDisplay, MBB_MODE_ANALYSER};
constexpr IMC_TYPE_RULE kTracking{kDbUnit, kReflectionRanges, UNIT_DB, kRange5Db, true,
                                  false,   true,              DETECTOR_SAMPLE, false,
                                  kNoMinStart, true, kCalibratedOrNot, MBB_MODE_ANALYSER};
// Channel power measures in a window of its channel; TDMA power in zero
// span (its adaptation sets it) or a span. Neither shows markers.
constexpr IMC_TYPE_RULE kChannelPower{kLevelUnits, kLevelRanges, UNIT_DBM, kRange10Db, false,
                                      false,       true,         DETECTOR_SAMPLE, false,
                                      kNoMinStart, false, kAnalyserOnly, MBB_MODE_ANALYSER};
constexpr IMC_TYPE_RULE kTdmaPower{kLevelUnits, kLevelRanges, UNIT_DBM, kRange10Db, false,
                                   false,       true,         DETECTOR_SAMPLE, false,
                                   kNoMinStart, true, kAnalyserOnly, MBB_MODE_ANALYSER};
// The distance to fault sweeps above 10 MHz, never in zero span, without
// the marker modes; its distance display in dB without auto peak and with
// the threshold held in the display.
constexpr IMC_TYPE_RULE kDistance{kDbUnit, kLevelRanges, UNIT_DB, kRange5Db, true,
                                  false,   false,        DETECTOR_SAMPLE, true,
                                  IMC_DTF_FREQ_MIN, false, kDistanceModes, MBB_MODE_DTF_NO_REFERENCE};
constexpr IMC_TYPE_RULE kReflection{kDbUnit, kReflectionRanges, UNIT_DB, kRange5Db, true,
                                    false,   true,              DETECTOR_SAMPLE, false,
                                    IMC_DTF_FREQ_MIN, false, kCalibratedOrNot, MBB_MODE_ANALYSER};
constexpr IMC_TYPE_RULE kDtfSpectrum{kLevelUnits, kLevelRanges, UNIT_DBM, kRange10Db, true,
                                     false,       true,         DETECTOR_SAMPLE, false,
                                     IMC_DTF_FREQ_MIN, false, kAnalyserOnly, MBB_MODE_ANALYSER};

constexpr std::array<const IMC_TYPE_RULE*, MEASUREMENT_MAX> kTypeRules = {
    &kAnyType, &kSpectrum, &kTracking, &kAnyType, &kChannelPower, &kTdmaPower, &kDistance};

// Channel power's window is 1.2 channel bandwidths; its setter stores the
// bandwidth of the window it set, to 10 Hz.
constexpr double kChannelWindowFactor = 1.2;
double imc_MinChannelBandwidth() { return IMC_Round(IMC_SPAN_MIN / kChannelWindowFactor, 10.0, 0); }
double imc_MaxChannelBandwidth() { return IMC_Round(IMC_SPAN_MAX / kChannelWindowFactor, 10.0, 0); }

bool imc_Has(std::uint8_t mask, std::int32_t i) { return i >= 0 && i < 8 && (mask & Bit(i)) != 0; }

bool imc_HasMode(const IMC_TYPE_RULE& rule, std::int32_t mode) {
  return mode >= 0 && mode < 16 && (rule.instrumentModes & ModeBit(mode)) != 0;
}

bool imc_IsVswrRange(std::int32_t range) {
  return range == kRangeVswrLow || range == kRangeVswrHigh;
}

// The display's dB below the reference by range; 0 for one without.
double imc_DisplaySpanDb(std::int32_t range) {
  switch (range) {
    case kRange10Db: return 100.0;
    case kRange5Db: return 50.0;
    case kRange2Db: return 20.0;
    default: return 0.0;
  }
}

// A window of `span` around the centre of the record's, within 0 Hz (or
// `min`) and the highest frequency.
void imc_SetWindowAround(IMC_SETUP& s, double span, double min) {
  const double center = (s.StartFreq + s.StopFreq) / 2.0;
  s.StartFreq = std::max(center - span / 2.0, min);
  s.StopFreq = std::min(s.StartFreq + span, IMC_FREQ_MAX);
  s.StartFreq = std::max(s.StopFreq - span, min);
}

void imc_BringWindow(IMC_SETUP& s, const IMC_TYPE_RULE& rule) {
  if (s.StartFreq < rule.minStartFreq) {
    const double span = std::max(s.StopFreq - s.StartFreq, IMC_SPAN_MIN);
    s.StartFreq = rule.minStartFreq;
    s.StopFreq = std::min(s.StartFreq + span, IMC_FREQ_MAX);
  }
  if (!rule.zeroSpan && APL_F64_IsEqual(s.StopFreq, s.StartFreq)) {
    const double span = s.MeasurementType == MEASUREMENT_CHP
                            ? std::clamp(kChannelWindowFactor * s.ChannelBandwidth, IMC_SPAN_MIN,
                                         IMC_SPAN_MAX)
                            : IMC_SPAN_MIN;
    imc_SetWindowAround(s, span, rule.minStartFreq);
  }
}

bool imc_IsWindowOfRule(const IMC_SETUP& s, const IMC_TYPE_RULE& rule) {
  return APL_F64_IsGreaterOrEqual(s.StartFreq, rule.minStartFreq) &&
         (rule.zeroSpan || !APL_F64_IsEqual(s.StopFreq, s.StartFreq));
}

// The threshold's limits in the setup's view; false when it has none.
// The block reads it as a percentage in the linear range, in every
// display; otherwise as a level in dB, which the conditioner takes within
// what the distance display's widest range holds below the reference
// level's limits. The distance display holds it within the display.
bool imc_ThresholdLimitsOf(const IMC_SETUP& s, const IMC_TYPE_RULE& rule, double* pMin,
                           double* pMax) {
  if (s.MeasurementType != MEASUREMENT_DTF) return false;
  if (s.Range == kRangeLinear || rule.thresholdInDisplay) {
    return IMC_GetDtfThresholdLimits(s.Range, IMC_GetShownRefLevel(s), pMin, pMax);
  }
  const auto inDb = [&s](double dbm) {
    return LIB_ConvertLevelUnit(dbm, UNIT_DBM, 0, 0.0, UNIT_DB,
                                static_cast<std::uint8_t>(s.RfInput), s.RefOffset);
  };
  *pMin = IMC_RoundUp(inDb(IMC_REF_LEVEL_DEFAULT_MIN) - imc_DisplaySpanDb(kRange10Db), 1.0, 0);
  *pMax = IMC_RoundDown(inDb(IMC_REF_LEVEL_DEFAULT_MAX), 1.0, 0);
  return true;
}

}  // namespace

const IMC_TYPE_RULE& IMC_GetTypeRule(std::int32_t type, std::int32_t dtfMeasMode) {
  if (type == MEASUREMENT_DTF) {
    if (dtfMeasMode == MEAS_MODE_REFLECTION) return kReflection;
    if (dtfMeasMode == MEAS_MODE_SPECTRUM) return kDtfSpectrum;
    return kDistance;
  }
  if (type < MEASUREMENT_NON || type >= MEASUREMENT_MAX) return kAnyType;
  return *kTypeRules[static_cast<std::size_t>(type)];
}

const IMC_TYPE_RULE& IMC_GetSetupRule(const IMC_SETUP& setup) {
  return IMC_GetTypeRule(setup.MeasurementType, setup.DtfMeasMode);
}

bool IMC_RuleAllowsLevel(const IMC_TYPE_RULE& rule, std::int32_t unit, std::int32_t range) {
  return imc_Has(rule.units, unit) && imc_Has(rule.ranges, range) &&
         (!imc_IsVswrRange(range) || unit == UNIT_DB);
}

bool IMC_IsLevelOfSomeType(std::int32_t unit, std::int32_t range) {
  return IMC_RuleAllowsLevel(kAnyType, unit, range);
}

// The counter works at marker 1 and excludes the noise marker and
// demodulation, as the panel's marker menu keeps them: the sweep has room
// for one stop at the marker (a count or a listening, not both) in its
// longest build (the full span on the fine segments).
bool IMC_AreMarkerModesConsistent(const IMC_SETUP& s) {
  return !(s.FreqCountIsActive != 0 && s.Marker1IsActive == 0) &&
         !(s.NoiseIsActive != 0 && s.FreqCountIsActive != 0) &&
         !(s.FreqCountIsActive != 0 && s.DemodIsActive != 0);
}

bool IMC_AreMarkerPositionsPlaced(const IMC_SETUP& s) {
  const auto placedOrNot = [](double value) {
    return value == IMC_MARKER_NOT_PLACED || value >= 0.0;
  };
  return placedOrNot(s.Marker1Freq) && placedOrNot(s.Marker2Freq) && placedOrNot(s.Marker1Time) &&
         placedOrNot(s.Marker2Time) && s.Marker1Distance >= 0.0 && s.Marker2Distance >= 0.0;
}

bool IMC_IsChannelBandwidthOfAWindow(double hz) {
  return APL_F64_IsGreaterOrEqual(hz, imc_MinChannelBandwidth()) &&
         APL_F64_IsSmallerOrEqual(hz, imc_MaxChannelBandwidth());
}

double IMC_ShownLevel(std::int32_t unit, double level, double min, double max) {
  if (unit == UNIT_V || unit == UNIT_W) {
    return imc_Clamp(IMC_Round(level, 0.0, 4), IMC_RoundUp(min, 0.0, 4), IMC_RoundDown(max, 0.0, 4));
  }
  if (unit <= UNIT_VSWR) level = IMC_RoundUp(level, 1.0, 0);
  return imc_Clamp(level, IMC_RoundUp(min, 0.1, 0), IMC_RoundDown(max, 0.1, 0));
}

double IMC_GetShownRefLevel(const IMC_SETUP& s) {
  const auto unit = static_cast<LIB_LEVEL_UNIT>(s.Unit);
  const auto input = static_cast<std::uint8_t>(s.RfInput);
  const auto inUnit = [&](double dbm) {
    return LIB_ConvertLevelUnit(dbm, UNIT_DBM, 0, 0.0, unit, input, s.RefOffset);
  };
  return IMC_ShownLevel(s.Unit, inUnit(s.RefLevelDbm), inUnit(IMC_REF_LEVEL_DEFAULT_MIN),
                        inUnit(IMC_REF_LEVEL_DEFAULT_MAX));
}

bool IMC_GetDtfThresholdLimits(std::int32_t range, double shownRefLevel, double* pMin,
                               double* pMax) {
  if (range == kRangeLinear) {
    *pMin = 0.0;
    *pMax = 100.0;
    return true;
  }
  const double span = imc_DisplaySpanDb(range);
  if (span == 0.0) return false;
  *pMax = IMC_RoundDown(shownRefLevel, 1.0, 0);
  *pMin = IMC_RoundUp(*pMax - span, 1.0, 0);
  return true;
}

bool IMC_IsSetupOfItsType(const IMC_SETUP* pSetup) {
  if (pSetup == nullptr) return false;
  const IMC_SETUP& s = *pSetup;
  const IMC_TYPE_RULE& rule = IMC_GetSetupRule(s);
  double min = 0.0;
  double max = 0.0;
  const bool thresholdHeld = imc_ThresholdLimitsOf(s, rule, &min, &max);
  return IMC_RuleAllowsLevel(rule, s.Unit, s.Range) && IMC_AreMarkerModesConsistent(s) &&
         IMC_AreMarkerPositionsPlaced(s) && IMC_IsChannelBandwidthOfAWindow(s.ChannelBandwidth) &&
         (rule.markers || (s.Marker1IsActive == 0 && s.Marker2IsActive == 0)) &&
         (rule.markerModes || (s.NoiseIsActive == 0 && s.FreqCountIsActive == 0 &&
                               s.DemodIsActive == 0 && s.DemodType == DEMOD_OFF)) &&
         (rule.autoPeak || s.Detector != DETECTOR_AUTO_PEAK) && imc_IsWindowOfRule(s, rule) &&
         imc_HasMode(rule, s.InstrumentMode) &&
         (!thresholdHeld || (APL_F64_IsGreaterOrEqual(s.DtfThreshold, min) &&
                             APL_F64_IsSmallerOrEqual(s.DtfThreshold, max)));
}

void IMC_BringSetupToItsType(IMC_SETUP* pSetup) {
  IDB_ASSERT(pSetup != nullptr);
  IMC_SETUP& s = *pSetup;
  const IMC_TYPE_RULE& rule = IMC_GetSetupRule(s);
  if (!imc_Has(rule.ranges, s.Range)) s.Range = rule.rangeFallback;
  if (!imc_Has(rule.units, s.Unit)) s.Unit = rule.unitFallback;
  // A VSWR range in a unit of its own view: the view's only one is dB.
  if (!IMC_RuleAllowsLevel(rule, s.Unit, s.Range)) s.Range = rule.rangeFallback;
  if (imc_IsVswrRange(s.Range)) s.RfInput = 0;
  if (!rule.markers) {
    s.Marker1IsActive = 0;
    s.Marker2IsActive = 0;
  }
  if (!rule.markerModes) {
    s.NoiseIsActive = 0;
    s.FreqCountIsActive = 0;
    s.DemodIsActive = 0;
    s.DemodType = DEMOD_OFF;
  }
  if (!IMC_AreMarkerModesConsistent(s)) s.FreqCountIsActive = 0;
  // By value: the packed record's doubles need not be aligned.
  const auto placedOrNot = [](double value) { return value < 0.0 ? IMC_MARKER_NOT_PLACED : value; };
  s.Marker1Freq = placedOrNot(s.Marker1Freq);
  s.Marker2Freq = placedOrNot(s.Marker2Freq);
  s.Marker1Time = placedOrNot(s.Marker1Time);
  s.Marker2Time = placedOrNot(s.Marker2Time);
  s.ChannelBandwidth =
      imc_Clamp(s.ChannelBandwidth, imc_MinChannelBandwidth(), imc_MaxChannelBandwidth());
  if (s.Marker1Distance < 0.0) s.Marker1Distance = 0.0;
  if (s.Marker2Distance < 0.0) s.Marker2Distance = 0.0;
  if (!rule.autoPeak && s.Detector == DETECTOR_AUTO_PEAK) s.Detector = rule.detectorFallback;
  if (!imc_HasMode(rule, s.InstrumentMode)) s.InstrumentMode = rule.instrumentModeFallback;
  imc_BringWindow(s, rule);
  double min = 0.0;
  double max = 0.0;
  if (imc_ThresholdLimitsOf(s, rule, &min, &max)) {
    s.DtfThreshold = imc_Clamp(IMC_Round(s.DtfThreshold, 1.0, 0), min, max);
  }
}

void imc_FitLiveLevelToItsType() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const IMC_TYPE_RULE& rule =
      IMC_GetTypeRule(imc_GetMeasurementType(st), imc_GetDtfMeasMode(st));
  if (!imc_Has(rule.ranges, imc_GetRange(st))) IMC_msSetRange(rule.rangeFallback);
  if (!imc_Has(rule.units, imc_GetUnit(st))) IMC_msSetUnit(rule.unitFallback);
  if (!rule.autoPeak && imc_GetDetector(st) == DETECTOR_AUTO_PEAK) {
    IMC_msSetDetector(rule.detectorFallback);
  }
}

void imc_HoldLiveDtfThreshold() {
  IMC_SETUP s{};
  IMC_GetMeasureSetup(&s);
  double min = 0.0;
  double max = 0.0;
  if (!imc_ThresholdLimitsOf(s, IMC_GetSetupRule(s), &min, &max)) return;
  const double threshold = s.DtfThreshold;
  if (APL_F64_IsGreaterOrEqual(threshold, min) && APL_F64_IsSmallerOrEqual(threshold, max)) return;
  imc_SetDtfThreshold(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(threshold, 1.0, 0), min, max));
}

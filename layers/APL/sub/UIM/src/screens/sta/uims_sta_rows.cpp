// uims_sta_rows.cpp - the row formatters of the status pages
// (uims_sta.h): the value text of each row type from the setup in focus,
// and the reports that refresh it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "apl_util.h"
#include "idb.h"
#include "imc.h"
#include "uim_format.h"
#include "uim_setup.h"
#include "uims_common.h"
#include "uims_sta.h"
#include "uir_symbols.h"

namespace {

// Stands in rows whose value does not apply in the present mode or unit, and in the cable row when
// the name is empty.
constexpr const char* kNoValue = "- - -";
// Limit in seconds, itself included, from which the sweep time is written as whole seconds instead
// of going through UIM_FormatValue.
constexpr double kWholeSecondsFrom = 1000.0;

// Writes the formatted text and returns its length; a text that would not
// fit is a programming error (the fields are sized for their rows).
std::size_t Put(char* p, std::size_t capacity, const char* pFormat, ...) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  va_list args;
  va_start(args, pFormat);
  const int length = std::vsnprintf(p, capacity, pFormat, args);
  va_end(args);
  // The length leaves out the terminator, so it must stay below the capacity: "ZERO SPAN" has 9
  // characters and needs 10 bytes.
  IDB_ASSERT_MSG(length >= 0 && static_cast<std::size_t>(length) < capacity,
                 "status text fits its buffer");
  return static_cast<std::size_t>(length);
}

// Passing the text as an argument keeps a percent sign in it, for example in a cable name, from
// being read as a format.
std::size_t PutText(char* p, std::size_t capacity, const char* pText) {
  return Put(p, capacity, "%s", pText);
}

// Numeric counterpart of Put for values whose layout UIM_FormatValue chooses. The length is
// measured in the buffer afterwards, so it relies on that call leaving a terminated text.
std::size_t PutValue(char* p, std::size_t capacity, std::uint8_t precision, double value,
                     const char* pUnit) {
  IDB_ASSERT_MSG(p != nullptr, "p != 0");
  UIM_FormatValue(p, capacity, precision, value, pUnit);
  return std::strlen(p);
}

// The row's reports with the recall-data and focus reports.
ISM_REPORT_SET Reports(std::initializer_list<IMC_REPORT_ID> ids) {
  ISM_REPORT_SET set{};
  for (const IMC_REPORT_ID id : ids) UIM_JoinReport(&set, IMC_GetReport(id));
  // Every row reads the setup in focus, so a recall or a change of focus can alter its value
  // without the row's own report being the cause. Joining both here keeps a row from forgetting
  // them.
  UIM_JoinReport(&set, IMC_GetReport(IMC_REPORT_RECALL_DATA));
  UIM_JoinReport(&set, IMC_GetReport(IMC_REPORT_FOCUS));
  return set;
}

// The order decides when both calibrations exist: transmission is tested first and wins. The
// uncalibrated text appears only when both states are CAL_STATE_NONE.
const char* TrackingGeneratorText() {
  if (IMC_fcGetTransmissionCalState() != CAL_STATE_NONE) return "Transmission";
  if (IMC_fcGetReflectionCalState() != CAL_STATE_NONE) return "Reflection";
  return "Tracking Gen Uncal";
}

const char* DtfText() {
  // Read once for the two modes that show the calibration state; the spectrum mode ignores it.
  const bool uncal = IMC_fcGetDtfCalState() == CAL_STATE_NONE;
  switch (IMC_fcGetDtfMeasMode()) {
    case MEAS_MODE_DTF: return uncal ? "DTF Uncal" : "DTF Cal";
    case MEAS_MODE_REFLECTION: return uncal ? "DTF Reflection Uncal" : "DTF Reflection Cal";
    case MEAS_MODE_SPECTRUM: return "DTF Spectrum";
    default: IDB_FATAL("illegal meas mode");
  }
  return "";
}

// The row stands on the pages of the types with a title; a viewer's update
// can still paint it after the type went to no measurement or the analyser
// and before the pass that takes the page down: then it is empty.
const char* MeasurementText() {
  switch (IMC_fcGetMeasurementType()) {
    case MEASUREMENT_NON:
    case MEASUREMENT_SPA: return "";
    case MEASUREMENT_TRG: return TrackingGeneratorText();
    case MEASUREMENT_PWS: return "Power Sensor";
    // For channel power and TDMA the row shows the name of the selected standard rather than a
    // fixed title, which is why the row's report set includes IMC_REPORT_STANDARD.
    case MEASUREMENT_CHP: return UIMS_ChannelPowerStandardName();
    case MEASUREMENT_TDA: return UIMS_TdmaStandardName();
    case MEASUREMENT_DTF: return DtfText();
    default: IDB_FATAL("illegal measurement type");
  }
  return "";
}

const char* TriggerModeText() {
  switch (IMC_fcGetTriggerMode()) {
    case TRIGGER_FREE_RUN: return "Free Run";
    case TRIGGER_VIDEO: return "Video Trigger";
    // The symbol is joined to the text by the compiler as adjacent string literals, so the UIR_SYM
    // macros used this way must stay literals and cannot become variables.
    case TRIGGER_EXTERN_RISE: return "External Rise " UIR_SYM_RISING_EDGE;
    case TRIGGER_EXTERN_FALL: return "External Fall " UIR_SYM_FALLING_EDGE;
    default: IDB_FATAL("undefined trigger mode!");
  }
  return "";
}

const char* TraceModeText() {
  switch (IMC_fcGetTraceMode()) {
    case TRACE_MODE_CLEAR_WRITE: return "Clear / Write";
    case TRACE_MODE_AVERAGE: return "Average";
    case TRACE_MODE_MAX_HOLD: return "Maximum Hold";
    default: IDB_FATAL("invalid trace mode");
  }
  return "";
}

// A detector added to the setup needs a case here as well, or showing the row ends in IDB_FATAL.
// The same holds for the trigger, trace mode and measuring time functions.
const char* DetectorText() {
  switch (IMC_fcGetDetector()) {
    case DETECTOR_RMS: return "RMS";
    case DETECTOR_AUTO_PEAK: return "Auto Peak";
    case DETECTOR_SAMPLE: return "Sample";
    case DETECTOR_MAX_PEAK: return "Maximum Peak";
    default: IDB_FATAL("invalid trace detector mode");
  }
  return "";
}

const char* PowerMeasTimeText() {
  switch (IMC_fcGetPowerMeasTime()) {
    case POWER_MEAS_TIME_SHORT: return "Short";
    case POWER_MEAS_TIME_NORMAL: return "Normal";
    case POWER_MEAS_TIME_LONG: return "Long";
    default: IDB_FATAL("undefined meastime!");
  }
  return "";
}

}  // namespace

std::size_t uims_StaGetMeasurementText(char* p, std::size_t capacity) {
  return PutText(p, capacity, MeasurementText());
}
ISM_REPORT_SET uims_StaGetMeasurementNotfReq() {
  // The type alone does not settle the text: it also depends on the calibration states, the DTF
  // mode and the standard, so the set holds more than the type report.
  return Reports({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_ACTION_READY, IMC_REPORT_ACTION_READY2,
                  IMC_REPORT_ACTION_READY3, IMC_REPORT_STANDARD});
}

std::size_t uims_StaGetCenterFreqText(char* p, std::size_t capacity) {
  return PutValue(p, capacity, 10, IMC_fcGetCenterFreq(), "Hz");
}
ISM_REPORT_SET uims_StaGetCenterFreqNotfReq() {
  // Centre and span both follow from the start and stop frequencies, so either report must refresh
  // both rows. Moving the stop from 300 MHz to 500 MHz with the start at 100 MHz shifts the centre
  // from 200 to 300 MHz and the span from 200 to 400 MHz.
  return Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}

std::size_t uims_StaGetSpanText(char* p, std::size_t capacity) {
  const double span = IMC_fcGetSpan();
  // The span is a floating-point value, so it is compared through the APL helper instead of with
  // ==. A zero span gets words in place of a frequency.
  if (APL_F64_IsEqual(span, 0.0)) return PutText(p, capacity, "ZERO SPAN");
  return PutValue(p, capacity, 10, span, "Hz");
}
ISM_REPORT_SET uims_StaGetSpanNotfReq() {
  return Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ});
}

std::size_t uims_StaGetRefLevelText(char* p, std::size_t capacity) {
  const double level = IMC_fcGetRefLevel();
  // The unit code picks the layout: 0 to 2 and 5 to 6 are decibel units printed without decimals,
  // so -20 with code 0 gives "-20 dBm". Codes 3 and 4 are volts and watts and go through PutValue,
  // since rounding to whole numbers would turn a small level such as 0.002 into 0.
  switch (IMC_fcGetUnit()) {
    case 0: return Put(p, capacity, "%.0f dBm", level);
    case 1: return Put(p, capacity, "%.0f dBmV", level);
    // The escape is the micro sign in Latin-1. A hex escape takes in every hex digit that follows
    // it; it ends here because V is not one, so a unit starting with A to F would need a split
    // literal.
    case 2: return Put(p, capacity, "%.0f dB\xB5V", level);
    case 3: return PutValue(p, capacity, 4, level, "V");
    case 4: return PutValue(p, capacity, 4, level, "W");
    case 5:
    case 6: return Put(p, capacity, "%.0f dB", level);
    default: IDB_FATAL("undefined RefUnit!");
  }
  // Reached only if IDB_FATAL returns: the buffer then still holds a terminated empty text and the
  // length is 0.
  return PutText(p, capacity, "");
}
ISM_REPORT_SET uims_StaGetRefLevelNotfReq() { return Reports({IMC_REPORT_REF_LEVEL}); }

// Does not look at the unit, unlike uims_StaGetRefLevelText: a level of -10 reads "-10 dB" here
// whatever unit is set.
std::size_t uims_StaGetRefLevelDbText(char* p, std::size_t capacity) {
  return Put(p, capacity, "%.0f dB", IMC_fcGetRefLevel());
}
ISM_REPORT_SET uims_StaGetRefLevelDbNotfReq() { return Reports({IMC_REPORT_REF_LEVEL}); }

std::size_t uims_StaGetRefOffsetText(char* p, std::size_t capacity) {
  // One decimal is kept even for whole offsets, so -3 reads "-3.0 dB".
  return Put(p, capacity, "%.1f %s", IMC_fcGetRefOffset(), "dB");
}
ISM_REPORT_SET uims_StaGetRefOffsetNotfReq() { return Reports({IMC_REPORT_REF_OFFSET}); }

std::size_t uims_StaGetRfInputText(char* p, std::size_t capacity) {
  // The setting is a code, not the impedance: 0 stands for 50 ohm and 1 for 75 ohm.
  switch (IMC_fcGetRfInput()) {
    case 0: return PutText(p, capacity, "50 " UIR_SYM_OHM);
    case 1: return PutText(p, capacity, "75 " UIR_SYM_OHM);
    default: IDB_FATAL("illegal RFInput");
  }
  return PutText(p, capacity, "");
}
ISM_REPORT_SET uims_StaGetRfInputNotfReq() { return Reports({IMC_REPORT_RF_INPUT}); }

std::size_t uims_StaGetRbwText(char* p, std::size_t capacity) {
  // The RBW and VBW rows ask for precision 3, while the centre frequency, span and channel
  // bandwidth rows ask for 10.
  return PutValue(p, capacity, 3, IMC_fcGetRbw(), "Hz");
}
ISM_REPORT_SET uims_StaGetRbwNotfReq() { return Reports({IMC_REPORT_RBW}); }

std::size_t uims_StaGetVbwText(char* p, std::size_t capacity) {
  return PutValue(p, capacity, 3, IMC_fcGetVbw(), "Hz");
}
ISM_REPORT_SET uims_StaGetVbwNotfReq() { return Reports({IMC_REPORT_VBW}); }

std::size_t uims_StaGetSweepTimeText(char* p, std::size_t capacity) {
  const double time = IMC_fcGetSweepTime();
  // 1000 s and longer takes this branch, so 1500.4 reads "1500 s"; 999.5 still goes through
  // PutValue with its fraction.
  if (APL_F64_IsGreaterOrEqual(time, kWholeSecondsFrom)) return Put(p, capacity, "%.0f s", time);
  return PutValue(p, capacity, 10, time, "s");
}
ISM_REPORT_SET uims_StaGetSweepTimeNotfReq() { return Reports({IMC_REPORT_SWEEP_TIME}); }

std::size_t uims_StaGetTriggerModeText(char* p, std::size_t capacity) {
  return PutText(p, capacity, TriggerModeText());
}
ISM_REPORT_SET uims_StaGetTriggerModeNotfReq() { return Reports({IMC_REPORT_TRIGGER_MODE}); }

std::size_t uims_StaGetTriggerLevelText(char* p, std::size_t capacity) {
  // The level applies to the video trigger alone. In free run and with both external triggers the
  // row shows dashes, and the stored level is not read.
  if (IMC_fcGetTriggerMode() != TRIGGER_VIDEO) return PutText(p, capacity, kNoValue);
  return Put(p, capacity, "%d %%", static_cast<int>(IMC_fcGetTriggerLevel()));
}
ISM_REPORT_SET uims_StaGetTriggerLevelNotfReq() { return Reports({IMC_REPORT_TRIGGER_LEVEL}); }

std::size_t uims_StaGetTriggerDelayText(char* p, std::size_t capacity) {
  // Here only free run shows dashes: the video trigger and both external edges have a delay to
  // show.
  if (IMC_fcGetTriggerMode() == TRIGGER_FREE_RUN) return PutText(p, capacity, kNoValue);
  return PutValue(p, capacity, 10, IMC_fcGetTriggerDelay(), "s");
}
ISM_REPORT_SET uims_StaGetTriggerDelayNotfReq() { return Reports({IMC_REPORT_TRIGGER_DELAY}); }

std::size_t uims_StaGetTraceModeText(char* p, std::size_t capacity) {
  return PutText(p, capacity, TraceModeText());
}
ISM_REPORT_SET uims_StaGetTraceModeNotfReq() { return Reports({IMC_REPORT_TRACE_MODE}); }

std::size_t uims_StaGetDetectorText(char* p, std::size_t capacity) {
  return PutText(p, capacity, DetectorText());
}
ISM_REPORT_SET uims_StaGetDetectorNotfReq() { return Reports({IMC_REPORT_DETECTOR}); }

std::size_t uims_StaGetChannelBandwidthText(char* p, std::size_t capacity) {
  return PutValue(p, capacity, 10, IMC_fcGetChannelBandwidth(), "Hz");
}
ISM_REPORT_SET uims_StaGetChannelBandwidthNotfReq() {
  return Reports({IMC_REPORT_CHANNEL_BANDWIDTH});
}

std::size_t uims_StaGetTdmaMeasTimeText(char* p, std::size_t capacity) {
  return PutValue(p, capacity, 10, IMC_fcGetTdmaMeasTime(), "s");
}
ISM_REPORT_SET uims_StaGetTdmaMeasTimeNotfReq() { return Reports({IMC_REPORT_TDMA_MEAS_TIME}); }

std::size_t uims_StaGetPowerSensorFreqText(char* p, std::size_t capacity) {
  return PutValue(p, capacity, 10, IMC_fcGetPowerSensorFreq(), "Hz");
}
ISM_REPORT_SET uims_StaGetPowerSensorFreqNotfReq() {
  return Reports({IMC_REPORT_POWER_SENSOR_FREQ});
}

std::size_t uims_StaGetPowerReferenceText(char* p, std::size_t capacity) {
  // Only code 5 prints the reference; 0 and 4 are legal units without one. Codes 1 to 3 end in
  // IDB_FATAL here, although uims_StaGetRefLevelText accepts those numbers from its own unit
  // getter.
  switch (IMC_fcGetPowerUnit()) {
    case 0:
    case 4: return PutText(p, capacity, kNoValue);
    case 5: return Put(p, capacity, "%.1f dBm", IMC_fcGetPowerReference());
    default: IDB_FATAL("undefined PowerRefUnit!");
  }
  return PutText(p, capacity, "");
}
ISM_REPORT_SET uims_StaGetPowerReferenceNotfReq() {
  return Reports({IMC_REPORT_POWER_REFERENCE});
}

std::size_t uims_StaGetPowerOffsetText(char* p, std::size_t capacity) {
  return Put(p, capacity, "%.1f %s", IMC_fcGetPowerOffset(), "dB");
}
ISM_REPORT_SET uims_StaGetPowerOffsetNotfReq() { return Reports({IMC_REPORT_REF_OFFSET}); }

// This setting is one of three named steps, so the row shows a word, whereas the TDMA measuring
// time is a number of seconds.
std::size_t uims_StaGetPowerMeasTimeText(char* p, std::size_t capacity) {
  return PutText(p, capacity, PowerMeasTimeText());
}
ISM_REPORT_SET uims_StaGetPowerMeasTimeNotfReq() {
  return Reports({IMC_REPORT_POWER_MEAS_TIME});
}

// A name may be empty (a damaged file, the remote link): the row then says
// that there is none.
std::size_t uims_StaGetCableText(char* p, std::size_t capacity) {
  // Zeroed first, so that the test of the first character below reads a defined value even if
  // nothing is written to the buffer.
  char name[IMC_CABLE_MODEL_SIZE] = {};
  IMC_fcGetCableModel(name, sizeof name);
  // PutText copies the characters into the row's buffer, so nothing refers to the local name after
  // the return.
  return PutText(p, capacity, name[0] != '\0' ? name : kNoValue);
}
ISM_REPORT_SET uims_StaGetCableNotfReq() { return Reports({IMC_REPORT_CABLE_MODEL}); }

std::size_t uims_StaGetCableLengthText(char* p, std::size_t capacity) {
  // Rounded to whole metres: 12.4 reads "12 m" and 12.6 reads "13 m".
  return Put(p, capacity, "%.0f m", IMC_fcGetCableLength());
}
ISM_REPORT_SET uims_StaGetCableLengthNotfReq() { return Reports({IMC_REPORT_CABLE_LENGTH}); }

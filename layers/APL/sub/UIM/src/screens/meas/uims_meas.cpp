// uims_meas.cpp - the helpers the measurement screens share
// (uims_meas_local.h).
#include <cstdio>
#include <cstring>

#include "imc_focus_getters.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uims_meas_local.h"
#include "uims_measure.h"

// Shared helpers for the measurement screens: they build report sets, test the measurement type,
// write text into a caller's buffer and handle typed numbers. For a typed number, a key factor
// function turns the key into a multiplier and uims_NumericEntry either completes the entry with
// it or, at 0.0, passes the key to the editor.
ISM_REPORT_SET uims_Reports(std::initializer_list<IMC_REPORT_ID> ids) {
  ISM_REPORT_SET set{};
  for (const IMC_REPORT_ID id : ids) set = ISM_JoinReportSets(set, ISM_MakeReportSet(IMC_GetReport(id)));
  return set;
}

ISM_REPORT_SET uims_ShownReports(std::initializer_list<IMC_REPORT_ID> ids) {
  return ISM_JoinReportSets(uims_Reports(ids),
                            uims_Reports({IMC_REPORT_RECALL_DATA, IMC_REPORT_FOCUS}));
}

bool uims_IsType(std::int32_t type) { return IMC_fcGetMeasurementType() == type; }

bool uims_IsPowerSensor() { return uims_IsType(MEASUREMENT_PWS); }

// Asks the IMC_ms getter, unlike uims_IsType, and lists the types that qualify, so a new type has
// no frequency axis until it is added.
bool uims_MeasureHasFrequencyAxis() {
  const std::int32_t type = IMC_msGetMeasurementType();
  return type == MEASUREMENT_SPA || type == MEASUREMENT_TRG || type == MEASUREMENT_CHP ||
         type == MEASUREMENT_TDA || type == MEASUREMENT_DTF;
}

bool uims_IsDtfDistanceMode() {
  return uims_IsType(MEASUREMENT_DTF) && IMC_fcGetDtfMeasMode() == MEAS_MODE_DTF;
}

bool uims_IsArrowKey(std::uint8_t key) {
  return key == KEY_LEFT || key == KEY_RIGHT || key == KEY_UP || key == KEY_DOWN;
}

std::size_t uims_CopyText(char* p, std::size_t capacity, const char* pText) {
  std::snprintf(p, capacity, "%s", pText);
  // Gives the full source length even if the copy was cut: "ABCDE" into 4 bytes stores "ABC" and
  // returns 5. uims_FormatValue instead measures what is in the buffer.
  return std::strlen(pText);
}

std::size_t uims_FormatValue(char* p, std::size_t capacity, std::uint8_t precision, double value,
                             const char* pUnit) {
  UIM_FormatValue(p, capacity, precision, value, pUnit);
  return std::strlen(p);
}

namespace {
double KeyFactor(std::uint8_t key, double current, const double (&units)[4]) {
  if (key == KEY_ENTER) return UIM_GetEngineeringFactor(current);
  // Relies on the four unit key codes being consecutive. The 0.0 below means the key does not
  // complete an entry.
  if (key >= KEY_UNIT1 && key <= KEY_UNIT4) return units[key - KEY_UNIT1];
  return 0.0;
}
}  // namespace

double uims_FrequencyKeyFactor(std::uint8_t key, double current) {
  return KeyFactor(key, current, {1e9, 1e6, 1e3, 1.0});
}

double uims_TimeKeyFactor(std::uint8_t key, double current) {
  return KeyFactor(key, current, {1.0, 1e-3, 1e-6, 1e-9});
}

std::uint8_t uims_NumericEntry(std::uint8_t key, double factor, IMC_SET_STATUS (*pSet)(double)) {
  if (factor != 0.0) {
    // Typing 2.4 and then KEY_UNIT1 in a frequency box gives 2.4 * 1e9, so the setter receives
    // 2.4e9 Hz.
    UIM_ShowSetStatus(pSet(UIMO_EntryBoxGetValue() * factor));
    return KEY_NOKEY;
  }
  // The sign key is left to the caller and never reaches the editor from here.
  if (key == KEY_SIGN) return key;
  UIMO_EntryBoxEditKey(key);
  UIM_ShowSetStatus(IMC_SET_OK);
  return KEY_NOKEY;
}


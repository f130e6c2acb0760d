// uims_meas_local.h - what the measurement screens (frequency, span,
// amplitude, bandwidth, sweep, trace) share: report sets of the
// measurement control, the measurement-type predicates, text copies and
// the typed-entry rules of frequencies and times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "imc_setup.h"
#include "imc_settings.h"
#include "ism.h"

// The set of the measurement control's reports listed.
ISM_REPORT_SET uims_Reports(std::initializer_list<IMC_REPORT_ID> ids);
// The same with IMC_REPORT_RECALL_DATA and IMC_REPORT_FOCUS: every shown
// value also follows a recalled dataset and a change of focus.
ISM_REPORT_SET uims_ShownReports(std::initializer_list<IMC_REPORT_ID> ids);

// Measurement type of the setup in focus.
bool uims_IsType(std::int32_t type);
bool uims_IsPowerSensor();
// A distance-to-fault measurement in distance mode.
bool uims_IsDtfDistanceMode();
// Whether the measurement the setters act on has a frequency axis. The
// setup in focus follows it at the next notification, so a key that comes
// right after a PC changed the type checks both.
bool uims_MeasureHasFrequencyAxis();

bool uims_IsArrowKey(std::uint8_t key);

// Copies the text (cut at the capacity) and returns its whole length.
std::size_t uims_CopyText(char* p, std::size_t capacity, const char* pText);
// UIM_FormatValue and the length written.
std::size_t uims_FormatValue(char* p, std::size_t capacity, std::uint8_t precision, double value,
                             const char* pUnit);

// The factor a typed number is applied with: KEY_ENTER the prefix in which
// `current` is shown, the unit keys GHz, MHz, kHz, Hz (frequencies) or s,
// ms, µs, ns (times); 0 for any other key.
double uims_FrequencyKeyFactor(std::uint8_t key, double current);
double uims_TimeKeyFactor(std::uint8_t key, double current);

// The numeric handler of a frequency or time box: an applying key (factor
// not 0) passes the typed number times the factor to the setter and shows
// its status after a typed entry; KEY_SIGN is ignored; every other key
// edits the entry text and clears the short message. Answers the key it
// did not use (KEY_NOKEY when it used it).
std::uint8_t uims_NumericEntry(std::uint8_t key, double factor, IMC_SET_STATUS (*pSet)(double));

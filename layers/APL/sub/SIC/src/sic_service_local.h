// sic_service_local.h - inside the remote-command sub: the sub-command
// tables of CL and EX, their handlers, the parameter readers they share,
// the contrast calibration and the frequency-reference adjustment.
#pragma once

#include <array>
#include <cstdint>

#include "cpl.h"
#include "dob.h"

// ---------------------------------------------------------------------------
// Sub-command tables

using sic_SUB_HANDLER = void (*)();

struct sic_CL_ROW {
  sic_SUB_HANDLER handler;
  std::uint16_t code;
};
inline constexpr std::size_t SIC_NR_OF_CL_COMMANDS = 23;
extern const std::array<sic_CL_ROW, SIC_NR_OF_CL_COMMANDS> sic_ClTable;

// Control of an EX row: whether it runs whenever EX may or only in the
// service state.
inline constexpr std::uint8_t SIC_EX_SERVICE_ONLY = 0;
inline constexpr std::uint8_t SIC_EX_ALWAYS = 1;

struct sic_EX_ROW {
  sic_SUB_HANDLER handler;
  std::uint16_t code;
  std::uint8_t control;
};
inline constexpr std::size_t SIC_NR_OF_EX_COMMANDS = 27;
extern const std::array<sic_EX_ROW, SIC_NR_OF_EX_COMMANDS> sic_ExTable;

// ---------------------------------------------------------------------------
// Parameters after a sub-command's code. Each refuses a malformed part
// itself (the rest of the line flushed, "1", with `bits` set).

// CR.
bool sic_ReadLineEnd(std::uint16_t bits = 0);
// CR, for the sub-commands whose malformed part is answered "1" and left on
// the line (not flushed); a ',' after the code also sets
// CPL_ERR_INVALID_NUM_OF_PARAMETERS.
bool sic_ReadLineEndUnflushed();
// ',' and a value, then CR.
bool sic_ReadCommaUInt8(std::uint8_t* pValue, std::uint16_t bits);
bool sic_ReadCommaInt8(std::int8_t* pValue, std::uint16_t bits);
bool sic_ReadCommaUInt16(std::uint16_t* pValue, std::uint16_t bits);
bool sic_ReadCommaFloat64(double* pValue, std::uint16_t bits);

// Waits up to 500 ticks (polling once per tick) for a complete sweep of the
// live trace; true when it came.
// Ends early, false, once the program's exit has dropped the remote line.
bool sic_WaitForCompleteSweep();
// Sleeps `ticks` ticks; false, at once, when the program's exit has dropped
// the remote line: nobody takes the command's answer, and the exit's save
// waits for the command to end.
bool sic_SleepUnlessLineDropped(std::uint32_t ticks);
// The measurement that runs has a marker object (the spectrum, tracking
// generator and distance-to-fault measurements).
bool sic_HasLiveMarker();
// The measurement that runs has a frequency axis (every type but the power
// sensor's, and none).
bool sic_HasLiveFrequencyAxis();
// The type both the live setup and the running measurement have; none while
// a change of type has not reached the running measurement yet.
std::int32_t sic_StepType();
// The span of the measurement that runs may be set: it has a frequency axis
// whose span does not follow the cable length (the distance display).
bool sic_HasSettableSpan();
// The centre of the measurement that runs may be set: it has a frequency
// axis, and the channel-power and distance rules, which keep a span, have one.
bool sic_HasSettableCenter();
// Temperatures in tenths of a degree as "-1.5" (no CR).
void sic_WriteTemperature(std::int32_t tenths, CPL_SEPARATOR separator);

// ---------------------------------------------------------------------------
// Contrast calibration

struct sic_CONTRAST {
  std::int32_t c0;
  std::int32_t c50;
  std::int32_t c100;
  bool operator==(const sic_CONTRAST&) const = default;
};
enum sic_CONTRAST_POINT : std::uint8_t { SIC_POINT_0 = 0, SIC_POINT_50 = 1, SIC_POINT_100 = 2 };

// One lowering or raising step of the selected point; the order c0 > c50 >
// c100 >= 0, c0 <= 255 is kept by moving the neighbours along.
sic_CONTRAST sic_StepContrast(sic_CONTRAST values, sic_CONTRAST_POINT point, bool raise);
// The state of the test window: none open, point 50 %.
void sic_ResetContrastCal();

// ---------------------------------------------------------------------------
// Frequency-reference adjustment (DAC channel 12; a higher value gives a
// lower frequency)

struct sic_FREQ_REF_IO {
  void (*setDac)(std::uint16_t value);
  double (*readCounter)();  // Hz; above 3e9: no count
  bool (*sleepTicks)(std::uint32_t ticks);  // false: the wait was ended, as is the adjustment
  std::uint32_t (*settlingMs)(std::uint32_t bit);
};
struct sic_FREQ_REF_RESULT {
  bool counted;  // false: no count, the old DAC value set again
  std::uint16_t dac;
  double frequency;
};
// Successive approximation of the 12 bits, then single steps while the
// error shrinks; `sweepTimeMs` paces the counter readings.
sic_FREQ_REF_RESULT sic_AdjustFrequencyReference(const sic_FREQ_REF_IO& io, double target,
                                                 std::uint32_t sweepTimeMs, std::uint16_t oldDac);

// ---------------------------------------------------------------------------
// Calibration records

// Writes every record of `hObject` as one block sequence with CR after the
// last; false when the object has no record (nothing written).
bool sic_SendCalibrationRecords(DOB_HANDLE hObject);

// ---------------------------------------------------------------------------
// CL sub-commands

void sic_ClPattern0Point0();
void sic_ClPattern0Point50();
void sic_ClPattern0Point100();
void sic_ClContrastDown();
void sic_ClContrastUp();
void sic_ClPattern1();
void sic_ClPattern2();
void sic_ClPattern3();
void sic_ClCloseTestWindow();
void sic_ClTemperature();
void sic_ClMarkerPeak();
void sic_ClDeltaMarker();
void sic_ClTraceMean();
void sic_ClCenterFrequency();
void sic_ClFrequencyReference();
void sic_ClCorrectionOnOff();
void sic_ClTrackingGenerator();
void sic_ClWriteCalibration();
void sic_ClReadCalibration();
void sic_ClDefaultCalibration();
void sic_ClCalibrationVersion();
void sic_ClSpan();
void sic_ClEepromDump();

// ---------------------------------------------------------------------------
// EX sub-commands

void sic_ExSlowAdc();
void sic_ExCharging();
void sic_ExContrast();
void sic_ExBacklight();
void sic_ExBuzzer();
void sic_ExColorValue();
void sic_ExColorMode();
void sic_ExPressKey();
void sic_ExKeyboardTest();
void sic_ExPressedKey();
void sic_ExArithmeticTest();
void sic_ExFiltering();
void sic_ExPrinterState();
void sic_ExRtcAlarm();
void sic_ExAbortTest();
void sic_ExAbortTestHex();
void sic_ExAbortTestFormat();
void sic_ExExitOnAssertion();
void sic_ExBatteryReport();
void sic_ExTriggerTest();
void sic_ExPowerSensorLoopBack();
void sic_ExAuxOutput();
void sic_ExAuxInput();
void sic_ExFreqRespCorrection();
void sic_ExIfGainCorrection();
void sic_ExTemperatureCorrection();
void sic_ExStackReport();

// sic_ex_hardware.cpp - the EX sub-commands that read or drive the board:
// slow ADC, charging, contrast, backlight, buzzer, colours, key injection,
// filter, printer state, RTC alarm, exit-on-assertion, auxiliary output
// and input, and the three correction terms.
#include "cti.h"
#include "dis.h"
#include "dob.h"
#include "drv_misc.h"
#include "drv_rtc.h"
#include "ibb_corr.h"
#include "idc.h"
#include "ios_kbd.h"
#include "ios_uart.h"
#include "krn.h"
#include "pim.h"
#include "sic_local.h"
#include "sic_service_local.h"

namespace {

// Handlers that turn one remote command line into a board action or a reading. The usual path is
// to read the parameters up to the line end, test their range, act, and then acknowledge, so the
// sender hears "0" once the action calls have returned; queries send the acknowledge ahead of
// their value. When a shared line reader returns false the handler just returns, while handlers
// that read separator by separator refuse the line themselves. On/off commands share one template
// that takes the reader and the action.
constexpr std::uint16_t kCountBit = CPL_ERR_INVALID_NUM_OF_PARAMETERS;
constexpr std::uint8_t kLastAdcChannel = 6;
constexpr std::uint8_t kBatteryTemperatureChannel = 3;
constexpr std::uint32_t kBuzzerOn = 4;
constexpr std::uint32_t kMaxBuzzerMs = 10000;
constexpr std::uint8_t kNrOfColours = 64;
constexpr std::uint16_t kMaxColourValue = 0x0FFF;  // 4 bits each of red, green, blue
constexpr std::uint8_t kLastColourMode = 2;

void sic_AnswerFloat(float value) {
  if (!sic_ReadLineEndUnflushed()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteFloat32(value, CPL_RMT);
}

// ',' 0 or 1 CR: `apply` with the value and "0"; other values "2".
template <typename T, typename APPLY>
void sic_Switch(bool (*read)(T*, std::uint16_t), APPLY apply) {
  // T is unsigned, so the single test against 1 leaves just 0 and 1 for `apply`; the callers'
  // lambdas rely on that.
  T value = 0;
  if (!read(&value, kCountBit)) return;
  if (value > 1) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  apply(value);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

}  // namespace

void sic_ExSlowAdc() {
  std::uint8_t channel = 0;
  if (!sic_ReadCommaUInt8(&channel, kCountBit)) return;
  if (channel > kLastAdcChannel) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  const auto value = static_cast<std::int16_t>(DRV_ReadSlowAdc(channel));
  CPL_WriteAcknowledge(CPL_ACK_OK);
  // This channel goes out through the temperature writer that the battery report also uses; the
  // others go out as plain signed decimals.
  if (channel == kBatteryTemperatureChannel) {
    sic_WriteTemperature(value, CPL_RMT);
  } else {
    CPL_WriteInt16(value, CPL_DEC_NUM, CPL_RMT);
  }
}

void sic_ExCharging() {
  sic_Switch<std::uint16_t>(sic_ReadCommaUInt16, [](std::uint16_t on) {
    if (on != 0) {
      DRV_ResumeCharging();
    } else {
      DRV_StopCharging();
    }
  });
}

void sic_ExContrast() {
  std::int8_t contrast = 0;
  if (!sic_ReadCommaInt8(&contrast, kCountBit)) return;
  IDC_SetContrast(contrast);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExBacklight() {
  std::int8_t level = 0;
  if (!sic_ReadCommaInt8(&level, kCountBit)) return;
  // The signed read lets a negative number through as well-formed, so it has to be refused here.
  // Out of range counts as a syntax error for this command, not as an execution error.
  if (level < 0 || level > 2) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  // Levels 0 to 2 on the line become 1 to 3 for the IDC.
  IDC_SetBacklight(static_cast<std::uint32_t>(level + 1));
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// The tone lasts its time in kernel sleeps: the clock moves only while
// every task sleeps.
void sic_ExBuzzer() {
  std::uint16_t duration = 0;
  if (!sic_ReadSeparatorIs(CPL_PDS) || CPL_ReadUInt16(&duration) != CPL_DONE ||
      !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(kCountBit);
    return;
  }
  // The parameter counts 1/1024 s: 1024 gives 1000 ms. 10239 gives 9999 ms and is accepted, 10240
  // gives 10000 ms and is refused. The product needs 32 bits, as 65535 * 1000 does not fit in 16.
  const std::uint32_t ms = std::uint32_t{duration} * 1000 / 1024;
  if (ms >= kMaxBuzzerMs) {
    sic_RefuseLine(kCountBit);
    return;
  }
  LIB_TIME start{};
  CTI_GetElapsedTime(&start);
  const LIB_TIME deadline = LIB_TimeAdd(start, LIB_TimeMake(ms / 1000, ms % 1000));
  DRV_SetBuzzer(kBuzzerOn);
  // The program's exit ends the tone: nobody takes the answer.
  while (!CTI_IsTimeReached(deadline) && !IOS_IsOutsideLineDropped()) KRN_Sleep(1);
  // Reached whether the deadline or the dropped line ended the loop, so the tone does not outlast
  // the handler.
  DRV_SetBuzzer(0);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExColorValue() {
  std::uint8_t colour = 0;
  std::uint16_t value = 0;
  // The index is tested last, after the CR has been read. An index of 64 or more is refused like a
  // malformed line, whereas a value that is too wide gets the execution error below.
  if (!sic_ReadSeparatorIs(CPL_PDS) || CPL_ReadUInt8(&colour) != CPL_DONE ||
      !sic_ReadSeparatorIs(CPL_PDS) || CPL_ReadUInt16(&value) != CPL_DONE ||
      !sic_ReadSeparatorIs(CPL_PMT) || colour >= kNrOfColours) {
    sic_RefuseLine();
    return;
  }
  // The colour table's entries hold 12 bits: a wider value is not stored,
  // so no later binding of the colour hands the controller more.
  if (value > kMaxColourValue) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  DIS_SetColorValue(colour, value);
  DIS_RefreshColor(colour);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExColorMode() {
  std::uint8_t mode = 0;
  if (!sic_ReadSeparatorIs(CPL_PDS) || CPL_ReadUInt8(&mode) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  // A good mode followed by anything but CR reports a wrong number of parameters; a missing or
  // unreadable mode above sets no status bit.
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(kCountBit);
    return;
  }
  if (mode > kLastColourMode) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  DIS_SetColorMode(mode);
  DIS_RefreshPalette();
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExPressKey() {
  std::uint8_t key = 0;
  if (!sic_ReadCommaUInt8(&key, kCountBit)) return;
  if (!IOS_IsKeyCode(key)) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  // Each state needs its own scan: without the first, the release would overwrite the press before
  // a scan could see it, and without the second, the last scan would have left the key down.
  IOS_SetKeyState(key, 1);
  IOS_ScanKeyboard();
  IOS_SetKeyState(key, 0);
  IOS_ScanKeyboard();
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExPressedKey() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt8(IOS_GetPressedKey(), CPL_DEC_NUM, CPL_RMT);
}

void sic_ExFiltering() {
  sic_Switch<std::uint8_t>(sic_ReadCommaUInt8, [](std::uint8_t on) { DOB_SetFiltering(on); });
}

// Only a change is signalled: the print manager stops the firmware on a
// signal of the state it is already in.
void sic_ExPrinterState() {
  sic_Switch<std::uint16_t>(sic_ReadCommaUInt16, [](std::uint16_t idle) {
    // Both sides are true for idle, so equal means no change: 1 while the printer is not busy
    // returns here. The sender still gets "0", because sic_Switch acknowledges after the lambda.
    if ((idle != 0) == (PIM_QueryPrinterBusy() == 0)) return;
    if (idle != 0) {
      PIM_SignalPrinterIdle();
    } else {
      PIM_SignalPrinterBusy();
    }
  });
}

void sic_ExRtcAlarm() {
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadSeparator(&separator) != CPL_DONE || separator == CPL_NOSEP) {
    sic_RefuseLine();
    return;
  }
  // A line without a parameter switches the alarm off. Disabling comes before clearing, so that no
  // new alarm can arise after the pending one is cleared.
  if (separator == CPL_PMT) {
    DRV_RtcEnableAlarm(0);
    DRV_RtcClearAlarmInterrupt();
    CPL_WriteAcknowledge(CPL_ACK_OK);
    return;
  }
  std::uint32_t seconds = 0;
  if (CPL_ReadUInt32(&seconds) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(kCountBit);
    return;
  }
  // An interrupt left from an earlier alarm is cleared before the new one is enabled, so that it
  // is not taken for the new alarm.
  DRV_RtcClearAlarmInterrupt();
  DRV_RTC_TIME now{};
  DRV_RtcGetTime(&now);
  // The parameter is a delay from now, and the current milliseconds are kept: 5 sent at 100 s 250
  // ms sets the alarm to 105 s 250 ms.
  DRV_RtcSetAlarm(now.seconds + seconds, now.milliseconds);
  DRV_RtcEnableAlarm(1);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExExitOnAssertion() {
  sic_Switch<std::uint16_t>(sic_ReadCommaUInt16, [](std::uint16_t on) {
    // The narrowing loses nothing, as sic_Switch passes on just 0 or 1.
    IDB_SetExitOnAssertion(static_cast<std::uint8_t>(on));
  });
}

void sic_ExAuxOutput() {
  std::uint8_t mode = 0;
  if (!sic_ReadCommaUInt8(&mode, kCountBit)) return;
  // Tested here and not through sic_Switch, which would answer an execution error where this
  // command answers a syntax error.
  if (mode > 1) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  DRV_SetAuxOutputMode(mode);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ExAuxInput() {
  if (!sic_ReadLineEndUnflushed()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt8(DRV_GetAuxInput() != 0 ? 1 : 0, CPL_DEC_NUM, CPL_RMT);
}

// The correction is fetched as the argument, before sic_AnswerFloat reads the line end; on a bad
// line end it is dropped unsent.
void sic_ExFreqRespCorrection() { sic_AnswerFloat(IBB_GetFreqRespCorrection()); }
void sic_ExIfGainCorrection() { sic_AnswerFloat(IBB_GetIfGainCorrection()); }
void sic_ExTemperatureCorrection() { sic_AnswerFloat(IBB_GetTemperatureCorrection()); }

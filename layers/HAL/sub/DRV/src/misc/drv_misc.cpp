// drv_misc.cpp - board services: registers, DAC channels, buzzer and audio,
// the data interrupt, the measurement mode and the auxiliary input and
// output.
//
// Only one firmware thread runs at a time (the kernel's port), so the
// register copies need no lock; the slow ADC and the buses, whose
// operations span several register writes, have semaphores of their own.
#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "host_beep.h"
#include "idb.h"

namespace {

constexpr std::uint16_t kIoOutputCmdInit = 2088;
constexpr std::uint16_t kSerialCtrlInit = 30;
constexpr std::uint16_t kFrontendCtrlInit = 31739;
// Bits 2 and 3, written as 12. They stay set after DRV_MiscInit, because later changes to the copy
// touch only bit 0.
constexpr std::uint16_t kMiscCtrlSelect = 3u << 2;
constexpr std::uint16_t kMiscCtrlDataIntMsk = 1u << 0;
constexpr std::uint16_t kMiscCtrlStrobeMsk = 1u << 1;
constexpr std::uint16_t kWaitStatesInit[6] = {58, 58, 58, 58, 50, 50};
// Added to each DAC word together with the channel's select bits; see drv_MiscWriteDac.
constexpr std::uint16_t kDacSelectBase = 0x4000;
constexpr std::uint16_t kToneEnableMsk = 1u << 0;
constexpr std::uint16_t kAudioModeBit7 = 1u << 7;
constexpr std::uint16_t kAudioModeBit8 = 1u << 8;
constexpr std::uint32_t kBeepFrequencyHz = 4000;
constexpr std::uint32_t kBeepDurationMs = 70;
constexpr std::uint16_t kClockAdjustMsk = 0xFFF;

// The register image. The control words below are working copies: code changes the copy first and
// then writes the whole word, so a bit set only in the register is lost at the next write.
DRV_MISC_REGISTERS sMiscRegs{};
std::uint16_t buwIoOutputCmd = 0;
std::uint16_t buwSerialCtrl = 0;
std::uint16_t sFrontendCtrl = 0;
std::uint16_t sMiscCtrl = 0;
std::uint16_t sToneCtrl = 0;

// Last value set per DAC channel.
std::uint16_t sAudioGainPercent = 0;
// Kept as a percentage, not as a DAC code, so that DRV_MiscService can convert it again at the
// current board temperature.
std::uint16_t sContrastPercent = 0;
std::uint16_t sBacklightPwm = 0;
std::uint16_t sSlowAdcLevel = 0;
std::uint16_t sChargeCurrent = 0;
std::uint16_t sClockAdjust = 0;
// While this is set, DRV_SetDacValue holds the charge channel at the code for zero current.
std::uint8_t sChargeOff = 0;

std::uint32_t sMeasMode = DRV_MEAS_MODE_OFF;
std::uint32_t sFrontendSubmode = 0;
std::uint32_t sAuxOutputMode = 0;
DRV_SERVICE_CALLBACK sServiceCallback = nullptr;

std::uint16_t misc_DacSelectBits(std::uint32_t channel) {
  if ((channel == DRV_DAC_BACKLIGHT) || (channel == DRV_DAC_SLOW_ADC)) return 0x1000;
  if (channel == DRV_DAC_CLOCK_ADJUST) return 0x2000;
  return 0;
}

void misc_WriteFrontendCtrl() { sMiscRegs.FRONTEND_CTRL = sFrontendCtrl; }
void misc_WriteMiscCtrl() { sMiscRegs.MISC_CTRL = sMiscCtrl; }

// DAC value of the LCD contrast: the calibration curve, compensated for the
// board temperature.
std::uint16_t misc_ContrastDac(std::uint16_t percent) {
  const DRV_MISC_CAL_DATA& cal = drv_MiscCal();
  const auto x = static_cast<std::int16_t>(percent);
  // Two segments that share the calibration point at 50 percent, so the curve has no step where
  // they meet.
  std::int32_t dac = (percent <= 50)
                         ? drv_Interpolate(x, 0, static_cast<std::int16_t>(cal.contrast0), 50,
                                           static_cast<std::int16_t>(cal.contrast50))
                         : drv_Interpolate(x, 50, static_cast<std::int16_t>(cal.contrast50), 100,
                                           static_cast<std::int16_t>(cal.contrast100));
  // No correction at a reading of 2036. A reading of 1716 lowers the code by 3 * 320 / 32 = 30,
  // and readings above 2036 raise it. The integer division drops fractions, so a difference of up
  // to 10 counts changes nothing.
  dac -= 3 * (2036 - static_cast<std::int32_t>(DRV_GetTemperatureAdc())) / 32;
  // The correction can push the code past either end. Without the lower limit a negative result
  // would wrap to a large value in the unsigned cast.
  if (dac < 0) dac = 0;
  if (dac > 255) dac = 255;
  return static_cast<std::uint16_t>(dac);
}

std::uint16_t misc_ChargeDac(std::uint16_t value) {
  // Off has a code of its own, 255, and is tested first because it is a marker and not a current.
  // A current of 0 gives 251 instead, and the code falls as the current rises, down to 5 at 1000.
  if (value == DRV_DAC_CHARGE_OFF) return 255;
  const std::int16_t dac = drv_Interpolate(static_cast<std::int16_t>(value), 0, 251, 1000, 5);
  return (dac < 0) ? 0 : static_cast<std::uint16_t>(dac);
}

void misc_FrontendOn() {
  buwIoOutputCmd |= DRV_IO_OUT_FRONTEND_MSK;
  drv_MiscWriteIoOutputCmd();
  // The clock bit is set in a write of its own, so it changes before the data bit does.
  buwSerialCtrl |= drv_SER_SCL_OUT_MSK;
  drv_MiscWriteSerialCtrl();
  buwSerialCtrl |= drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK;
  drv_MiscWriteSerialCtrl();
  DRV_StmEnable(1);
  DRV_SyncEnable(1);
}

void misc_FrontendOff() {
  // The two drivers are switched off before the serial lines and the front-end bit that
  // misc_FrontendOn set up for them.
  DRV_StmEnable(0);
  DRV_SyncEnable(0);
  buwSerialCtrl &= ~drv_SER_SCL_OUT_MSK;
  drv_MiscWriteSerialCtrl();
  buwSerialCtrl &= ~(drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK);
  drv_MiscWriteSerialCtrl();
  buwIoOutputCmd &= ~DRV_IO_OUT_FRONTEND_MSK;
  drv_MiscWriteIoOutputCmd();
}

void misc_PowerSensorOn() {
  // The same output bit also serves the front-end submode, the auxiliary output mode and
  // DRV_ProbeAuxInput, so the last writer decides its level.
  sFrontendCtrl |= DRV_FRONTEND_AUX_OUT_MSK;
  misc_WriteFrontendCtrl();
  DRV_SimStartPowerSensor();
}

void misc_PowerSensorOff() {
  sFrontendCtrl &= ~DRV_FRONTEND_AUX_OUT_MSK;
  misc_WriteFrontendCtrl();
  DRV_SimStopPowerSensor();
}

}  // namespace

// ---------------------------------------------------------------------------
// Registers shared inside the driver

DRV_MISC_REGISTERS& DRV_MiscRegisters() { return sMiscRegs; }
// Hands out the copy itself. A change reaches the register only when the caller then calls
// drv_MiscWriteIoOutputCmd.
std::uint16_t& drv_MiscIoOutputCmd() { return buwIoOutputCmd; }
std::uint16_t& drv_MiscSerialCtrl() { return buwSerialCtrl; }
void drv_MiscWriteIoOutputCmd() { sMiscRegs.IO_OUTPUT_CMD = buwIoOutputCmd; }
void drv_MiscWriteSerialCtrl() { sMiscRegs.SERIAL_CTRL = buwSerialCtrl; }

void drv_MiscWriteDac(std::uint32_t channel, std::uint16_t value) {
  // A backlight value of 10 becomes 0x000A + 0x1000 + 0x4000 = 0x500A. The parts are added, so a
  // value of 0x1000 or more would carry into the select bits. The channel is used as an index
  // without a check here.
  sMiscRegs.DAC[channel] = static_cast<std::uint16_t>(value + misc_DacSelectBits(channel) + kDacSelectBase);
}

void drv_MiscSetBacklightPwm(std::uint16_t pwm) {
  // Limits the value where DRV_SetDacValue would assert, and records it so that DRV_GetDacValue
  // reports what was written.
  if (pwm > PWM_TL_BRIGHTNESS_MAX) pwm = PWM_TL_BRIGHTNESS_MAX;
  sBacklightPwm = pwm;
  drv_MiscWriteDac(DRV_DAC_BACKLIGHT, pwm);
}

// ---------------------------------------------------------------------------
// Phases

void DRV_MiscInit() {
  sMiscRegs = DRV_MISC_REGISTERS{};
  buwIoOutputCmd = kIoOutputCmdInit;
  buwSerialCtrl = kSerialCtrlInit;
  sFrontendCtrl = kFrontendCtrlInit;
  sMiscCtrl = 0;
  // The register receives 0 first and the select bits only in the second write below.
  misc_WriteMiscCtrl();
  sMiscCtrl = kMiscCtrlSelect;
  sToneCtrl = 0;
  drv_MiscWriteIoOutputCmd();
  drv_MiscWriteSerialCtrl();
  misc_WriteFrontendCtrl();
  misc_WriteMiscCtrl();
  sMiscRegs.TONE_CTRL = sToneCtrl;
  for (std::size_t i = 0; i < 6; ++i) sMiscRegs.WAIT_STATE[i] = kWaitStatesInit[i];
  sAudioGainPercent = 0;
  sContrastPercent = 0;
  sBacklightPwm = 0;
  sSlowAdcLevel = 0;
  sChargeCurrent = 0;
  sClockAdjust = 0;
  sChargeOff = 0;
  // Set directly, without the switching-off sequence; DRV_SetMeasMode(DRV_MEAS_MODE_OFF) right
  // after this returns at once.
  sMeasMode = DRV_MEAS_MODE_OFF;
  sFrontendSubmode = 0;
  sAuxOutputMode = 0;
  sServiceCallback = nullptr;
  drv_MiscCalReset();
  drv_MiscAdcReset();
  drv_MiscBacklightReset();
  drv_MiscBusReset();
}

void DRV_MiscStartup() {
  for (std::uint32_t channel = 0; channel < DRV_ADC_MAX; ++channel) drv_MiscMeasureAdc(channel);
  drv_MiscAdcCreateLock();
  drv_MiscBusCreateLock();
}

void DRV_MiscStartupPulse() {
  // The bit goes low and then high, and it stays high after the pulse.
  buwIoOutputCmd &= ~DRV_IO_OUT_START_MSK;
  drv_MiscWriteIoOutputCmd();
  buwIoOutputCmd |= DRV_IO_OUT_START_MSK;
  drv_MiscWriteIoOutputCmd();
}

void DRV_MiscShutdown() {
  // Writes raw code 0 and leaves the remembered settings alone, so DRV_GetDacValue still returns
  // the earlier values.
  for (std::uint32_t channel = 0; channel < DRV_DAC_MAX; ++channel) drv_MiscWriteDac(channel, 0);
}

void DRV_MiscService() {
  DRV_SetBacklightMode(DRV_GetBacklightMode());
  // Setting the same percentage again recalculates the DAC code, which lets the contrast follow
  // the temperature.
  DRV_SetDacValue(DRV_DAC_LCD_CONTRAST, sContrastPercent);
  if (sServiceCallback != nullptr) sServiceCallback(1);
  if (sAuxOutputMode == 1) {
    sFrontendCtrl |= DRV_FRONTEND_AUX_OUT_MSK;
    misc_WriteFrontendCtrl();
  } else if (sAuxOutputMode == 2) {
    // Mode 2 inverts the output on each service call, so a full period takes two calls.
    sFrontendCtrl ^= DRV_FRONTEND_AUX_OUT_MSK;
    misc_WriteFrontendCtrl();
  }
}

// ---------------------------------------------------------------------------
// DAC channels

void DRV_SetDacValue(std::uint32_t channel, std::uint16_t value) {
  IDB_ASSERT(channel < DRV_DAC_MAX);
  const DRV_MISC_CAL_DATA& cal = drv_MiscCal();
  switch (channel) {
    case DRV_DAC_AUDIO_GAIN:
      IDB_ASSERT(value <= DRV_MISC_AUDIO_GAIN_MAX);
      // The percentage is kept, so a new calibration can be re-applied.
      sAudioGainPercent = value;
      drv_MiscWriteDac(channel, static_cast<std::uint16_t>(drv_Interpolate(
                                    static_cast<std::int16_t>(value), 0,
                                    static_cast<std::int16_t>(cal.audio0), 100,
                                    static_cast<std::int16_t>(cal.audio100))));
      break;
    case DRV_DAC_LCD_CONTRAST:
      IDB_ASSERT(value <= MISC_LCD_CONTRAST_MAX);
      sContrastPercent = value;
      drv_MiscWriteDac(channel, misc_ContrastDac(value));
      break;
    case DRV_DAC_BACKLIGHT:
      IDB_ASSERT(value <= PWM_TL_BRIGHTNESS_MAX);
      sBacklightPwm = value;
      drv_MiscWriteDac(channel, value);
      break;
    case DRV_DAC_SLOW_ADC:
      IDB_ASSERT(value <= MISC_SLOW_ADC_MAX);
      sSlowAdcLevel = value;
      drv_MiscWriteDac(channel, value);
      break;
    case DRV_DAC_CHARGE:
      IDB_ASSERT((value <= MISC_CHARGE_CURRENT_MAX) || (value == DRV_DAC_CHARGE_OFF));
      // During a stop the requested value is not remembered; DRV_ResumeCharging returns to the
      // current set before the stop.
      if (sChargeOff) {
        drv_MiscWriteDac(channel, misc_ChargeDac(0));
      } else {
        sChargeCurrent = value;
        drv_MiscWriteDac(channel, misc_ChargeDac(value));
      }
      break;
    case DRV_DAC_CLOCK_ADJUST:
      // Extra high bits are cut off without an assert: 0x1234 is stored and written as 0x234. This
      // keeps the value clear of the select bits.
      sClockAdjust = value & kClockAdjustMsk;
      drv_MiscWriteDac(channel, sClockAdjust);
      break;
    default:
      break;
  }
}

std::uint16_t DRV_GetDacValue(std::uint32_t channel) {
  switch (channel) {
    case DRV_DAC_AUDIO_GAIN:
      return sAudioGainPercent;
    case DRV_DAC_LCD_CONTRAST:
      return sContrastPercent;
    case DRV_DAC_BACKLIGHT:
      return sBacklightPwm;
    case DRV_DAC_SLOW_ADC:
      return sSlowAdcLevel;
    case DRV_DAC_CLOCK_ADJUST:
      return sClockAdjust;
    default:
      // Serves the charge channel and also any unknown channel. During a stop it still returns the
      // remembered current, not 0.
      return sChargeCurrent;
  }
}

void DRV_SetAudioGain(std::uint16_t percent) { DRV_SetDacValue(DRV_DAC_AUDIO_GAIN, percent); }

void DRV_StopCharging() {
  sChargeOff = 1;
  // Written directly, so sChargeCurrent keeps the value that DRV_ResumeCharging needs.
  drv_MiscWriteDac(DRV_DAC_CHARGE, misc_ChargeDac(0));
}

void DRV_ResumeCharging() {
  // Must be cleared before the call below, which would otherwise write the zero-current code
  // again.
  sChargeOff = 0;
  DRV_SetDacValue(DRV_DAC_CHARGE, sChargeCurrent);
}

std::uint32_t DRV_GetClockAdjustSettlingTime(std::uint32_t bit) {
  IDB_ASSERT(bit < DRV_MISC_CLK_ADJUST_RESOLUTION);
  return (bit <= 5) ? 1000 : 2000;
}

std::uint16_t DRV_GetAudioGainMax() { return DRV_MISC_AUDIO_GAIN_MAX; }
std::uint16_t DRV_GetChargeCurrentMax() { return MISC_CHARGE_CURRENT_MAX; }

// ---------------------------------------------------------------------------
// Buzzer, tone, audio

void DRV_SetBuzzer(std::uint32_t a) {
  // Above 3 the tone is enabled with the buzzer bit high. Up to 3 the tone is off and the bit is
  // driven by hand: 1 inverts it, 3 sets it, 0 and 2 clear it.
  if (a > 3) {
    buwIoOutputCmd |= DRV_IO_OUT_BUZZER_MSK;
    sToneCtrl |= kToneEnableMsk;
  } else {
    sToneCtrl &= ~kToneEnableMsk;
    if (a == 1) {
      buwIoOutputCmd ^= DRV_IO_OUT_BUZZER_MSK;
    } else if (a == 3) {
      buwIoOutputCmd |= DRV_IO_OUT_BUZZER_MSK;
    } else {
      buwIoOutputCmd &= ~DRV_IO_OUT_BUZZER_MSK;
    }
  }
  drv_MiscWriteIoOutputCmd();
  sMiscRegs.TONE_CTRL = sToneCtrl;
}

// Sounds on the host only; the buzzer bit and the tone register are not touched.
void DRV_Beep() { HOST_Beep(kBeepFrequencyHz, kBeepDurationMs); }

void DRV_SetAudioMode(std::uint32_t mode) {
  IDB_ASSERT(mode < AUDIO_MODE_MAX);
  // Both bits are cleared first so that no earlier mode remains: mode 0 then sets bit 8, mode 1
  // sets bit 7, and other modes leave both clear.
  buwIoOutputCmd &= ~(kAudioModeBit7 | kAudioModeBit8);
  if (mode == 0) buwIoOutputCmd |= kAudioModeBit8;
  if (mode == 1) buwIoOutputCmd |= kAudioModeBit7;
  drv_MiscWriteIoOutputCmd();
}

// ---------------------------------------------------------------------------
// Data interrupt

void DRV_EnableDataInterrupt(std::uint8_t on) {
  if (on) {
    // The strobe goes to the register but not to the copy, so the final write ends it. On
    // enabling, the strobe therefore comes before the interrupt bit is set.
    sMiscRegs.MISC_CTRL = sMiscCtrl | kMiscCtrlStrobeMsk;
    sMiscCtrl |= kMiscCtrlDataIntMsk;
  } else {
    sMiscCtrl &= ~kMiscCtrlDataIntMsk;
  }
  misc_WriteMiscCtrl();
}

void DRV_StrobeDataInterrupt() {
  sMiscRegs.MISC_CTRL = sMiscCtrl | kMiscCtrlStrobeMsk;
  misc_WriteMiscCtrl();
}

// ---------------------------------------------------------------------------
// Measurement mode

void DRV_SetMeasMode(std::uint32_t mode) {
  // Repeating the current mode does nothing, so the drivers are not switched again and the submode
  // is kept.
  if (mode == sMeasMode) return;
  IDB_ASSERT_MSG(mode <= DRV_MEAS_MODE_POWER_SENSOR, "Illegal measurement mode");
  // Stored before the drivers are switched, so DRV_GetMeasMode already returns the new mode while
  // they run.
  sMeasMode = mode;
  sFrontendSubmode = 0;
  switch (mode) {
    case DRV_MEAS_MODE_OFF:
      DRV_DconEnable(0);
      DRV_DdcEnable(0);
      DRV_EepromEnable(0);
      misc_FrontendOff();
      misc_PowerSensorOff();
      break;
    case DRV_MEAS_MODE_FRONTEND:
      // Comes first because it clears the shared auxiliary output bit, which then agrees with
      // submode 0. The enabling order below is the reverse of the disabling order in the other
      // modes.
      misc_PowerSensorOff();
      misc_FrontendOn();
      DRV_EepromEnable(1);
      DRV_DdcEnable(1);
      DRV_DconEnable(1);
      break;
    default:
      DRV_DconEnable(0);
      DRV_DdcEnable(0);
      DRV_EepromEnable(0);
      // The front end goes off before the power sensor starts, so the two are not on together.
      misc_FrontendOff();
      misc_PowerSensorOn();
      break;
  }
}

std::uint32_t DRV_GetMeasMode() { return sMeasMode; }

void DRV_SetFrontendSubmode(std::uint32_t submode) {
  IDB_ASSERT(sMeasMode == DRV_MEAS_MODE_FRONTEND);
  IDB_ASSERT_MSG(submode <= 1, "Illegal frontend submode");
  if (submode == sFrontendSubmode) return;
  sFrontendSubmode = submode;
  if (submode == 0) {
    sFrontendCtrl &= ~DRV_FRONTEND_AUX_OUT_MSK;
  } else {
    sFrontendCtrl |= DRV_FRONTEND_AUX_OUT_MSK;
  }
  misc_WriteFrontendCtrl();
}

std::uint8_t DRV_ProbeAuxInput() {
  // Raises the output in the register only. The write after the reading restores the level held in
  // the copy, so a probe does not disturb the submode or the auxiliary output mode.
  sMiscRegs.FRONTEND_CTRL = sFrontendCtrl | DRV_FRONTEND_AUX_OUT_MSK;
  const std::uint8_t present = (sMiscRegs.INPUT_STATUS & DRV_INPUT_AUX_IN_MSK) ? 1 : 0;
  misc_WriteFrontendCtrl();
  return present;
}

std::uint8_t DRV_GetAuxInput() { return (sMiscRegs.INPUT_STATUS & DRV_INPUT_AUX_IN_MSK) ? 1 : 0; }

void DRV_SetAuxOutputMode(std::uint32_t mode) {
  sAuxOutputMode = mode;
  // Only mode 0 acts at once; modes 1 and 2 first reach the output at the next DRV_MiscService.
  if (mode == 0) {
    sFrontendCtrl &= ~DRV_FRONTEND_AUX_OUT_MSK;
    misc_WriteFrontendCtrl();
  }
}

// Holds one callback: a new one replaces the old, null turns it off, and DRV_MiscInit removes it.
void DRV_SetServiceCallback(DRV_SERVICE_CALLBACK callback) { sServiceCallback = callback; }

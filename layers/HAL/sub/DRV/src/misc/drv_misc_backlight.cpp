// drv_misc_backlight.cpp - the backlight and its switch-on ramp.
//
// After the backlight goes from off to on its PWM value starts higher and
// falls back to the calibrated value over about a minute: the periodic
// service re-applies the mode, and the ramp table of the mode gives the
// addition for the time since switching on, counted in 1/128 s of the
// real-time clock.
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "drv_rtc.h"
#include "idb.h"

namespace {

std::uint32_t sBacklightMode = 0;
std::uint32_t sBacklightOnTime = 0;  // 1/128 s

std::uint32_t backlight_Now() {
  DRV_RTC_TIME time{};
  DRV_RtcGetTime(&time);
  return drv_MiscRtcTime128(time.seconds, time.milliseconds);
}

}  // namespace

void drv_MiscBacklightReset() {
  sBacklightMode = 0;
  sBacklightOnTime = 0;
}

std::uint32_t drv_MiscRtcTime128(std::uint32_t seconds, std::uint16_t milliseconds) {
  // Whole seconds and the milliseconds rounded to the nearest 1/128 s.
  return seconds * 128u + (static_cast<std::uint32_t>(milliseconds) * 128u + 500u) / 1000u;
}

std::uint16_t drv_MiscBacklightRamp(std::uint32_t mode, std::uint32_t elapsed) {
  const drv_MiscRampTable table = drv_MiscRampTableOfMode(mode);
  if (elapsed >= table.pRows[0].threshold) return 0;
  for (std::size_t i = 0; i < table.nrRows; ++i) {
    if (table.pRows[i].threshold <= elapsed) return table.pRows[i].addition;
  }
  return table.pRows[table.nrRows - 1].addition;
}

void DRV_SetBacklightMode(std::uint32_t mode) {
  IDB_ASSERT(mode < DRV_BACKLIGHT_MODE_MAX);
  const DRV_MISC_CAL_DATA& cal = drv_MiscCal();
  if (cal.backlightDisabled) mode = 0;
  const std::uint32_t now = backlight_Now();
  if ((sBacklightMode == 0) && (mode != 0)) sBacklightOnTime = now;
  sBacklightMode = mode;
  std::uint16_t& io = drv_MiscIoOutputCmd();
  std::uint32_t pwm = 0;
  switch (mode) {
    case 0:
      io &= ~DRV_IO_OUT_BACKLIGHT_MSK;
      break;
    case 1:
      io |= DRV_IO_OUT_BACKLIGHT_MSK;
      pwm = cal.backlightNormal;
      break;
    case 2:
      io |= DRV_IO_OUT_BACKLIGHT_MSK;
      pwm = cal.backlightDim1;
      break;
    default:
      io |= DRV_IO_OUT_BACKLIGHT_MSK;
      pwm = cal.backlightDim2;
      break;
  }
  pwm += drv_MiscBacklightRamp(mode, now - sBacklightOnTime);
  drv_MiscWriteIoOutputCmd();
  drv_MiscSetBacklightPwm(static_cast<std::uint16_t>((pwm > PWM_TL_BRIGHTNESS_MAX) ? PWM_TL_BRIGHTNESS_MAX : pwm));
}

std::uint32_t DRV_GetBacklightMode() { return sBacklightMode; }

void DRV_SetBacklightDisabled(std::uint8_t disabled) {
  drv_MiscCal().backlightDisabled = disabled;
  drv_MiscCalSave();
}

std::uint8_t DRV_IsBacklightDisabled() { return drv_MiscCal().backlightDisabled; }

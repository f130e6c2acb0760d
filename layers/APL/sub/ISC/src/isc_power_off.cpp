// isc_power_off.cpp - the automatic power-off: the backlight goes low and
// the instrument switches itself off after times without key presses.
//
// It runs on the key time-out of key processing: the time-out function is
// called when no key came within the time-out, and again after every
// further time-out. Phase 1 waits for the dimming, phase 2 for the
// power-off.
#include "apl.h"
#include "drv_misc.h"
#include "idb.h"
#include "idc.h"
#include "isc_local.h"
#include "kbm.h"

namespace {

constexpr std::uint32_t kMinuteMs = 60000;
constexpr std::uint32_t kPowerDown5MinMs = 5 * kMinuteMs;
constexpr std::uint32_t kPowerDown30MinMs = 30 * kMinuteMs;
constexpr std::uint32_t kPrinterBusyRetryMs = kMinuteMs;
constexpr std::uint32_t kBacklightLow = 1;

std::uint32_t sPhase = 0;
// The key time-out last programmed.
std::uint32_t sTimeoutMs = 0;

void isc_SetKeyTimeout(std::uint32_t milliseconds) {
  sTimeoutMs = milliseconds;
  KBM_SetupKeyTimeout(milliseconds);
}

bool isc_IsSwitchedOn() {
  const std::uint32_t state = APL_GetState();
  return state == APL_STATE_ON || state == APL_STATE_SERVICE;
}

void isc_PowerOffDue() {
  if (ISC_IsPrinterBusy() != 0) {
    isc_SetKeyTimeout(kPrinterBusyRetryMs);
  } else if (APL_GetState() == APL_STATE_ON) {
    APL_PostEvent(APL_EV_POWER_OFF);
  }
}

}  // namespace

void isc_AutoPowerOffExpired() {
  switch (sPhase) {
    case 0:
      break;
    case 1: {
      if (APL_GetState() == APL_STATE_ON) DRV_SetBacklightMode(kBacklightLow);
      const std::uint32_t powerDown = ISC_GetPowerDown();
      if (powerDown == 0) {
        KBM_SetupTimeoutFunction(nullptr);
      } else if (powerDown == 2) {
        // The power-off comes 30 minutes after the last key; a delay of
        // 30 minutes or more leaves no second wait.
        const std::uint32_t delayMs = ISC_GetBacklightDelay() * kMinuteMs;
        sPhase = 2;
        if (delayMs < kPowerDown30MinMs) {
          isc_SetKeyTimeout(kPowerDown30MinMs - delayMs);
        } else {
          isc_PowerOffDue();
        }
      } else {
        IDB_FATAL("wrong parameter");
      }
      break;
    }
    case 2:
      isc_PowerOffDue();
      break;
    default:
      IDB_FATAL("wrong parameter");
      break;
  }
}

std::uint32_t isc_GetAutoPowerOffPhase() { return sPhase; }
std::uint32_t isc_GetAutoPowerOffTimeout() { return sTimeoutMs; }

void isc_InitAutoPowerOff() {
  sPhase = 0;
  sTimeoutMs = 0;
}

void ISC_StartAutoPowerOff() {
  if (ISC_IsExternalPowerConnected() != 0) return;
  KBM_SetupTimeoutFunction(isc_AutoPowerOffExpired);
  if (ISC_GetPowerDown() == 1) {
    sPhase = 2;
    isc_SetKeyTimeout(kPowerDown5MinMs);
  } else {
    sPhase = 1;
    isc_SetKeyTimeout(ISC_GetBacklightDelay() * kMinuteMs);
  }
}

void ISC_StopAutoPowerOff() {
  sPhase = 0;
  KBM_SetupTimeoutFunction(nullptr);
  isc_SetKeyTimeout(0);
  if (isc_IsSwitchedOn()) DRV_SetBacklightMode(IDC_GetBacklight());
}

void ISC_RestartAutoPowerOff() {
  ISC_StartAutoPowerOff();
  if (isc_IsSwitchedOn()) DRV_SetBacklightMode(IDC_GetBacklight());
}

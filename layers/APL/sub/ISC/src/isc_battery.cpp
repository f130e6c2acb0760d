// isc_battery.cpp - the battery manager's events turned into the battery
// level and the power events of the state task.
//
// The events arrive in the battery manager's background pass; they post
// events, set time-outs and notify reports, which are safe there.
#include "apl.h"
#include "bam.h"
#include "idb.h"
#include "isc_local.h"

namespace {

// The last capacity read, in percent.
std::uint8_t sBatteryPercent = 0;

}  // namespace

void isc_BatteryEvent(std::uint8_t event) {
  switch (event) {
    case BAM_EVENT_EXTERNAL_POWER_REMOVED:
      ISC_StartAutoPowerOff();
      APL_PostEvent(APL_EV_SUPPLY_REMOVED);
      isc_Notify(ISC_REPORT::BATTERY);
      break;
    case BAM_EVENT_EXTERNAL_POWER_PRESENT:
      ISC_StopAutoPowerOff();
      isc_Notify(ISC_REPORT::BATTERY);
      break;
    case BAM_EVENT_MODEL_RESET:
      break;
    case BAM_EVENT_CAPACITY_UPDATED: {
      const std::uint8_t percent = BAM_QueryCapacityPercent();
      if (percent != sBatteryPercent) {
        sBatteryPercent = percent;
        isc_Notify(ISC_REPORT::BATTERY);
      }
      break;
    }
    case BAM_EVENT_BATTERY_LOW:
      APL_PostEvent(APL_EV_POWER_OFF);
      break;
    default:
      IDB_FATAL("wrong parameter");
      break;
  }
}

void isc_InitBattery() { sBatteryPercent = 0; }

void isc_StartBattery() {
  sBatteryPercent = BAM_QueryCapacityPercent();
  BAM_SetupCallback(isc_BatteryEvent);
}

std::uint8_t ISC_GetBatteryLevel() {
  if (sBatteryPercent <= 8) return 1;
  if (sBatteryPercent <= 31) return 2;
  if (sBatteryPercent <= 54) return 3;
  if (sBatteryPercent <= 77) return 4;
  return 5;
}

std::uint8_t ISC_IsExternalPowerConnected() { return BAM_QueryExternalPower() != 0 ? 1 : 0; }

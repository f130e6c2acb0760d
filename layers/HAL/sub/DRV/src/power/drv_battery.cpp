// drv_battery.cpp - the battery variables of the board.
#include "drv_battery.h"

namespace {

DRV_BATTERY_STATUS sBatteryStatus = DRV_BATTERY_START_STATUS;

}  // namespace

DRV_BATTERY_STATUS& DRV_BatteryStatus() { return sBatteryStatus; }

void DRV_BatteryInit() { sBatteryStatus = DRV_BATTERY_START_STATUS; }

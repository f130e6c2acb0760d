// bam_model.cpp - the battery model: reset, self-discharge, queries and
// setters.
//
// The model is kept in storage that BAM_Init does not touch, so it
// survives a restart of the firmware inside one process; a new process
// finds no magic word and starts from a reset model.
#include <algorithm>
#include <limits>

#include "bam_local.h"
#include "cti.h"
#include "drv_battery.h"

namespace {

BAM_MODEL sModel{};
BAM_CONTROLLER sController{};
BAM_RISE sRise{};

void bam_NoCallback(std::uint8_t) {}
BAM_CALLBACK sCallback = bam_NoCallback;

}  // namespace

BAM_MODEL& bam_Model() { return sModel; }
BAM_CONTROLLER& bam_Controller() { return sController; }
BAM_RISE& bam_Rise() { return sRise; }

void bam_SendEvent(std::uint8_t event) { sCallback(event); }
void bam_ResetCallback() { sCallback = bam_NoCallback; }

void bam_ResetModel() {
  sModel.reducedCharging = 1;
  sModel.externalPower = 0;
  sModel.batteryLow = 0;
  sModel.topOffEfficiency = BAM_TOPOFF_EFFICIENCY;
  sModel.fullCapacity = BAM_FULL_CAPACITY_MAS;
  sModel.chargeCounter = BAM_FULL_CAPACITY_MAS / 4;
  sModel.efficiencyPercent = BAM_EFFICIENCY_PERCENT;
  CTI_GetTime(&sModel.lastUpdate);
  sModel.magic = BAM_MAGIC;
  bam_TimerSetupRunning(BAM_TIMER_ON_BATTERY, BAM_ON_BATTERY_S);
}

void bam_ResetControllerFlags() {
  sController.state = BAM_IDLE;
  sController.fastCharging = 0;
  sController.topOffCharging = 0;
  sController.trickleCharging = 0;
}

// 1 % of the full capacity per day off and a standby current of 2 mA, in
// 64 bits: the product overflows 32 bits after a few days.
void bam_SelfDischarge() {
  const std::uint64_t seconds = bam_SecondsSince(LIB_TimeGetSeconds(sModel.lastUpdate), bam_Now());
  const std::uint64_t loss = seconds * (sModel.fullCapacity / 1000) / 8640 + 2 * seconds;
  sModel.chargeCounter =
      static_cast<std::uint32_t>(sModel.chargeCounter - std::min<std::uint64_t>(loss, sModel.chargeCounter));
}

void bam_SetCharge(std::uint16_t mA) {
  sController.chargeSetting = mA;
  DRV_BatteryStatus().current = static_cast<std::int16_t>(mA);
}

std::uint8_t BAM_QueryCapacityPercent() {
  if (sModel.fullCapacity == 0) return 0;
  return static_cast<std::uint8_t>(std::uint64_t{sModel.chargeCounter} * 100 / sModel.fullCapacity);
}

std::uint32_t BAM_QueryCapacity() { return sModel.chargeCounter; }

void BAM_SetCapacity(std::uint32_t mAs) { sModel.chargeCounter = mAs; }

std::uint8_t BAM_QueryChargeState() { return static_cast<std::uint8_t>(sController.state); }

std::uint8_t BAM_QueryExternalPower() { return sModel.externalPower; }

void BAM_SetReducedCharging() {
  sModel.reducedCharging = 1;
  bam_ControllerStep();
}

void BAM_SetNormalCharging() {
  sModel.reducedCharging = 0;
  bam_ControllerStep();
}

void BAM_SetupCallback(BAM_CALLBACK callback) {
  sCallback = callback ? callback : bam_NoCallback;
}

void BAM_SetReferenceTime(LIB_TIME time) { sController.referenceTime = time; }

bool BAM_IsReferenceOld() {
  return bam_SecondsSince(LIB_TimeGetSeconds(sController.referenceTime), bam_Now()) >
         BAM_REFERENCE_AGE_S;
}

void BAM_RescaleFastChargeTime() {
  BAM_TIME& timer = bam_Timer(BAM_TIMER_FAST_CHARGE);
  const std::uint64_t remaining = timer.elapsed < timer.limit ? timer.limit - timer.elapsed : 0;
  const std::uint64_t scaled =
      sController.chargeSetting == BAM_FAST_CURRENT ? remaining * 10 / 25 : remaining * 25 / 10;
  timer.limit = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(timer.elapsed + scaled, std::numeric_limits<std::uint32_t>::max()));
}

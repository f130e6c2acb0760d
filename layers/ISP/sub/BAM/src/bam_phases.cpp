// bam_phases.cpp - phase routines of the BAM sub (battery management): the
// start of the model and the background passes.
#include <algorithm>

#include "bam_local.h"
#include "cti.h"
#include "drv_battery.h"
#include "isp_subs.h"
#include "mis.h"

// Starts the battery model and runs its background passes. The callback is dropped here, so it
// must be installed after this call, and the model is left alone for BAM_Startup to judge. Each
// pass advances the timers, steps the controller, handles power events and then integrates, so the
// counter uses the charge setting just chosen.
void BAM_Init() {
  bam_ResetCallback();
  bam_ClearTimers();
  BAM_CONTROLLER& control = bam_Controller();
  control.firstPass = 1;
  control.referenceTime = LIB_TIME{};
  control.topOffPhase = 0;
  control.chargeSetting = 0;
}

void BAM_Startup() {
  bam_Controller().firstPass = 1;
  if (bam_Model().magic != BAM_MAGIC) {
    bam_ResetModel();
    bam_ResetControllerFlags();
  }
  // Counts from lastUpdate, which the last background pass stamped; after a reset that is the
  // present time, so nothing is lost.
  bam_SelfDischarge();
  bam_TimerSetupRunning(BAM_TIMER_INTEGRATION, BAM_INTEGRATION_S);
  bam_ControllerStart();
  bam_TimerResume(BAM_TIMER_ON_BATTERY);
}

void BAM_Background() {
  // The integration timer is not ticked here because bam_TimerTakeDelta advances it itself.
  bam_TimerTick(BAM_TIMER_SAMPLE);
  bam_TimerTick(BAM_TIMER_FAST_CHARGE);
  bam_TimerTick(BAM_TIMER_ON_BATTERY);
  bam_TimerTick(BAM_TIMER_TOPOFF);
  bam_ControllerStep();
  bam_PowerEvents();
  bam_ChargeIntegration();
}

void bam_PowerEvents() {
  BAM_MODEL& model = bam_Model();
  BAM_CONTROLLER& control = bam_Controller();
  const DRV_BATTERY_STATUS& battery = DRV_BatteryStatus();
  CTI_GetTime(&model.lastUpdate);
  if (!MIS_IsBatteryPresent() || MIS_IsBatteryFull()) {
    bam_ResetModel();
    bam_ResetControllerFlags();
    bam_SendEvent(BAM_EVENT_MODEL_RESET);
  }
  if (battery.externalPower) {
    // After a model reset externalPower is 0, so the first pass sends this event twice.
    if (control.firstPass) bam_SendEvent(BAM_EVENT_EXTERNAL_POWER_PRESENT);
    if (!model.externalPower) {
      model.externalPower = 1;
      bam_SendEvent(BAM_EVENT_EXTERNAL_POWER_PRESENT);
      // Back on external power after a long time on battery: one cycle
      // more, the battery ages.
      if (bam_TimerExpired(BAM_TIMER_ON_BATTERY)) {
        bam_TimerSetupStopped(BAM_TIMER_ON_BATTERY, BAM_ON_BATTERY_S);
        // Steps of 7200 lead from 12,600,000 exactly to 1,800,000, where the loss stops.
        if (model.fullCapacity > BAM_MIN_FULL_CAPACITY_MAS) {
          model.fullCapacity -= BAM_CAPACITY_LOSS_PER_CYCLE_MAS;
        }
      }
    }
  } else {
    if (control.firstPass) bam_SendEvent(BAM_EVENT_EXTERNAL_POWER_REMOVED);
    if (model.externalPower) {
      bam_TimerSetupRunning(BAM_TIMER_ON_BATTERY, BAM_ON_BATTERY_S);
      model.externalPower = 0;
      bam_SendEvent(BAM_EVENT_EXTERNAL_POWER_REMOVED);
    }
  }
  // Sent on each pass while the voltage is low. On battery the flag stays set even if the voltage
  // recovers; external power or a model reset clears it.
  if (battery.voltage <= BAM_LOW_VOLTAGE) {
    model.batteryLow = 1;
    bam_SendEvent(BAM_EVENT_BATTERY_LOW);
  } else if (battery.externalPower) {
    model.batteryLow = 0;
  }
  control.firstPass = 0;
}

// Charge or load current times the seconds since the last step, in 64
// bits; a clock set back gives no step.
void bam_ChargeIntegration() {
  BAM_MODEL& model = bam_Model();
  const BAM_CONTROLLER& control = bam_Controller();
  if (model.batteryLow) {
    model.chargeCounter = 0;
    bam_SendEvent(BAM_EVENT_CAPACITY_UPDATED);
  }
  // Returns 0 until 10 s have gathered, then all of them: 12 s at 1000 mA add 12,000 mAs, or 8,400
  // in the top-off phase.
  const std::uint64_t seconds = bam_TimerTakeDelta(BAM_TIMER_INTEGRATION);
  if (seconds < BAM_INTEGRATION_S) return;
  const std::uint16_t setting = control.chargeSetting;
  if (setting != 0 && setting != BAM_CHARGER_OFF) {
    std::uint64_t gain = std::uint64_t{setting} * seconds;
    if (control.topOffPhase) gain = gain * model.topOffEfficiency / 1000;
    model.chargeCounter = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{model.chargeCounter} + gain, model.fullCapacity));
  } else {
    const std::int32_t current = DRV_BatteryStatus().current;
    // The sign is dropped, so -450 mA over 10 s drains 4,500 mAs; the min keeps the unsigned
    // counter from wrapping below zero.
    const std::uint64_t loss = std::uint64_t(current < 0 ? -current : current) * seconds;
    model.chargeCounter =
        static_cast<std::uint32_t>(model.chargeCounter - std::min<std::uint64_t>(loss, model.chargeCounter));
  }
  bam_SendEvent(BAM_EVENT_CAPACITY_UPDATED);
}

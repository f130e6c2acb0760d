// bam_control.cpp - the charge controller: fast charge, top-off charge and
// trickle charge, and the end of the fast charge on a temperature rise.
//
// One step runs per background pass (and when the application switches
// between reduced and normal charging). States 1 and 3 set a charge up and
// continue at once in the state that keeps it going.
#include "bam_local.h"
#include "drv_battery.h"
#include "mis.h"

namespace {

constexpr std::int16_t kNoAverage = 999;  // no rise can fire before three averages exist
constexpr std::uint8_t kSamplesPerAverage = 10;

bool bam_NearlyFull(const BAM_MODEL& model) {
  return model.chargeCounter <= std::uint64_t{model.fullCapacity} * 95 / 100;
}

std::uint32_t bam_FastChargeLimit(const BAM_MODEL& model) {
  return model.reducedCharging ? BAM_FAST_CHARGE_REDUCED_S : BAM_FAST_CHARGE_S;
}

void bam_GoTrickle(BAM_CONTROLLER& control) {
  control.state = BAM_TRICKLE;
  control.trickleCharging = 1;
  control.fastCharging = 0;
  control.topOffCharging = 0;
}

bool bam_InChargeRange(const DRV_BATTERY_STATUS& battery) {
  return battery.temperature >= 0 && battery.temperature <= BAM_TEMPERATURE_MAX &&
         battery.externalPower;
}

// Whether the fast charge goes on (true) or has ended (false).
bool bam_FastChargeStep(BAM_MODEL& model, BAM_CONTROLLER& control,
                        const DRV_BATTERY_STATUS& battery) {
  // The longest fast charge follows the charging in force: a measurement
  // that starts during the charge reduces the current and so lengthens it.
  bam_Timer(BAM_TIMER_FAST_CHARGE).limit = bam_FastChargeLimit(model);
  if (bam_TimerExpired(BAM_TIMER_FAST_CHARGE)) {
    model.chargeCounter = model.fullCapacity;
    return false;
  }
  if (bam_TimerExpired(BAM_TIMER_SAMPLE)) {
    bam_TimerSetupRunning(BAM_TIMER_SAMPLE, BAM_SAMPLE_S);
    if (bam_AddRiseSample(battery.temperature)) {
      model.chargeCounter = model.fullCapacity;
      return false;
    }
  }
  if (model.chargeCounter > std::uint64_t{model.fullCapacity} * 4 / 5) control.topOffPhase = 1;
  return true;
}

// State BAM_IDLE: choose the charge for the battery's state.
void bam_IdleStep(BAM_MODEL& model, BAM_CONTROLLER& control, DRV_BATTERY_STATUS& battery) {
  if (!MIS_IsBatteryPresent()) return;
  if (!battery.externalPower) {
    bam_SetCharge(BAM_CHARGER_OFF);
    return;
  }
  const std::int16_t t = battery.temperature;
  // Outside the temperature window no charge starts or resumes, and the
  // charger stays off until the temperature is back: a charge state that
  // left on the temperature would otherwise be entered again at once.
  if (t <= 0 || t > BAM_TEMPERATURE_MAX) {
    bam_SetCharge(BAM_CHARGER_OFF);
    if (battery.voltage < BAM_NO_CHARGE_VOLTAGE) battery.current = 0;
    return;
  }
  if (t < BAM_FAST_TEMPERATURE_MAX && model.reducedCharging) {
    bam_GoTrickle(control);
  } else if ((battery.voltage < BAM_CHARGE_VOLTAGE || bam_NearlyFull(model)) &&
             !control.fastCharging && t < BAM_FAST_TEMPERATURE_MAX) {
    control.state = BAM_START_FAST;
  } else if (!control.fastCharging) {
    if (control.topOffCharging) {
      bam_TimerResume(BAM_TIMER_TOPOFF);
      control.state = BAM_TOPOFF;
    } else {
      control.state = BAM_TRICKLE;
    }
  } else if (battery.voltage < BAM_CHARGE_VOLTAGE) {
    control.state = BAM_START_FAST;
  } else {
    bam_TimerResume(BAM_TIMER_FAST_CHARGE);
    bam_ResetRiseDetection();
    control.state = BAM_FAST;
  }
  if (battery.voltage < BAM_NO_CHARGE_VOLTAGE) battery.current = 0;
}

void bam_FastStep(BAM_MODEL& model, BAM_CONTROLLER& control, const DRV_BATTERY_STATUS& battery) {
  bam_SetCharge(model.reducedCharging ? BAM_REDUCED_CURRENT : BAM_FAST_CURRENT);
  if (bam_InChargeRange(battery)) {
    if (!bam_FastChargeStep(model, control, battery)) {
      control.fastCharging = 0;
      control.state = BAM_START_TOPOFF;
    }
  } else {
    bam_TimerStop(BAM_TIMER_FAST_CHARGE);
    control.state = BAM_IDLE;
  }
}

void bam_TopOffStep(const BAM_MODEL& model, BAM_CONTROLLER& control,
                    const DRV_BATTERY_STATUS& battery) {
  bam_SetCharge(model.reducedCharging ? BAM_REDUCED_CURRENT : BAM_TOPOFF_CURRENT);
  if (bam_InChargeRange(battery)) {
    if (bam_TimerExpired(BAM_TIMER_TOPOFF)) {
      control.topOffCharging = 0;
      control.state = BAM_TRICKLE;
    }
  } else {
    bam_TimerStop(BAM_TIMER_TOPOFF);
    control.state = BAM_IDLE;
  }
}

void bam_TrickleStep(const BAM_MODEL& model, BAM_CONTROLLER& control,
                     const DRV_BATTERY_STATUS& battery) {
  control.trickleCharging = 1;
  bam_SetCharge(BAM_TRICKLE_CURRENT);
  const std::int16_t t = battery.temperature;
  if (!model.reducedCharging && t < BAM_FAST_TEMPERATURE_MAX &&
      (battery.voltage < BAM_CHARGE_VOLTAGE || bam_NearlyFull(model))) {
    control.state = BAM_IDLE;
    control.trickleCharging = 0;
  }
  if (t > BAM_TEMPERATURE_MAX || t < 0 || !battery.externalPower) {
    control.state = BAM_IDLE;
    control.trickleCharging = 0;
  }
}

}  // namespace

void bam_ResetRiseDetection() {
  BAM_RISE& rise = bam_Rise();
  rise.sum = 0;
  rise.count = 0;
  rise.averages = {kNoAverage, kNoAverage, kNoAverage};
  bam_Controller().topOffPhase = 0;
}

bool bam_AddRiseSample(std::int16_t temperature) {
  BAM_RISE& rise = bam_Rise();
  rise.sum += temperature;
  if (++rise.count < kSamplesPerAverage) return false;
  rise.averages[0] = rise.averages[1];
  rise.averages[1] = rise.averages[2];
  rise.averages[2] = static_cast<std::int16_t>(rise.sum / kSamplesPerAverage);
  rise.sum = 0;
  rise.count = 0;
  return rise.averages[2] >= rise.averages[0] + BAM_TEMPERATURE_RISE;
}

void bam_ControllerStart() {
  const BAM_MODEL& model = bam_Model();
  BAM_CONTROLLER& control = bam_Controller();
  const DRV_BATTERY_STATUS& battery = DRV_BatteryStatus();
  bam_TimerSetupStopped(BAM_TIMER_FAST_CHARGE, bam_FastChargeLimit(model));
  bam_TimerSetupStopped(BAM_TIMER_TOPOFF, BAM_TOPOFF_S);
  bam_TimerSetupStopped(BAM_TIMER_SAMPLE, BAM_SAMPLE_S);
  bam_TimerSetupRunning(BAM_TIMER_SAMPLE, BAM_SAMPLE_S);
  const bool present = MIS_IsBatteryPresent() != 0;
  if (present && battery.voltage > BAM_NO_CHARGE_VOLTAGE) {
    control.state = BAM_IDLE;
  } else if (present && battery.voltage > BAM_CHARGE_VOLTAGE) {
    control.chargeSetting = BAM_CHARGER_OFF;
    control.state = BAM_IDLE;
  } else if (model.reducedCharging) {
    bam_GoTrickle(control);
  } else {
    control.state = BAM_START_FAST;
  }
}

void bam_ControllerStep() {
  BAM_MODEL& model = bam_Model();
  BAM_CONTROLLER& control = bam_Controller();
  DRV_BATTERY_STATUS& battery = DRV_BatteryStatus();
  switch (control.state) {
    case BAM_IDLE:
      bam_IdleStep(model, control, battery);
      break;
    case BAM_START_FAST:
      control.fastCharging = 1;
      control.topOffCharging = 0;
      control.trickleCharging = 0;
      bam_ResetRiseDetection();
      bam_SetCharge(BAM_FAST_CURRENT);
      bam_TimerSetupRunning(BAM_TIMER_FAST_CHARGE, bam_FastChargeLimit(model));
      control.state = BAM_FAST;
      bam_FastStep(model, control, battery);
      break;
    case BAM_FAST:
      bam_FastStep(model, control, battery);
      break;
    case BAM_START_TOPOFF:
      bam_TimerSetupRunning(BAM_TIMER_TOPOFF, BAM_TOPOFF_S);
      control.fastCharging = 0;
      control.topOffCharging = 1;
      control.trickleCharging = 0;
      bam_SetCharge(BAM_TOPOFF_CURRENT);
      control.state = BAM_TOPOFF;
      bam_TopOffStep(model, control, battery);
      break;
    case BAM_TOPOFF:
      bam_TopOffStep(model, control, battery);
      break;
    case BAM_TRICKLE:
      bam_TrickleStep(model, control, battery);
      break;
    default:
      bam_ResetControllerFlags();
      break;
  }
}

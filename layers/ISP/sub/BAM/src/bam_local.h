// bam_local.h - the battery model, the controller and the timers inside BAM.
#pragma once

#include <array>
#include <cstdint>

#include "bam.h"
#include "lib_time.h"

inline constexpr std::uint32_t BAM_MAGIC = 0x42616d21;  // "Bam!"

inline constexpr std::uint32_t BAM_FULL_CAPACITY_MAS = 12'600'000;
inline constexpr std::uint32_t BAM_MIN_FULL_CAPACITY_MAS = 1'800'000;
inline constexpr std::uint32_t BAM_CAPACITY_LOSS_PER_CYCLE_MAS = 7200;
inline constexpr std::uint32_t BAM_TOPOFF_EFFICIENCY = 700;  // tenths of a percent
inline constexpr std::uint16_t BAM_EFFICIENCY_PERCENT = 70;

// Charge settings in mA; 0 and BAM_CHARGER_OFF switch the charger off.
inline constexpr std::uint16_t BAM_CHARGER_OFF = 0xFFF;
inline constexpr std::uint16_t BAM_FAST_CURRENT = 1000;
inline constexpr std::uint16_t BAM_TOPOFF_CURRENT = 350;
inline constexpr std::uint16_t BAM_REDUCED_CURRENT = 100;
inline constexpr std::uint16_t BAM_TRICKLE_CURRENT = 90;

// Limits of the measurements, mV and tenths of a degree.
inline constexpr std::int16_t BAM_LOW_VOLTAGE = 6200;
inline constexpr std::int16_t BAM_CHARGE_VOLTAGE = 7800;
inline constexpr std::int16_t BAM_NO_CHARGE_VOLTAGE = 10250;
inline constexpr std::int16_t BAM_FAST_TEMPERATURE_MAX = 450;
inline constexpr std::int16_t BAM_TEMPERATURE_MAX = 500;
inline constexpr std::int16_t BAM_TEMPERATURE_RISE = 12;

inline constexpr std::uint32_t BAM_INTEGRATION_S = 10;
inline constexpr std::uint32_t BAM_SAMPLE_S = 6;
inline constexpr std::uint32_t BAM_FAST_CHARGE_S = 21600;
inline constexpr std::uint32_t BAM_FAST_CHARGE_REDUCED_S = 54000;
inline constexpr std::uint32_t BAM_TOPOFF_S = 7200;
inline constexpr std::uint32_t BAM_ON_BATTERY_S = 1800;
inline constexpr std::uint32_t BAM_REFERENCE_AGE_S = 7'689'600;  // 89 days

// The battery model; it lives in storage that survives a restart of the
// firmware and is valid while `magic` is BAM_MAGIC.
struct BAM_MODEL {
  std::uint8_t reducedCharging;
  std::uint8_t externalPower;
  std::uint8_t batteryLow;
  std::uint32_t topOffEfficiency;
  std::uint32_t chargeCounter;  // mAs
  std::uint32_t fullCapacity;   // mAs
  std::uint16_t efficiencyPercent;
  LIB_TIME lastUpdate;
  std::uint32_t magic;
};

struct BAM_CONTROLLER {
  std::uint32_t state;
  std::uint8_t fastCharging;
  std::uint8_t topOffCharging;
  std::uint8_t trickleCharging;
  std::uint8_t topOffPhase;     // the top-off efficiency applies to charging
  std::uint16_t chargeSetting;  // mA
  std::uint8_t firstPass;
  LIB_TIME referenceTime;
};

// A timer in seconds of the calendar time.
struct BAM_TIME {
  std::uint8_t stopped;
  std::uint32_t lastTime;
  std::uint32_t elapsed;
  std::uint32_t limit;
};

enum BAM_TIMER_ID : std::uint8_t {
  BAM_TIMER_INTEGRATION,
  BAM_TIMER_SAMPLE,
  BAM_TIMER_FAST_CHARGE,
  BAM_TIMER_TOPOFF,
  BAM_TIMER_ON_BATTERY,
  BAM_TIMER_SPARE,
  BAM_NR_OF_TIMERS,
};

// The temperature rise detection of the fast charge.
struct BAM_RISE {
  std::int32_t sum;
  std::uint8_t count;
  std::array<std::int16_t, 3> averages;  // oldest first
};

BAM_MODEL& bam_Model();
BAM_CONTROLLER& bam_Controller();
BAM_RISE& bam_Rise();
BAM_TIME& bam_Timer(BAM_TIMER_ID id);
void bam_ClearTimers();
void bam_SendEvent(std::uint8_t event);
void bam_ResetCallback();

// The calendar time in seconds.
std::uint32_t bam_Now();
// Seconds from `last` to `now`; 0 when the clock went back.
std::uint64_t bam_SecondsSince(std::uint32_t last, std::uint32_t now);

// Timer operations (bam_timer.cpp).
void bam_TimerSetupStopped(BAM_TIMER_ID id, std::uint32_t limit);
void bam_TimerSetupRunning(BAM_TIMER_ID id, std::uint32_t limit);
void bam_TimerResume(BAM_TIMER_ID id);
void bam_TimerStop(BAM_TIMER_ID id);
void bam_TimerTick(BAM_TIMER_ID id);
bool bam_TimerExpired(BAM_TIMER_ID id);
// The integration timer as a delta timer: the seconds gathered once they
// reach its limit (and the timer starts over), else 0.
std::uint64_t bam_TimerTakeDelta(BAM_TIMER_ID id);

// The model (bam_model.cpp).
void bam_ResetModel();
void bam_ResetControllerFlags();
void bam_SelfDischarge();

// The charge controller (bam_control.cpp).
void bam_ControllerStart();
void bam_ControllerStep();
void bam_ResetRiseDetection();
// Adds a temperature sample; true when the rise detection fires.
bool bam_AddRiseSample(std::int16_t temperature);
// Sets the charge setting and the battery current to `mA`.
void bam_SetCharge(std::uint16_t mA);

// The background passes (bam_phases.cpp).
void bam_PowerEvents();
void bam_ChargeIntegration();

// bam.h - battery management: the battery model, the charge controller and
// the battery events.
//
// BAM keeps a charge counter in mAs, integrated every 10 s from the charge
// setting or the load current, less a self-discharge for the time the
// instrument was off. The charge controller runs a fast charge, a top-off
// charge and a trickle charge and ends the fast charge on a rise of the
// battery temperature. The model survives a restart of the firmware while
// its magic word is intact. All of it runs in the background phase.
#pragma once

#include <cstdint>

#include "lib_time.h"

// Charge controller states.
inline constexpr std::uint8_t BAM_IDLE = 0;
inline constexpr std::uint8_t BAM_START_FAST = 1;
inline constexpr std::uint8_t BAM_FAST = 2;
inline constexpr std::uint8_t BAM_START_TOPOFF = 3;
inline constexpr std::uint8_t BAM_TOPOFF = 4;
inline constexpr std::uint8_t BAM_TRICKLE = 5;

// Events passed to the installed callback.
inline constexpr std::uint8_t BAM_EVENT_EXTERNAL_POWER_REMOVED = 0;
inline constexpr std::uint8_t BAM_EVENT_EXTERNAL_POWER_PRESENT = 1;
inline constexpr std::uint8_t BAM_EVENT_MODEL_RESET = 2;
inline constexpr std::uint8_t BAM_EVENT_CAPACITY_UPDATED = 3;
inline constexpr std::uint8_t BAM_EVENT_BATTERY_LOW = 4;

using BAM_CALLBACK = void (*)(std::uint8_t event);

// Charge counter x 100 / full capacity.
std::uint8_t BAM_QueryCapacityPercent();
// The charge counter in mAs.
std::uint32_t BAM_QueryCapacity();
void BAM_SetCapacity(std::uint32_t mAs);
// The controller state (BAM_IDLE ... BAM_TRICKLE).
std::uint8_t BAM_QueryChargeState();
// 1 while external power was found connected.
std::uint8_t BAM_QueryExternalPower();

// A measurement runs: lower charge currents and a longer fast charge. Each
// runs one controller step.
void BAM_SetReducedCharging();
void BAM_SetNormalCharging();

// Installs the event function (null: none).
void BAM_SetupCallback(BAM_CALLBACK callback);

// The age of a reference time, and the remaining fast-charge time scaled
// to a changed charge current (x 10/25 at 1000 mA, else x 25/10).
void BAM_SetReferenceTime(LIB_TIME time);
// True when more than 89 days have passed since the reference time.
bool BAM_IsReferenceOld();
void BAM_RescaleFastChargeTime();

// Adds the sub's test menu "BAM" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int BAM_RegisterTestMenu();

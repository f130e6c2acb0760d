// mbb_pwrs.h - the power-sensor block: the external sensor's frequency,
// averaging time mode, offset, unit and relative reference, and the
// callbacks of zeroing and sensor errors. Its handlers set up the
// power-sensor object and the sweep's power sampler.
#pragma once

#include <cstdint>

// Units of the power-sensor reading.
inline constexpr std::int32_t MBB_PWRS_UNIT_DBM = 0;
inline constexpr std::int32_t MBB_PWRS_UNIT_W = 4;
inline constexpr std::int32_t MBB_PWRS_UNIT_DB = 5;  // relative to the reference

// Called when the sensor's zeroing has finished.
using MBB_PWRS_ZEROING_CALLBACK = void (*)();
// Called with the power-sensor error word (kind in the high byte, code in
// the low byte).
using MBB_PWRS_ERROR_CALLBACK = void (*)(std::int32_t code);

// Setters: each stores its value and notifies its change item.
void MBB_pwrsSetEnable(std::uint8_t enable);
void MBB_pwrsSetFrequency(double frequencyHz);
void MBB_pwrsSetTimeMode(std::int32_t timeMode);  // 0, 1 or 2
void MBB_pwrsSetOffset(double offsetDb);
void MBB_pwrsSetReference(double referenceDbm);
void MBB_pwrsSetUnit(std::int32_t unit);
void MBB_pwrsSetZeroingCallback(MBB_PWRS_ZEROING_CALLBACK pCallback);
void MBB_pwrsSetErrorCallback(MBB_PWRS_ERROR_CALLBACK pCallback);

// Has the sweep task zero the sensor.
void MBB_pwrsStartZeroing();
// Restarts the power measurement (and accepts the model).
void MBB_pwrsRestart();
// The unaveraged reading of the power-sensor object in dBm, read under its
// consumer lock; 1e33 when there is none.
float MBB_pwrsGetBarLevel();

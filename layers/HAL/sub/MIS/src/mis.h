// mis.h - the calibration flash block of the instrument configuration and
// the board's battery facts.
//
// MIS loads the calibration flash file at INIT; the calibration data object
// takes its flash image from MIS_GetCalibrationData at start-up and stores
// itself with MIS_WriteCalibrationData.
#pragma once

#include <cstdint>

// The calibration flash copy to read (the newest valid one), or null when
// neither copy is valid.
void* MIS_GetCalibrationData();
// Writes a calibration block into the older (or an invalid) flash copy with
// the next counter and its CRC, then saves the flash file. Returns 0 when
// written, 1 when the file could not be saved. A block longer than the
// image less 4 bytes is fatal ("calabration data to large").
std::uint8_t MIS_WriteCalibrationData(const void* pCalibration, std::uint32_t length);

// The board's battery-present (1) and battery-full (0) bytes.
std::uint8_t MIS_IsBatteryPresent();
std::uint8_t MIS_IsBatteryFull();
// Called by the remote service command after its first access word; does
// nothing.
void MIS_RemoteServiceHook();

// Adds the sub's test menu "MIS" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int MIS_RegisterTestMenu();

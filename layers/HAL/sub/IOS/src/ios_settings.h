// ios_settings.h - the persistent settings record of IOS: the RS-232 baud
// rate, kept as section 0x1500 (version 1) of the calibration data object.
//
// Before the calibration data object exists the built-in default (19200)
// is in use; from its INIT calibrate call on, the stored value, which
// survives in the calibration flash. A stored rate the serial ports do not
// take is replaced by the default, and the flash saved with it.
#pragma once

#include <cstdint>

#include "kvx_types.h"

inline constexpr std::uint16_t IOS_CAL_SECTION_ID = 0x1500;
inline constexpr std::uint16_t IOS_CAL_SECTION_VERSION = 1;
inline constexpr std::uint32_t IOS_DEFAULT_BAUDRATE = 19200;

// The baud rate of the record in use; not readable after the calibration
// object was closed.
std::uint32_t IOS_GetBaudrate();
// Stores the rate and saves the RAM calibration data object; the rate takes
// effect when the ports are next programmed. A rate the serial ports do not
// take (IOS_UartTakesBaudrate) is not stored: IOS_BAUDRATE_REFUSED.
STATUS IOS_SetBaudrate(std::uint32_t baudrate);

// Steps of the IOS phase routines.
void ios_SettingsInit();
CONTROL_TYPE ios_SettingsCalibrate(CONTROL_TYPE control);
// Asserts that a record is in use.
void ios_AssertSettings();

// psp.h - the power-sensor protocol: "PSPTASK" talks to an external power
// sensor of the model "KVX-Z1" over the power-sensor link (com port 3 on
// IOS_H_UART_1).
//
// On request of the sweep engine the task connects, identifies the sensor,
// configures it, applies the user settings (frequency and measurement
// time), measures continuously and zeroes the sensor on demand. Commands
// are text lines; the sensor answers with 16-byte frames tagged by their
// first byte. Readings, errors and the end of zeroing go back through three
// callbacks, which run in "PSPTASK".
#pragma once

#include <cstdint>

// Measurement time modes (the readings are averaged over 1 s, 3 s or a
// fixed count of 16).
inline constexpr std::uint32_t PSP_MEAS_TIME_SHORT = 0;
inline constexpr std::uint32_t PSP_MEAS_TIME_LONG = 1;
inline constexpr std::uint32_t PSP_MEAS_TIME_FIXED = 2;
inline constexpr std::uint32_t MEAS_TIME_MAX = 3;

// Error kinds of the error callback.
inline constexpr std::uint8_t PSP_ERROR_KIND_SENSOR = 0;    // code: the sensor's status byte
inline constexpr std::uint8_t PSP_ERROR_KIND_PROTOCOL = 1;  // code: PSP_ERR_...
// Protocol error codes.
inline constexpr std::uint8_t PSP_ERR_NO_ANSWER = 0;
inline constexpr std::uint8_t PSP_ERR_UNEXPECTED_FRAME = 1;  // unknown tag, or no matching request
inline constexpr std::uint8_t PSP_ERR_TEXT_ORDER = 2;
inline constexpr std::uint8_t PSP_ERR_TEXT_INCOMPLETE = 3;
inline constexpr std::uint8_t PSP_ERR_TEXT_TOO_LONG = 4;
inline constexpr std::uint8_t PSP_ERR_WRONG_MODEL = 5;
inline constexpr std::uint8_t PSP_ERR_STATE = 6;
inline constexpr std::uint8_t PSP_ERR_NON_ZERO = 7;

// The reading: the 32 bits of a float in W.
using PSP_RESULT_CALLBACK = void (*)(std::uint32_t reading);
using PSP_ERROR_CALLBACK = void (*)(std::uint8_t kind, std::uint8_t code);
using PSP_ZEROING_READY_CALLBACK = void (*)();

void PSP_SetResultCallback(PSP_RESULT_CALLBACK callback);
void PSP_SetErrorCallback(PSP_ERROR_CALLBACK callback);
void PSP_SetZeroingReadyCallback(PSP_ZEROING_READY_CALLBACK callback);

// Starts the protocol and returns once the task has taken the request; the
// three callbacks must be set.
void PSP_Start();
// Stops the protocol and returns once the task has stopped it: the link is
// released and the protocol idle.
void PSP_Stop();
// Zeroes the sensor after the current measurement.
void PSP_RequestZeroing();
// Frequency in Hz (0 to 1e12) and time mode (below MEAS_TIME_MAX); they
// reach the sensor after the current measurement.
void PSP_SetUserSettings(double frequency, std::uint32_t time);
// True while the protocol is not idle (also after an error, until stopped).
bool PSP_IsRunning();

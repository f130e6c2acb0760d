// uim_format.h - the helpers the screens share for values and texts:
// formatting with an engineering prefix, stepping along fixed series, the
// typed entry text, shortening a text to a width and the texts of the
// two-byte fonts (uim_kojac_code.h).
//
// Every function that writes a text takes the capacity of its destination
// (terminator included) and stops the firmware with an assertion before it
// would write beyond it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ios_kbd.h"

// ---------------------------------------------------------------------------
// Values

// Writes |value| scaled by the engineering prefix chosen for it (before
// rounding: 999.9999 with 4 digits gives "1000 Hz"), "%.*g" with Precision
// significant digits (at most 10), a blank, the prefix and the unit: 1.5e6
// with 3 digits and "Hz" gives "1.5 MHz". Below 1e-300 "0 Hz", above 1e300
// "+INF Hz" or "-INF Hz", at most 1e-24 or at least 1e27 without a prefix.
// A text longer than the capacity takes fewer digits, down to one; only
// a buffer too small for that stops the firmware.
// Micro is the UI font's 0xB5.
void UIM_FormatValue(char* p, std::size_t capacity, std::uint8_t Precision, double value,
                     const char* pUnit);
// The factor of the prefix UIM_FormatValue would choose for the value
// (1 where it writes none); a number typed with ENTER is multiplied by the
// factor of the current value, so that it keeps its unit.
double UIM_GetEngineeringFactor(double value);
// Shortens a text wider than MaxNameLength pixels in the default font to
// the characters that fit with "..." and appends "..."; text and dots stay
// inside the buffer.
void UIM_FitText(char* buf, std::size_t capacity, std::uint32_t MaxNameLength);

// ---------------------------------------------------------------------------
// Stepping: the next value of a series strictly below or above |value|, at
// least `res` away, with the sign of the value. Down from a magnitude below
// res gives 0 for a positive value and -res for zero or a negative one; up
// from zero gives res.
double UIM_StepDown1(double value, double res);  // one significant digit
double UIM_StepUp1(double value, double res);
double UIM_StepDown2(double value, double res);  // two
double UIM_StepUp2(double value, double res);
double UIM_StepDown3(double value, double res);  // three
double UIM_StepUp3(double value, double res);
double UIM_StepDown125(double value, double res);  // 1, 2, 5, 10 ...
double UIM_StepUp125(double value, double res);
double UIM_StepDown125Fine(double value, double res);  // 1-2-5 segments in fine steps
double UIM_StepUp125Fine(double value, double res);
double UIM_StepDown13(double value, double res);  // 1, 3, 10, 30 ...
double UIM_StepUp13(double value, double res);

// ---------------------------------------------------------------------------
// The entry text: one for all entry boxes (only one is open at a time).

inline constexpr std::size_t UIM_ENTRY_TEXT_SIZE = 17;  // BUF_SIZE
inline constexpr std::size_t UIM_MAX_TYPED_CHARACTERS = 11;

void uimo_EntryBoxClearText();
// '-', '.' and digits append (while the text is shorter than 11) unless the
// text would no longer begin a number; KEY_BACK removes the last character;
// other keys do nothing.
void UIMO_EntryBoxEditKey(std::uint8_t key);
// The typed text, and as a number (the C numeric locale's atof).
const char* UIMO_EntryBoxGetText();
double UIMO_EntryBoxGetValue();
// The default key callback of screens for keys they do not handle.
std::uint8_t UIMO_EntryBoxIgnoreKey(std::uint8_t key);

// ---------------------------------------------------------------------------
// Texts of the two-byte fonts (language slots 6 to 8)

inline constexpr std::size_t MAX_LENGTH_ASCII_TO_KOJAC = 128;
inline constexpr std::size_t MAX_LENGTH_KOJAC_STRING = 65535;

// Converts a one-byte text (0x20..0xFE, at most 127 characters) into pairs
// without a terminator; returns the bytes written.
std::size_t UIM_AsciiToKojac(char* dst, std::size_t capacity, const char* src);
// Copies a pair text, putting the next argument in place of each "%d" (an
// int, formatted "%d") and "%s" (a one-byte text) written in pairs, and
// ends it with one 0 byte; returns its length in bytes.
std::size_t UIM_FormatKojacText(char* dst, std::size_t capacity, const char* format, ...);
// Copies a pair text and ends it with one 0 byte; returns its length.
std::size_t UIM_CopyKojacText(char* dst, std::size_t capacity, const char* src);

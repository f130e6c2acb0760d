// lib_unit.h - level units, number formatting and text conversions.
//
// Levels (LIB_LEVEL, lib_level.h) become numbers and texts in the level units
// the instrument offers; floating levels convert between units; levels map to
// diagram rows; frequencies are formatted; and decimal, hexadecimal and
// binary texts convert to integers and back.
//
// Texts are bytes of the instrument's one-byte character set (0xB5 is the
// micro sign, 0xB6 the per-root-hertz sign). Every formatting routine takes
// its buffer's size and never writes past it; an output that does not fit
// is cut short, still terminated. The *_TEXT_SIZE constants size buffers for
// the longest output of real levels and frequencies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib_level.h"

enum LIB_LEVEL_UNIT : std::uint8_t {
  UNIT_DBM = 0,      // "dBm"
  UNIT_DBMV = 1,     // "dBmV"
  UNIT_DBUV = 2,     // "dBµV"
  UNIT_V = 3,        // "V"
  UNIT_W = 4,        // "W"
  UNIT_DB = 5,       // "dB"
  UNIT_VSWR = 6,     // "VSWR"
  UNIT_PERCENT = 7,  // "%"
};

// Buffer sizes (terminating zero included) that hold every output.
inline constexpr std::size_t LIB_LEVEL_TEXT_SIZE = 16;      // number of a level or delta
inline constexpr std::size_t LIB_UNIT_TEXT_SIZE = 16;       // prefix, unit and per-hertz suffix
inline constexpr std::size_t LIB_FREQUENCY_TEXT_SIZE = 32;  // frequencies below 10^13 Hz
inline constexpr std::size_t LIB_DEC_TEXT_SIZE = 12;        // "-2147483648"

// --- Level formatting ----------------------------------------------------

// Formats level + offset in a unit: the number into szData, the unit text
// (with engineering prefix where the unit has one) into szUnit. INT32_MAX
// gives "--.-". With perHertz the unit text ends in "/Hz" ("/" and the
// per-root-hertz sign for V).
void LIB_FormatLevel(LIB_LEVEL level, LIB_LEVEL offset, LIB_LEVEL_UNIT unit, char* szData,
                     std::size_t dataSize, char* szUnit, std::size_t unitSize, bool perHertz);

// Formats level2 relative to level1; dB units give a difference in dB, V and
// W the difference of the linear values, VSWR and % the difference of the
// values. The per-hertz suffix is "c/Hz" ("c/" and the per-root-hertz sign
// for V).
void LIB_FormatLevelDelta(LIB_LEVEL level1, LIB_LEVEL level2, LIB_LEVEL offset,
                          LIB_LEVEL_UNIT unit, char* szData, std::size_t dataSize, char* szUnit,
                          std::size_t unitSize, bool perHertz);

// The texts of a missing level: "--.-" and the unit after two blanks.
void LIB_FormatNoLevel(LIB_LEVEL_UNIT unit, char* szData, std::size_t dataSize, char* szUnit,
                       std::size_t unitSize);

// Formats mantissa x 10^exponent with an engineering prefix: the number with
// one to three decimals into szData, prefix and unit text into szUnit.
void LIB_FormatWithPrefix(std::int32_t exponent, std::int32_t mantissa, LIB_LEVEL_UNIT unit,
                          char* szData, std::size_t dataSize, char* szUnit, std::size_t unitSize);

// Formats a frequency in Hz ("1.500000 MHz"); below 1 Hz "--.-- Hz".
void LIB_FormatFrequency(char* str, std::size_t size, double value);

// The text of a missing frequency: "--.-- Hz".
void LIB_FormatNoFrequency(char* out, std::size_t size);

// --- Level conversions -----------------------------------------------------

// Converts a level between units through dBm: from the source unit (with the
// 75-ohm correction when from75Ohm is 1) to dBm, minus the reference plus the
// offset, then to the target unit (75-ohm correction when to75Ohm is 1).
double LIB_ConvertLevelUnit(double value, LIB_LEVEL_UNIT fromUnit, std::uint8_t from75Ohm,
                            double reference, LIB_LEVEL_UNIT toUnit, std::uint8_t to75Ohm,
                            double offset);

// Unit 3: the level in dB of a percentage of the reference; other units:
// the percentage of a level in dB relative to the reference.
double LIB_ConvertPercentLevel(double value, double reference, std::int32_t unit);

// level + offset as a double in a unit: a voltage or power ratio for V and W,
// dB for the dB units; INT32_MAX gives 1e33.
double LIB_LevelToDouble(LIB_LEVEL level, LIB_LEVEL offset, LIB_LEVEL_UNIT unit);

// The integer amplitude of a level on the sample scale of the measurement
// hardware (-6.02 dB below the plain amplitude).
std::int32_t LIB_LevelToAmplitude(LIB_LEVEL level);

// value / divisor, rounded half away from zero.
std::int32_t LIB_RoundDiv(std::int32_t divisor, std::int32_t value);

// LIB_RoundDiv(58055, a x (16777216 / b) + c + d).
std::int32_t LIB_ScaleToDb(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

// --- Diagram rows ----------------------------------------------------------

// Diagram row (0 to 180) of a level: scale 0 linear amplitude, 1 logarithmic
// with factor rows per 4096 units, 2 and 3 the linear row tables. INT32_MAX
// gives -1.
std::int32_t LIB_LevelToDisplayRow(LIB_LEVEL level, LIB_LEVEL reference, std::int32_t factor,
                                   std::int32_t scale);

// Level of a row value: mode 1 base + value x divisor; mode 0 base plus the
// level of the linear value divided by the divisor.
LIB_LEVEL LIB_LinearToLevelRow(std::int32_t value, LIB_LEVEL base, std::int32_t divisor,
                               std::int32_t mode);

// --- Text and number conversions ---------------------------------------------
// The error flags are set to 1 on error, 0 otherwise.

// Reads an unsigned number of at most length characters: leading blanks and
// one "+" skipped; base 0 or 1 chooses 16 after "0x", 8 after a leading "0",
// else 10; base 16 skips an optional "0x". Stops at the first character that
// is no digit of the base. Overflow of 32 bits sets the error (the value
// wraps). Returns the number of characters read.
std::uint32_t LIB_ParseUnsigned(const char* text, std::uint32_t length, std::uint32_t* pValue,
                                std::uint32_t base, std::int32_t* pError);

std::uint32_t LIB_HexStrToUInt32(const char* text, std::int32_t* pError);
std::uint16_t LIB_HexStrToUInt16(const char* text, std::int32_t* pError);  // above: 65535
std::uint8_t LIB_HexStrToUInt8(const char* text, std::int32_t* pError);    // above: 255

// A minus sign, no digit or overflow: error and 0.
std::uint32_t LIB_DecStrToUInt32(const char* text, std::int32_t* pError);
std::uint16_t LIB_DecStrToUInt16(const char* text, std::int32_t* pError);  // above: 65535
std::uint8_t LIB_DecStrToUInt8(const char* text, std::int32_t* pError);    // above: 255

// Optional minus; out of range (the most negative value excluded): error and
// the value clamped to +-2147483647, +-32767 or +-127.
std::int32_t LIB_DecStrToInt32(const char* text, std::int32_t* pError);
std::int16_t LIB_DecStrToInt16(const char* text, std::int32_t* pError);
std::int8_t LIB_DecStrToInt8(const char* text, std::int32_t* pError);

// Digits '0' and '1' only; more digits than bits or another character: error and 0.
std::uint32_t LIB_BinStrToUInt32(const char* text, std::int32_t* pError);
std::uint16_t LIB_BinStrToUInt16(const char* text, std::int32_t* pError);
std::uint8_t LIB_BinStrToUInt8(const char* text, std::int32_t* pError);

// Decimal text of a value ("-" for negative values); returns the buffer.
char* LIB_UIntToDecStr(std::uint32_t value, char* buffer, std::size_t size);
char* LIB_IntToDecStr(std::int32_t value, char* buffer, std::size_t size);

// Compares at most n characters (n negative: the whole texts) without regard
// to case: 0 when equal, else the difference of the first unequal characters
// in upper case.
std::int32_t LIB_StrNCompareNoCase(const char* a, const char* b, std::int32_t n);

// A row of a name table; a table ends with an empty name.
struct LIB_NAME_VALUE {
  const char* name;
  std::int32_t value;
};

// 0 and the value of the name (without regard to case), else 1.
std::int32_t LIB_FindValueByName(const LIB_NAME_VALUE* table, const char* name,
                                 std::int32_t* pValue);

// 0 and the first name with the value, else 1.
std::int32_t LIB_FindNameByValue(const LIB_NAME_VALUE* table, std::int32_t value,
                                 const char** pName);

// Upper case in place; returns the text.
char* LIB_StrUpper(char* text);

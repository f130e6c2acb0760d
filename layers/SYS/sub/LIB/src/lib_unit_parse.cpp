// lib_unit_parse.cpp - numbers from texts and back, and small text helpers.
//
// The texts come from the test tool, the remote-control link and the
// printing code, so every reader stops at the end of its text and reports a
// malformed or out-of-range number through its error flag.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lib_unit.h"

namespace {

// What a read of an unsigned number found.
struct ParsedNumber {
  std::uint32_t value;   // wraps on overflow
  std::uint32_t read;    // characters read, blanks and prefixes included
  // Lets the decimal readers tell a text without a number from a real zero: "" has no digits, "0"
  // has one.
  std::uint32_t digits;  // digits among them
  bool overflow;         // more than 32 bits
};

// The large result for other characters lets the single test "digit >= base" end a number both at
// a non-digit and at a digit too big for the base, such as '8' in octal.
std::uint32_t lib_DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return UINT32_MAX;  // no digit of any base
}

bool lib_IsHexPrefix(const char* text, std::uint32_t pos, std::uint32_t length) {
  // The order of the tests matters: the second character is read only after the first proved to be
  // '0', so a terminating zero is never passed.
  return pos + 1 < length && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X');
}

// At most length characters, and never past the terminating zero.
ParsedNumber lib_ReadUnsigned(const char* text, std::uint32_t length, std::uint32_t base) {
  ParsedNumber result{0, 0, 0, false};
  std::uint32_t pos = 0;
  while (pos < length && text[pos] == ' ') ++pos;
  // Only one sign is taken; "++5" stops at the second plus with no digits read.
  if (pos < length && text[pos] == '+') ++pos;
  if (base == 0 || base == 1) {
    if (lib_IsHexPrefix(text, pos, length)) {
      base = 16;
      pos += 2;
    } else {
      // The leading "0" is not skipped but read as an octal digit, so "017" gives 15 with three
      // digits and a lone "0" still counts as a number.
      base = (pos < length && text[pos] == '0') ? 8 : 10;
    }
  } else if (base == 16 && lib_IsHexPrefix(text, pos, length)) {
    pos += 2;
  }
  for (; pos < length && text[pos] != '\0'; ++pos) {
    const std::uint32_t digit = lib_DigitValue(text[pos]);
    if (digit >= base) break;
    // The 64-bit product shows a carry out of 32 bits before the value is cut: for "4294967296"
    // the last step is 429496729 x 10 + 6 = 2^32, which sets overflow and leaves 0.
    const std::uint64_t wide = static_cast<std::uint64_t>(result.value) * base + digit;
    if (wide > UINT32_MAX) result.overflow = true;
    // Reading goes on after an overflow, so the count returned covers the whole run of digits.
    result.value = static_cast<std::uint32_t>(wide);
    ++result.digits;
  }
  result.read = pos;
  return result;
}

std::uint32_t lib_Length(const char* text) {
  return static_cast<std::uint32_t>(std::strlen(text));
}

// Skips blanks only, not tabs, and stops at the terminating zero. The decimal readers use it to
// find a minus sign, which lib_ReadUnsigned does not know.
std::uint32_t lib_SkipBlanks(const char* text) {
  std::uint32_t pos = 0;
  while (text[pos] == ' ') ++pos;
  return pos;
}

// Hexadecimal text limited to limit: above it, the error and the limit.
std::uint32_t lib_HexToUnsigned(const char* text, std::uint32_t limit, std::int32_t* pError) {
  const ParsedNumber number = lib_ReadUnsigned(text, lib_Length(text), 16);
  // With the full 32-bit range there is no smaller limit to fall back on: "100000000" sets the
  // error and returns the wrapped value 0.
  if (limit == UINT32_MAX) {
    *pError = number.overflow ? 1 : 0;
    return number.value;
  }
  // The value alone is not enough, because a wrapped one can look small: "100000001" wraps to 1.
  if (number.overflow || number.value > limit) {
    *pError = 1;
    return limit;
  }
  *pError = 0;
  return number.value;
}

// Decimal text without sign limited to limit: a minus or no digit gives the
// error and 0; a 32-bit overflow the error and 0; above a smaller limit the
// error and the limit.
std::uint32_t lib_DecToUnsigned(const char* text, std::uint32_t limit, std::int32_t* pError) {
  *pError = 1;
  // The error flag is already set, so every early return below reports an error; it is cleared
  // only just before the good value is returned.
  if (text[lib_SkipBlanks(text)] == '-') return 0;
  const ParsedNumber number = lib_ReadUnsigned(text, lib_Length(text), 10);
  if (number.digits == 0) return 0;
  if (limit == UINT32_MAX) {
    if (number.overflow) return 0;
  } else if (number.overflow || number.value > limit) {
    // With the limit 65535, "70000" returns 65535 and sets the error.
    return limit;
  }
  *pError = 0;
  return number.value;
}

// Decimal text with optional minus, limited to +-limit.
std::int32_t lib_DecToSigned(const char* text, std::int32_t limit, std::int32_t* pError) {
  std::uint32_t pos = lib_SkipBlanks(text);
  const bool negative = text[pos] == '-';
  if (negative) ++pos;
  // Reads the magnitude behind the minus. Blanks are skipped again here, so "- 5" reads as -5.
  const ParsedNumber number = lib_ReadUnsigned(text + pos, lib_Length(text + pos), 10);
  *pError = 1;
  if (number.digits == 0) return 0;
  // The range is symmetric, so negating never overflows: with the limit 127, "-128" gives -127 and
  // the error.
  if (number.overflow || number.value > static_cast<std::uint32_t>(limit)) {
    return negative ? -limit : limit;
  }
  *pError = 0;
  const auto magnitude = static_cast<std::int32_t>(number.value);
  return negative ? -magnitude : magnitude;
}

// Binary text of at most bits digits '0' and '1'.
std::uint32_t lib_BinToUnsigned(const char* text, std::uint32_t bits, std::int32_t* pError) {
  *pError = 1;
  // Counts every character, leading zeros included, so nine digits fail for 8 bits even when the
  // first is 0. It also keeps the doubling below from overflowing.
  if (lib_Length(text) > bits) return 0;
  std::uint32_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '0' && *p != '1') return 0;
    // "101" runs through 1, 2 and 5.
    value = value * 2 + static_cast<std::uint32_t>(*p - '0');
  }
  *pError = 0;
  return value;
}

// Changes only a to z, whatever the locale, so bytes above 0x7F such as the micro sign stay as
// they are.
unsigned char lib_Upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

std::uint32_t LIB_ParseUnsigned(const char* text, std::uint32_t length, std::uint32_t* pValue,
                                std::uint32_t base, std::int32_t* pError) {
  const ParsedNumber number = lib_ReadUnsigned(text, length, base);
  *pValue = number.value;
  *pError = number.overflow ? 1 : 0;
  // Counts skipped blanks, sign and prefix too, so a caller can go on reading at text plus this
  // count.
  return number.read;
}

std::uint32_t LIB_HexStrToUInt32(const char* text, std::int32_t* pError) {
  return lib_HexToUnsigned(text, UINT32_MAX, pError);
}

std::uint16_t LIB_HexStrToUInt16(const char* text, std::int32_t* pError) {
  // The cast loses nothing, since the helper returns at most the limit it is given; the other
  // narrow readers rely on the same rule.
  return static_cast<std::uint16_t>(lib_HexToUnsigned(text, UINT16_MAX, pError));
}

std::uint8_t LIB_HexStrToUInt8(const char* text, std::int32_t* pError) {
  return static_cast<std::uint8_t>(lib_HexToUnsigned(text, UINT8_MAX, pError));
}

std::uint32_t LIB_DecStrToUInt32(const char* text, std::int32_t* pError) {
  return lib_DecToUnsigned(text, UINT32_MAX, pError);
}

std::uint16_t LIB_DecStrToUInt16(const char* text, std::int32_t* pError) {
  return static_cast<std::uint16_t>(lib_DecToUnsigned(text, UINT16_MAX, pError));
}

std::uint8_t LIB_DecStrToUInt8(const char* text, std::int32_t* pError) {
  return static_cast<std::uint8_t>(lib_DecToUnsigned(text, UINT8_MAX, pError));
}

std::int32_t LIB_DecStrToInt32(const char* text, std::int32_t* pError) {
  return lib_DecToSigned(text, INT32_MAX, pError);
}

std::int16_t LIB_DecStrToInt16(const char* text, std::int32_t* pError) {
  return static_cast<std::int16_t>(lib_DecToSigned(text, INT16_MAX, pError));
}

std::int8_t LIB_DecStrToInt8(const char* text, std::int32_t* pError) {
  return static_cast<std::int8_t>(lib_DecToSigned(text, INT8_MAX, pError));
}

std::uint32_t LIB_BinStrToUInt32(const char* text, std::int32_t* pError) {
  return lib_BinToUnsigned(text, 32, pError);
}

std::uint16_t LIB_BinStrToUInt16(const char* text, std::int32_t* pError) {
  return static_cast<std::uint16_t>(lib_BinToUnsigned(text, 16, pError));
}

std::uint8_t LIB_BinStrToUInt8(const char* text, std::int32_t* pError) {
  return static_cast<std::uint8_t>(lib_BinToUnsigned(text, 8, pError));
}

char* LIB_UIntToDecStr(std::uint32_t value, char* buffer, std::size_t size) {
  std::snprintf(buffer, size, "%" PRIu32, value);
  return buffer;
}

char* LIB_IntToDecStr(std::int32_t value, char* buffer, std::size_t size) {
  // The longest text, "-2147483648", needs 12 bytes with its zero, which is LIB_DEC_TEXT_SIZE; a
  // smaller buffer gets a cut text.
  std::snprintf(buffer, size, "%" PRId32, value);
  return buffer;
}

std::int32_t LIB_StrNCompareNoCase(const char* a, const char* b, std::int32_t n) {
  // With n = 0 nothing is compared and the texts count as equal.
  for (std::int32_t i = 0; n < 0 || i < n; ++i) {
    const unsigned char upperA = lib_Upper(static_cast<unsigned char>(a[i]));
    const unsigned char upperB = lib_Upper(static_cast<unsigned char>(b[i]));
    // Also ends the loop when one text is shorter: "ab" against "abc" compares zero with 'C' and
    // gives -67.
    if (upperA != upperB) return upperA - upperB;
    // Both texts end here, as the characters were just found equal; going on would read past them.
    if (upperA == '\0') return 0;
  }
  return 0;
}

std::int32_t LIB_FindValueByName(const LIB_NAME_VALUE* table, const char* name,
                                 std::int32_t* pValue) {
  // A null name ends the table as well as an empty one. If a name occurs twice the first row wins,
  // and *pValue stays untouched when none matches.
  for (const LIB_NAME_VALUE* row = table; row->name != nullptr && row->name[0] != '\0'; ++row) {
    if (LIB_StrNCompareNoCase(row->name, name, -1) == 0) {
      *pValue = row->value;
      return 0;
    }
  }
  return 1;
}

std::int32_t LIB_FindNameByValue(const LIB_NAME_VALUE* table, std::int32_t value,
                                 const char** pName) {
  for (const LIB_NAME_VALUE* row = table; row->name != nullptr && row->name[0] != '\0'; ++row) {
    if (row->value == value) {
      *pName = row->name;
      return 0;
    }
  }
  return 1;
}

char* LIB_StrUpper(char* text) {
  // Writes into the text itself, so it must be a modifiable buffer and not a string literal.
  for (char* p = text; *p != '\0'; ++p) {
    *p = static_cast<char>(lib_Upper(static_cast<unsigned char>(*p)));
  }
  return text;
}

// Tests of the number readers and writers and the small text helpers.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib_unit.h"

namespace {

// --- LIB_ParseUnsigned -----------------------------------------------------------

struct ParseCase {
  const char* text;
  // At most this many characters are looked at, even if the text goes on with more digits.
  std::uint32_t length;
  // 0 and 1 let the text decide: "0x" means 16, a leading 0 means 8, anything else 10.
  std::uint32_t base;
  std::uint32_t value;
  // 1 on overflow alone; a text without digits is no error here.
  std::int32_t error;
  // Characters used up, counting blanks, sign and prefix: "  +123abc" gives 2 + 1 + 3 = 6.
  std::uint32_t read;
};

// Reading stops quietly at the first character that is no digit of the base. After an overflow it
// goes on to the last digit, so the count still covers the whole number while the value keeps its
// low 32 bits: nine F digits leave 0xFFFFFFFF.
TEST(LibParseUnsigned, BasesPrefixesAndStops) {
  const ParseCase cases[] = {
      {"  +123abc", 9, 10, 123, 0, 6},
      {"0x1F", 4, 0, 31, 0, 4},
      {"0X1f", 4, 1, 31, 0, 4},
      {"017", 3, 0, 15, 0, 3},   // a leading 0 reads octal
      {"19", 2, 0, 19, 0, 2},
      {"0x1f", 4, 16, 31, 0, 4},
      {"1fZ", 3, 16, 31, 0, 2},
      {"778", 3, 8, 63, 0, 2},   // 8 is no octal digit
      {"1012", 4, 2, 5, 0, 3},
      {"12345", 3, 10, 123, 0, 3},  // length limit
      {"12\0" "34", 5, 10, 12, 0, 2},  // never past the end
      {"4294967295", 10, 10, 4294967295u, 0, 10},
      {"4294967296", 10, 10, 0, 1, 10},  // overflow wraps and sets the error
      {"FFFFFFFFF", 9, 16, 0xFFFFFFF0u + 0xFu, 1, 9},
      {"", 0, 10, 0, 0, 0},
      {"++1", 3, 10, 0, 0, 1},  // one "+" only
  };
  for (const ParseCase& c : cases) {
    // The odd start values show that both outputs are written on every path, even for an empty
    // text.
    std::uint32_t value = 77;
    std::int32_t error = 77;
    const std::uint32_t read = LIB_ParseUnsigned(c.text, c.length, &value, c.base, &error);
    EXPECT_EQ(value, c.value) << '"' << c.text << "\" base " << c.base;
    EXPECT_EQ(error, c.error) << '"' << c.text << "\" base " << c.base;
    EXPECT_EQ(read, c.read) << '"' << c.text << "\" base " << c.base;
  }
}

// --- Fixed-width readers ---------------------------------------------------------

template <typename T>
struct ReaderCase {
  const char* text;
  T value;
  // Expected error flag: 1 when the text is refused or its value does not fit.
  std::int32_t error;
};

// The value type and the row count are deduced from the arguments, so the reader's return type and
// the table's type must agree. `name` serves the failure messages alone.
template <typename T, std::size_t N>
void CheckReader(T (*reader)(const char*, std::int32_t*), const ReaderCase<T> (&cases)[N],
                 const char* name) {
  for (const ReaderCase<T>& c : cases) {
    std::int32_t error = 77;
    EXPECT_EQ(reader(c.text, &error), c.value) << name << "(\"" << c.text << "\")";
    EXPECT_EQ(error, c.error) << name << "(\"" << c.text << "\")";
  }
}

// On overflow the 32-bit reader keeps the wrapped value, but the narrower ones clamp to their
// maximum. "1000000001" does not even fit 32 bits and still clamps to 65535, not to its low bits,
// so the narrow readers must heed the overflow as well.
TEST(LibHexStr, RangesOfTheThreeWidths) {
  const ReaderCase<std::uint32_t> cases32[] = {
      {"FFFFFFFF", 0xFFFFFFFFu, 0}, {"0x10", 16, 0}, {" 7fz", 0x7F, 0}, {"100000001", 1, 1}};
  const ReaderCase<std::uint16_t> cases16[] = {
      {"FFFF", 65535, 0}, {"10000", 65535, 1}, {"0x00ff", 255, 0}, {"1000000001", 65535, 1}};
  const ReaderCase<std::uint8_t> cases8[] = {{"0x1FF", 255, 1}, {"fe", 254, 0}, {"0", 0, 0}};
  CheckReader(LIB_HexStrToUInt32, cases32, "LIB_HexStrToUInt32");
  CheckReader(LIB_HexStrToUInt16, cases16, "LIB_HexStrToUInt16");
  CheckReader(LIB_HexStrToUInt8, cases8, "LIB_HexStrToUInt8");
}

// A minus sign is an error even in front of 0, and so is a text without digits; characters after
// the number are ignored. Here the 32-bit reader returns 0 on overflow, unlike the hexadecimal
// one, while the narrower ones clamp.
TEST(LibDecStr, UnsignedReadersRefuseSignsAndEmptyTexts) {
  const ReaderCase<std::uint32_t> cases32[] = {
      {"  42", 42, 0},  {"+7", 7, 0},           {"12ab", 12, 0},
      {"-1", 0, 1},     {"  -0", 0, 1},          {"", 0, 1},
      {"abc", 0, 1},    {"4294967295", 4294967295u, 0}, {"4294967296", 0, 1},
  };
  const ReaderCase<std::uint16_t> cases16[] = {
      {"65535", 65535, 0}, {"65536", 65535, 1}, {"99999999999", 65535, 1}, {"-3", 0, 1}};
  const ReaderCase<std::uint8_t> cases8[] = {{"255", 255, 0}, {"256", 255, 1}, {" ", 0, 1}};
  CheckReader(LIB_DecStrToUInt32, cases32, "LIB_DecStrToUInt32");
  CheckReader(LIB_DecStrToUInt16, cases16, "LIB_DecStrToUInt16");
  CheckReader(LIB_DecStrToUInt8, cases8, "LIB_DecStrToUInt8");
}

// The lowest two's complement value counts as out of range: "-128" gives -127 with the error set.
// "-0" is allowed here, in contrast to the unsigned readers.
TEST(LibDecStr, SignedReadersClampToSymmetricRanges) {
  const ReaderCase<std::int32_t> cases32[] = {
      {"-2147483647", -2147483647, 0}, {"-2147483648", -2147483647, 1},
      {"2147483647", 2147483647, 0},   {"2147483648", 2147483647, 1},
      {"-99999999999", -2147483647, 1}, {"  -12x", -12, 0},
      {"", 0, 1},                      {"-", 0, 1},
  };
  const ReaderCase<std::int16_t> cases16[] = {
      {"40000", 32767, 1}, {"-5", -5, 0}, {"-32768", -32767, 1}, {"32767", 32767, 0}};
  const ReaderCase<std::int8_t> cases8[] = {
      {"-128", -127, 1}, {"127", 127, 0}, {"128", 127, 1}, {"-0", 0, 0}};
  CheckReader(LIB_DecStrToInt32, cases32, "LIB_DecStrToInt32");
  CheckReader(LIB_DecStrToInt16, cases16, "LIB_DecStrToInt16");
  CheckReader(LIB_DecStrToInt8, cases8, "LIB_DecStrToInt8");
}

// These readers are strict: one wrong character, a leading blank or more digits than the type has
// bits gives 0 with the error set. An empty text is 0 without an error, other than in the decimal
// readers.
TEST(LibBinStr, DigitsLengthsAndBadCharacters) {
  // The strings must be named variables, because the rows keep just their c_str() pointers.
  const std::string ones32(32, '1');
  const std::string ones33(33, '1');
  const std::string ones16(16, '1');
  const std::string ones17(17, '1');
  const ReaderCase<std::uint32_t> cases32[] = {
      {"1011", 11, 0}, {ones32.c_str(), 0xFFFFFFFFu, 0}, {ones33.c_str(), 0, 1},
      {"102", 0, 1},   {" 1", 0, 1},                     {"", 0, 0},
  };
  const ReaderCase<std::uint16_t> cases16[] = {
      {ones16.c_str(), 65535, 0}, {ones17.c_str(), 0, 1}, {"1x", 0, 1}};
  const ReaderCase<std::uint8_t> cases8[] = {
      {"11111111", 255, 0}, {"100000000", 0, 1}, {"00000010", 2, 0}, {"2", 0, 1}};
  CheckReader(LIB_BinStrToUInt32, cases32, "LIB_BinStrToUInt32");
  CheckReader(LIB_BinStrToUInt16, cases16, "LIB_BinStrToUInt16");
  CheckReader(LIB_BinStrToUInt8, cases8, "LIB_BinStrToUInt8");
}

// --- Writers ----------------------------------------------------------------------

TEST(LibDecimalWriters, TextsAndBufferLimits) {
  char text[LIB_DEC_TEXT_SIZE];
  EXPECT_STREQ(LIB_UIntToDecStr(0, text, sizeof text), "0");
  EXPECT_STREQ(LIB_UIntToDecStr(4294967295u, text, sizeof text), "4294967295");
  EXPECT_STREQ(LIB_IntToDecStr(-5, text, sizeof text), "-5");
  // The magnitude of INT32_MIN does not fit an int32, so simply negating the value would overflow.
  EXPECT_STREQ(LIB_IntToDecStr(INT32_MIN, text, sizeof text), "-2147483648");
  EXPECT_STREQ(LIB_IntToDecStr(0, text, sizeof text), "0");
  char small[6];
  std::memset(small, 'x', sizeof small);
  // Size 4 keeps the first three characters and the terminator, so the text is cut at its end and
  // the low digits are lost.
  EXPECT_STREQ(LIB_IntToDecStr(-123456, small, 4), "-12");
  EXPECT_EQ(small[4], 'x');
}

// --- Text helpers -----------------------------------------------------------------

TEST(LibStrNCompareNoCase, CaseLengthsAndDifferences) {
  // A length of -1 compares up to the end of the strings. The result is the difference of the
  // first unequal characters after both are made upper case.
  EXPECT_EQ(LIB_StrNCompareNoCase("abc", "ABC", -1), 0);
  EXPECT_EQ(LIB_StrNCompareNoCase("abc", "abd", -1), 'C' - 'D');
  EXPECT_EQ(LIB_StrNCompareNoCase("abcx", "ABCy", 3), 0);
  EXPECT_EQ(LIB_StrNCompareNoCase("abcx", "ABCy", 4), 'X' - 'Y');
  // The end of the shorter string counts as 0, which leaves the other character's code as the
  // result.
  EXPECT_EQ(LIB_StrNCompareNoCase("a", "", -1), 'A');
  EXPECT_EQ(LIB_StrNCompareNoCase("", "b", -1), -'B');
  EXPECT_EQ(LIB_StrNCompareNoCase("x", "y", 0), 0);
  EXPECT_EQ(LIB_StrNCompareNoCase("ab", "ab", 10), 0);  // stops at the end
}

// The empty name ends the table, so the lookups need no count. "DISABLE" and "START" share the
// value 4.
constexpr LIB_NAME_VALUE kControls[] = {{"DISABLE", 4}, {"ENABLE", 5}, {"START", 4}, {"", 0}};

TEST(LibNameTables, FindValuesAndNames) {
  std::int32_t value = 0;
  EXPECT_EQ(LIB_FindValueByName(kControls, "enable", &value), 0);
  EXPECT_EQ(value, 5);
  // The whole name must match; a table name that is merely the start of the text is not enough.
  EXPECT_EQ(LIB_FindValueByName(kControls, "ENABLED", &value), 1);
  EXPECT_EQ(LIB_FindValueByName(kControls, "", &value), 1);  // the end mark is no name
  const char* name = nullptr;
  // Two names carry 4, and the first in the table wins.
  EXPECT_EQ(LIB_FindNameByValue(kControls, 4, &name), 0);
  EXPECT_STREQ(name, "DISABLE");
  // The value 0 stands in the end mark alone, so it is not found.
  EXPECT_EQ(LIB_FindNameByValue(kControls, 0, &name), 1);
}

TEST(LibStrUpper, AsciiLettersOnly) {
  // An array rather than a pointer to the literal, since the function changes the text in place.
  // The byte above ASCII must stay as it is.
  char text[] = "aBc1-z\xE4";
  EXPECT_EQ(LIB_StrUpper(text), text);
  EXPECT_STREQ(text, "ABC1-Z\xE4");
}

}  // namespace

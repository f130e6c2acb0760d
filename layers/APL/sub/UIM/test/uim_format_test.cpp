// uim_format_test.cpp - the value, step, entry-text and two-byte text
// helpers of the screens, as tables of cases.
#include "uim_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gdr.h"
#include "idb.h"
#include "idp_subs.h"
#include "txt_font_testing.h"

namespace {

// Makes a failed assertion end the process, which the death test sees as exit code 1. If the call
// returns normally, the death test fails. The switch is set in the child process only.
void ExitOnAssertion(const std::function<void()>& call) {
  IDB_SetExitOnAssertion(1);
  call();
}

// The text is matched as a plain substring, so parentheses and signs need no escaping. A comma
// outside parentheses in the statement would split the macro's arguments.
#define EXPECT_ASSERTION(statement, text)                                      \
  EXPECT_EXIT(ExitOnAssertion([&] { statement; }), testing::ExitedWithCode(1), \
              testing::HasSubstr(text))

std::string Format(std::uint8_t precision, double value, const char* pUnit) {
  char text[32];
  UIM_FormatValue(text, sizeof text, precision, value, pUnit);
  return text;
}

TEST(UimFormatValue, ChoosesThePrefixBeforeRoundingAndKeepsExtremesWithout) {
  struct Case {
    std::uint8_t precision;
    double value;
    const char* unit;
    const char* text;
    double factor;
  };
  // 999.9999 at four digits rounds to 1000 but stays "1000 Hz", because the prefix was chosen
  // while the value was below 1000. Beyond the prefixes the exponent is kept, and 1e301 already
  // counts as infinite.
  const Case cases[] = {
      {3, 0.0, "Hz", "0 Hz", 1},           {3, 1e301, "Hz", "+INF Hz", 1},
      {3, -1e301, "Hz", "-INF Hz", 1},     {4, 999.9999, "Hz", "1000 Hz", 1},
      {3, 1e-25, "Hz", "1e-25 Hz", 1},     {3, 1e27, "Hz", "1e+27 Hz", 1},
      {3, 1.5e6, "Hz", "1.5 MHz", 1e6},    {5, -1234.5, "Hz", "-1.2345 kHz", 1e3},
      {3, 2.5e-6, "s", "2.5 \xB5s", 1e-6}, {3, 3e9, "Hz", "3 GHz", 1e9},
      {2, 47e-12, "F", "47 pF", 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Format(c.precision, c.value, c.unit), c.text);
    // The factor must follow the same prefix choice as the text: 1.5e6 divided by 1e6 is the 1.5
    // shown.
    EXPECT_EQ(UIM_GetEngineeringFactor(c.value), c.factor);
  }
}

// The entry box's value field (15 characters) holds any value of a field:
// a sign or an exponent costs digits at the end, never the firmware.
TEST(UimFormatValue, DropsDigitsUntilTheTextFits) {
  struct Case {
    double value;
    const char* text;
  };
  // "2.123456789 GHz" is exactly 15 characters. The minus sign makes 16, so one digit goes and the
  // rest is rounded: -2.12345679. For -2.100000001 the rounding leaves only zeros, which are
  // dropped too, giving -2.1.
  const Case cases[] = {
      {2.123456789e9, "2.123456789 GHz"},
      {-2.123456789e9, "-2.12345679 GHz"},
      {-2.100000001e9, "-2.1 GHz"},
      {8.6240385064125653e-64, "8.624039e-64 Hz"},
      {-8.6240385064125653e-64, "-8.62404e-64 Hz"},
      {-1.234567890123e-299, "-1.2346e-299 Hz"},
      {9.87654321e299, "9.87654e+299 Hz"},
      {2.9e-73, "2.9e-73 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char text[UIM_ENTRY_TEXT_SIZE - 1];
    // Asks for 10 digits, the highest precision accepted, so that any shortening comes from the
    // buffer.
    UIM_FormatValue(text, sizeof text, 10, c.value, "Hz");
    EXPECT_STREQ(text, c.text);
  }
}

TEST(UimFormatValue, StopsBeforeAnOverrunAndOnABadPrecision) {
  // Digits are dropped down to "2 MHz", which is 5 characters and still leaves no room for the
  // terminator, so the assertion is the last resort.
  EXPECT_ASSERTION(
      {
        char text[5];
        UIM_FormatValue(text, sizeof text, 3, 1.5e6, "Hz");
      },
      "value text of 5 characters in a buffer of 5");
  EXPECT_ASSERTION(
      {
        char text[32];
        UIM_FormatValue(text, sizeof text, 11, 1.0, "Hz");
      },
      "Precision <= 10");
}

using Step = double (*)(double, double);

TEST(UimStep, WalksTheSeriesAndMovesAtLeastByTheResolution) {
  struct Case {
    const char* name;
    Step step;
    double from;
    double res;
    std::vector<double> then;
  };
  // A step lands on the grid: 350 goes up to 400, not 450. Going down from a decade uses the finer
  // step below it, 1000 to 900. Where the step is smaller than the resolution the resolution wins:
  // three digits at 1000 would move by 10, but 100 is asked for, giving 1100. For negative values
  // "up" enlarges the magnitude.
  const Case cases[] = {
      {"up 1-2-5", UIM_StepUp125, 100, 1, {200, 500, 1000}},
      {"down 1-2-5", UIM_StepDown125, 1000, 1, {500, 200, 100, 50}},
      {"up 1-3", UIM_StepUp13, 100, 1, {300, 1000}},
      {"down 1-3", UIM_StepDown13, 3000, 1, {1000, 300}},
      {"down one digit", UIM_StepDown1, 350, 1, {300, 200}},
      {"up one digit", UIM_StepUp1, 300, 1, {400, 500}},
      {"up one digit off the grid", UIM_StepUp1, 350, 1, {400}},
      {"down one digit from a decade", UIM_StepDown1, 1000, 1, {900}},
      {"up two digits", UIM_StepUp2, 1200, 1, {1300}},
      {"down two digits", UIM_StepDown2, 1000, 1, {990}},
      {"up three digits, step below the resolution", UIM_StepUp3, 1000, 100, {1100}},
      {"down three digits", UIM_StepDown3, 1234, 1, {1230, 1220}},
      {"fine up below 0.2", UIM_StepUp125Fine, 100, 1, {110}},
      {"fine up below 0.5", UIM_StepUp125Fine, 300, 1, {320}},
      {"fine up above 0.5", UIM_StepUp125Fine, 600, 1, {650}},
      {"fine down above 0.5", UIM_StepDown125Fine, 600, 1, {550}},
      {"fine down above 0.2", UIM_StepDown125Fine, 300, 1, {280}},
      {"fine down at 0.2", UIM_StepDown125Fine, 200, 1, {190}},
      {"negative up keeps the sign", UIM_StepUp125, -100, 1, {-200}},
      {"down below the resolution, positive", UIM_StepDown1, 0.5, 1, {0}},
      {"down below the resolution, zero", UIM_StepDown1, 0, 1, {-1}},
      {"down below the resolution, negative", UIM_StepDown125, -0.5, 1, {-1}},
      {"up from zero", UIM_StepUp13, 0, 0.25, {0.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = c.from;
    // Each result is the start of the next step, so an error carries on through the rest of the
    // row. The comparison allows for the last bits lost in scaling by powers of ten.
    for (const double expected : c.then) {
      value = c.step(value, c.res);
      EXPECT_DOUBLE_EQ(value, expected);
    }
  }
}

// The entry text is shared state behind free functions, so it is cleared first or the keys of the
// previous case would still be in it.
std::string Typed(const std::vector<std::uint8_t>& keys) {
  uimo_EntryBoxClearText();
  for (const std::uint8_t key : keys) UIMO_EntryBoxEditKey(key);
  return UIMO_EntryBoxGetText();
}

TEST(UimEntryText, KeepsOnlyNumberPrefixesOfAtMostElevenCharacters) {
  struct Case {
    std::vector<std::uint8_t> keys;
    const char* text;
  };
  // A key that would break the number is dropped and the rest goes on: 1.2.3 becomes 1.23, and a
  // sign counts only at the start. BACK on an empty text does nothing, and ENTER and unit keys add
  // nothing.
  const Case cases[] = {
      {{KEY_SIGN, KEY_0, KEY_DOT, KEY_5}, "-0.5"},
      {{KEY_1, KEY_DOT, KEY_2, KEY_DOT, KEY_3}, "1.23"},
      {{KEY_1, KEY_SIGN, KEY_2}, "12"},
      {{KEY_DOT}, "."},
      {{KEY_1, KEY_2, KEY_DOT}, "12."},
      {{KEY_1, KEY_2, KEY_BACK, KEY_3}, "13"},
      {{KEY_BACK, KEY_1}, "1"},
      {{KEY_1, KEY_ENTER, KEY_UNIT1, KEY_2}, "12"},
      {std::vector<std::uint8_t>(13, KEY_9), "99999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Typed(c.keys), c.text);
  }
  // Called for its effect: it leaves -0.5 in the shared text for GetValue to read.
  Typed({KEY_SIGN, KEY_0, KEY_DOT, KEY_5});
  EXPECT_DOUBLE_EQ(UIMO_EntryBoxGetValue(), -0.5);
  EXPECT_EQ(UIMO_EntryBoxIgnoreKey(KEY_F3), KEY_F3);
}

// A pair text of one-byte characters, as UIM_AsciiToKojac writes them.
std::string Pairs(const std::string& text) {
  std::string pairs;
  for (const char c : text) {
    pairs += '\x01';
    // One character becomes two bytes, the second being its code less 30: '1' is 49 and gives 19.
    pairs += static_cast<char>(static_cast<std::uint8_t>(c) - 30);
  }
  return pairs;
}

TEST(UimKojacText, ConvertsCopiesAndFillsInPairTexts) {
  char out[64] = {};
  // Four characters make 8 bytes; the terminator is not counted.
  EXPECT_EQ(UIM_AsciiToKojac(out, sizeof out, "1 dB"), 8u);
  EXPECT_EQ(std::string(out, 8), Pairs("1 dB"));

  const std::string glyph = "\x03\x21";  // a glyph of the font's own
  // Glyph pairs pass through untouched, %d and %s are filled in, and the unknown %x loses its
  // percent sign and leaves the x. The explicit zeros end the format with a full pair.
  const std::string format = glyph + Pairs("%d m, %s") + glyph + Pairs("%x") + std::string(2, '\0');
  const std::size_t length = UIM_FormatKojacText(out, sizeof out, format.c_str(), 120, "RG58");
  const std::string expected = glyph + Pairs("120 m, RG58") + glyph + Pairs("x");
  EXPECT_EQ(std::string(out, length), expected);
  EXPECT_EQ(out[length], '\0');

  char copy[64];
  EXPECT_EQ(UIM_CopyKojacText(copy, sizeof copy, out), expected.size());
  EXPECT_EQ(std::string(copy), expected);
}

TEST(UimKojacText, StopsBeforeAnOverrunOrABadCharacter) {
  // The 8 bytes of text alone exceed the 7 of the buffer.
  EXPECT_ASSERTION(
      {
        char out[7];
        UIM_AsciiToKojac(out, sizeof out, "1 dB");
      },
      "strlen(dst) < MAX_LENGTH_KOJAC_STRING");
  // The overrun comes from the inserted number: nine digits take 18 bytes, while the format itself
  // is short.
  EXPECT_ASSERTION(
      {
        char out[16];
        const std::string format = Pairs("%d");
        UIM_FormatKojacText(out, sizeof out, format.c_str(), 123456789);
      },
      "strlen(dst) < MAX_LENGTH_KOJAC_STRING");
  EXPECT_ASSERTION(
      {
        char out[5];
        UIM_CopyKojacText(out, sizeof out, Pairs("abc").c_str());
      },
      "i < MAX_LENGTH_KOJAC_STRING");
  // 0x1F is the last code below the accepted range, which begins at the blank.
  EXPECT_ASSERTION(
      {
        char out[8];
        UIM_AsciiToKojac(out, sizeof out, "\x1F");
      },
      "Character >= 0x20");
  // 128 characters need 256 bytes and would fit in 512, so it is the limit on the input length
  // that stops this call.
  EXPECT_ASSERTION(
      {
        std::vector<char> out(512);
        UIM_AsciiToKojac(out.data(), out.size(), std::string(128, 'a').c_str());
      },
      "i < MAX_LENGTH_ASCII_TO_KOJAC");
}

class UimFitText : public testing::Test {
 protected:
  // A default font whose characters are 5 pixels wide, '.' 2.
  void SetUp() override {
    txt_test::Glyph wide{5, 9, txt_test::Bytes(9, 0)};
    txt_test::Glyph dot{2, 9, txt_test::Bytes(9, 0)};
    // The order matters: the directory points into data_, the font is read from the directory, and
    // GDR is given the font's address. As members they all live until TearDown has run.
    data_ = txt_test::BuildDirectory(
        {txt_test::BuildFont({1, 1, 1, 0, 9, 2, 256, {wide, dot}, {{'.', 1}}})});
    directory_ = {data_.data(), static_cast<std::uint32_t>(data_.size())};
    font_ = TXT_GetFont(0, &directory_);
    GDR_Init();  // the default font is set once a start: an earlier test's start set one
    GDR_SetDefaultFont(&font_);
  }
  // The font's bytes go with the fixture: no default font is left pointing at them.
  void TearDown() override { GDR_Init(); }
  txt_test::Bytes data_;
  TXT_FONT_DIRECTORY directory_{};
  TXT_FONT font_{};
};

TEST_F(UimFitText, CutsAWideTextToFitWithItsDotsInsideTheBuffer) {
  char text[24] = "ABCDEFGHIJ";  // 50 pixels
  // A text exactly as wide as the limit is left whole.
  UIM_FitText(text, sizeof text, 50);
  EXPECT_STREQ(text, "ABCDEFGHIJ");
  UIM_FitText(text, sizeof text, 36);  // 30 for the letters, 6 for the dots
  EXPECT_STREQ(text, "ABCDEF...");
  char small[7] = "ABCDEF";  // the width takes 4 letters and the dots, the buffer 3
  // By width, four letters and the dots take 26 of 29 pixels. With the terminator that is 8 bytes
  // for a buffer of 7, so a further letter goes.
  UIM_FitText(small, sizeof small, 29);
  EXPECT_STREQ(small, "ABC...");
  // Six pixels hold just the three dots, and a name cut to no letters at all is refused.
  EXPECT_ASSERTION(
      {
        char tiny[8] = "ABCDEFG";
        UIM_FitText(tiny, sizeof tiny, 6);
      },
      "MaxNameLength > 0");
}

}  // namespace

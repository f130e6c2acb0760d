// lcd_content_testing.h - what the whole-program tests read from a composed
// LCD frame: the trace's top in each diagram column, and a text found by
// its glyphs inside a screen rectangle, drawn with the UI font read from the
// FLASH folder's stores. No check compares a whole image.
//
// A frame here is 320 x 240 12-bit colour values (red in bits 0 to 3, green
// 4 to 7, blue 8 to 11), the top row first: the LCD's colour numbers looked
// up in its colour table, or the RGB pixels of a capture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "txt.h"

namespace kvx_testing {

inline constexpr int kLcdWidth = 320;
inline constexpr int kLcdHeight = 240;
inline constexpr int kTracePoints = 301;
// The trace area: point k lies in column 19 + k; diagram row 0 is screen
// y 35 (y counts up from the bottom), the reference line row 180.
inline constexpr int kTraceColumn0 = 19;
inline constexpr int kTraceRow0Y = 35;
inline constexpr int kTraceTopRow = 180;

using LcdColours = std::vector<std::uint16_t>;
// The colour numbers of the LCD looked up in its 64-entry colour table.
LcdColours FromColourNumbers(const std::uint8_t* pFrame, const std::uint16_t* pClut);
// 8-bit RGB pixels (each channel a 4-bit value times 17).
LcdColours FromRgb(const std::uint8_t* pRgb);

// For each point the highest diagram row whose pixel in the point's column
// has one of the trace colours; -1 where the column holds none.
std::array<int, kTracePoints> TraceTopRows(const LcdColours& frame,
                                           std::span<const std::uint16_t> traceColours);
// The colour of the live trace (colour number 60 of the display's RGB
// colour table).
std::vector<std::uint16_t> TraceColours();
// The diagram row of a level against a reference level at 10 dB per
// division (1.8 rows per dB).
double TraceRowOfLevel(double dbm, double refDbm);

// The UI's default font (font 0 of the UI resource store), read from the
// stores of a FLASH folder; the bytes stay with the object.
class UiFont {
 public:
  explicit UiFont(const std::filesystem::path& flashDir);
  bool IsLoaded() const { return mFont.pData != nullptr; }
  const TXT_FONT& Font() const { return mFont; }

 private:
  std::vector<std::uint8_t> mDirectoryFile;
  TXT_FONT mFont{};
};

// A screen rectangle, y counting up from the bottom (as the firmware's
// windows); both corners inside.
struct ScreenRect {
  int x1;
  int y1;
  int x2;
  int y2;
};
inline constexpr ScreenRect kWholeScreen{0, 0, kLcdWidth - 1, kLcdHeight - 1};

// Where the text lies inside the rectangle: its glyphs at some place, every
// set pixel in one colour and every clear pixel of the glyph boxes in
// another. The left x and the screen y of the text's top row.
struct TextPlace {
  int x;
  int topY;
};
std::optional<TextPlace> FindText(const LcdColours& frame, const UiFont& font,
                                  const ScreenRect& rect, const std::string& text);

// The label somewhere on the screen and the value right of it on the same
// line (a readout).
bool LabelAndValue(const LcdColours& frame, const UiFont& font, const std::string& label,
                   const std::string& value);

}  // namespace kvx_testing

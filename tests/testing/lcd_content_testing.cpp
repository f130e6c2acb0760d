// lcd_content_testing.cpp - reading traces and texts from a composed frame
// (lcd_content_testing.h).
#include "lcd_content_testing.h"

#include "dis.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kvx_testing {

namespace {

// The colour number the measurement gives its live trace (the memory
// trace's, 61, is the readouts' white).
constexpr std::uint8_t kLiveTraceColour = 60;
constexpr std::size_t kPixels = static_cast<std::size_t>(kLcdWidth) * kLcdHeight;
// Every store file begins with a 16-byte store header; the UI stores then
// hold their own 36-byte header, the font directory or the font table.
constexpr std::size_t kStoreHeader = 16;
constexpr std::size_t kUiHeader = 36;
// Offset, counted from the end of the store header, of the two bytes that say where the font table
// begins.
constexpr std::size_t kFontTablePointer = 38;

// Turns the upward y into the top-first row order: y 0 reads row 239, y 239 reads row 0. Nothing
// checks the range, so callers must stay inside the 320 x 240 frame.
std::uint16_t At(const LcdColours& frame, int x, int y) {
  return frame[static_cast<std::size_t>(kLcdHeight - 1 - y) * kLcdWidth + x];
}

// A file that can't be opened gives an empty vector, which the size checks in UiFont's constructor
// then turn away.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file of the folder whose name matches, ignoring case.
std::filesystem::path FileNamed(const std::filesystem::path& dir, const std::string& name) {
  // With the error code a missing folder doesn't throw but gives an empty iteration, and so an
  // empty path.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string file = entry.path().filename().string();
    // strncasecmp looks only at the first name.size() characters; the size test keeps out longer
    // names that merely begin alike.
    if (file.size() == name.size() && strncasecmp(file.c_str(), name.c_str(), name.size()) == 0) {
      return entry.path();
    }
  }
  return {};
}

// The set pixels of the text, one string of bits per row. The font's rows
// count up from the bottom, as the screen's y does.
struct Glyphs {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;  // width x height, row 0 at the bottom
};

// Sets the characters side by side in one bitmap whose width comes from TXT_GetStringWidth; pixels
// beyond that width or the font height are dropped, so no write leaves the buffer.
Glyphs Render(const TXT_FONT& font, const std::string& text) {
  Glyphs g;
  g.height = TXT_GetFontHeight(&font);
  g.width = static_cast<int>(TXT_GetStringWidth(text.c_str(), &font));
  g.bits.assign(static_cast<std::size_t>(g.width * g.height), 0);
  int x0 = 0;
  for (const char c : text) {
    const TXT_CHAR_BITMAP bitmap = TXT_GetCharBitmap(static_cast<std::uint8_t>(c), &font);
    // Each row fills whole bytes, lowest bit leftmost: a character 10 wide takes 2 bytes a row,
    // and its pixel 9 is bit 1 of the second byte.
    const int rowBytes = (bitmap.width + 7) / 8;
    for (int row = 0; row < bitmap.height && row < g.height; ++row) {
      for (int bit = 0; bit < bitmap.width; ++bit) {
        if (((bitmap.pRows[row * rowBytes + bit / 8] >> (bit % 8)) & 1u) != 0 && x0 + bit < g.width) {
          g.bits[static_cast<std::size_t>(row * g.width + x0 + bit)] = 1;
        }
      }
    }
    x0 += bitmap.width;
  }
  return g;
}

// The first pass takes the ink colour from the first set pixel and demands it of the others; the
// second needs that colour to reject any clear pixel that shares it. Without the second pass a
// plainly filled area would match every text. The background itself may have several colours.
bool MatchesAt(const LcdColours& frame, const Glyphs& g, int left, int bottom) {
  int colour = -1;
  for (int row = 0; row < g.height; ++row) {
    for (int bit = 0; bit < g.width; ++bit) {
      if (g.bits[static_cast<std::size_t>(row * g.width + bit)] == 0) continue;
      const std::uint16_t c = At(frame, left + bit, bottom + row);
      if (colour < 0) colour = c;
      if (c != colour) return false;
    }
  }
  // Text without a set pixel, such as blanks alone, gives no colour to compare and counts as not
  // found.
  if (colour < 0) return false;
  for (int row = 0; row < g.height; ++row) {
    for (int bit = 0; bit < g.width; ++bit) {
      if (g.bits[static_cast<std::size_t>(row * g.width + bit)] != 0) continue;
      if (At(frame, left + bit, bottom + row) == colour) return false;
    }
  }
  return true;
}

}  // namespace

// Reads 76800 bytes from pFrame; the remainder by 64 keeps each index inside the colour table.
LcdColours FromColourNumbers(const std::uint8_t* pFrame, const std::uint16_t* pClut) {
  LcdColours frame(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) frame[i] = pClut[pFrame[i] % 64];
  return frame;
}

LcdColours FromRgb(const std::uint8_t* pRgb) {
  LcdColours frame(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = pRgb + 3 * i;
    // Dividing by 17 brings 0 to 255 back to 0 to 15: the pixel 255, 136, 0 becomes 15 + (8 << 4)
    // = 143.
    frame[i] = static_cast<std::uint16_t>(p[0] / 17 | (p[1] / 17) << 4 | (p[2] / 17) << 8);
  }
  return frame;
}

std::vector<std::uint16_t> TraceColours() {
  return {DIS_GetColorValue(kLiveTraceColour)};
}

std::array<int, kTracePoints> TraceTopRows(const LcdColours& frame,
                                           std::span<const std::uint16_t> traceColours) {
  std::array<int, kTracePoints> tops{};
  for (int point = 0; point < kTracePoints; ++point) {
    tops[point] = -1;
    // Searching downwards makes the first hit the highest one. The last point reads column 319 and
    // row 180 reads y 215, so the area stays inside the frame.
    for (int row = kTraceTopRow; row >= 0; --row) {
      const std::uint16_t c = At(frame, kTraceColumn0 + point, kTraceRow0Y + row);
      if (std::find(traceColours.begin(), traceColours.end(), c) != traceColours.end()) {
        tops[point] = row;
        break;
      }
    }
  }
  return tops;
}

// At a reference of 0 dBm, -50 dBm gives 180 - 50 * 1.8 = 90. The result is neither rounded nor
// clamped: levels above the reference exceed 180, and those over 100 dB below it are negative.
double TraceRowOfLevel(double dbm, double refDbm) { return kTraceTopRow - (refDbm - dbm) * 1.8; }

// Takes the font's four descriptor bytes from one store and looks them up in the directory of the
// other. Each early return leaves mFont without data, which IsLoaded reports as false.
UiFont::UiFont(const std::filesystem::path& flashDir) {
  const std::vector<std::uint8_t> resources = ReadFile(FileNamed(flashDir, "UIRES.RES"));
  mDirectoryFile = ReadFile(FileNamed(flashDir, "LATIN.FD"));
  if (resources.size() < kStoreHeader + kFontTablePointer + 2 ||
      mDirectoryFile.size() < kStoreHeader + kUiHeader) {
    return;
  }
  const std::uint8_t* pRes = resources.data() + kStoreHeader;
  // Low byte first: the bytes 0x34 0x12 mean offset 0x1234. The next check makes sure that four
  // descriptor bytes still fit in the file from there.
  const std::size_t table = pRes[kFontTablePointer] | (pRes[kFontTablePointer + 1] << 8);
  if (kStoreHeader + table + 4 > resources.size()) return;
  const std::uint8_t* pDescriptor = pRes + table;
  const TXT_FONT_DIRECTORY directory{
      mDirectoryFile.data() + kStoreHeader + kUiHeader,
      static_cast<std::uint32_t>(mDirectoryFile.size() - kStoreHeader - kUiHeader)};
  // Starts at a nonzero value, so that the font is accepted only if TXT_FindFont itself sets 0.
  std::int32_t status = 1;
  const TXT_FONT font =
      TXT_FindFont(&directory, pDescriptor[0], pDescriptor[1], pDescriptor[2], pDescriptor[3], &status);
  if (status == 0) mFont = font;
}

// Tries places from the top row down and from left to right, returning the first match. The loop
// limits keep the whole text box within the rectangle, so a rectangle smaller than the text finds
// nothing; the rectangle itself must lie on the screen.
std::optional<TextPlace> FindText(const LcdColours& frame, const UiFont& font,
                                  const ScreenRect& rect, const std::string& text) {
  if (!font.IsLoaded() || text.empty()) return std::nullopt;
  const Glyphs g = Render(font.Font(), text);
  for (int top = rect.y2; top - g.height + 1 >= rect.y1; --top) {
    for (int left = rect.x1; left + g.width - 1 <= rect.x2; ++left) {
      if (MatchesAt(frame, g, left, top - g.height + 1)) return TextPlace{left, top};
    }
  }
  return std::nullopt;
}

// Only the first place FindText reports for the label is tried; a second label further down is not
// considered.
bool LabelAndValue(const LcdColours& frame, const UiFont& font, const std::string& label,
                   const std::string& value) {
  const auto place = FindText(frame, font, kWholeScreen, label);
  if (!place) return false;
  const int height = TXT_GetFontHeight(&font.Font());
  // The strip is exactly one text high, which leaves a single vertical position: with height 9 and
  // top y 100 it spans y 92 to 100, so a value shifted by one row fails.
  const ScreenRect line{place->x, place->topY - height + 1, kLcdWidth - 1, place->topY};
  return FindText(frame, font, line, value).has_value();
}

}  // namespace kvx_testing

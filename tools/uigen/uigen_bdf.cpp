// uigen_bdf.cpp - reads a BDF font: the font's bounding box and ascent and
// descent, then per character its encoding, its box and its hex rows
// (top row first, the leftmost pixel in the highest bit).
#include "uigen_bdf.h"

#include <fstream>
#include <sstream>

namespace uigen {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BdfFont ReadBdf(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Error("cannot read " + path);
  BdfFont font;
  std::string line;
  int encoding = -1;
  int bbxW = 0, bbxH = 0, bbxX = 0, bbxY = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "FONTBOUNDINGBOX") {
      int h = 0, x = 0, y = 0;
      words >> font.cellWidth >> h >> x >> y;
    } else if (key == "FONT_ASCENT") {
      words >> font.ascent;
    } else if (key == "FONT_DESCENT") {
      words >> font.descent;
    } else if (key == "ENCODING") {
      words >> encoding;
    } else if (key == "BBX") {
      words >> bbxW >> bbxH >> bbxX >> bbxY;
    } else if (key == "BITMAP") {
      const int height = font.ascent + font.descent;
      if (font.cellWidth <= 0 || height <= 0) throw Error(path + ": no font metrics before glyphs");
      Bitmap cell(font.cellWidth, height);
      // The box's top row lies bbxY + bbxH pixels above the baseline.
      const int top = font.ascent - (bbxY + bbxH);
      for (int row = 0; row < bbxH; ++row) {
        if (!std::getline(in, line)) throw Error(path + ": glyph rows end early");
        for (int x = 0; x < bbxW; ++x) {
          const std::size_t digit = static_cast<std::size_t>(x / 4);
          const int value = digit < line.size() ? HexDigit(line[digit]) : -1;
          if (value < 0) throw Error(path + ": bad glyph row \"" + line + "\"");
          if (value & (8 >> (x % 4))) cell.Set(bbxX + x, top + row);
        }
      }
      if (encoding >= 0) font.glyphs[encoding] = cell;
      encoding = -1;
    }
  }
  if (font.glyphs.empty()) throw Error(path + ": no glyphs");
  return font;
}

}  // namespace uigen

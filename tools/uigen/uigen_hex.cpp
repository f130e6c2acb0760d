// uigen_hex.cpp - reads the wanted glyphs of a Unifont ".hex" file.
#include "uigen_hex.h"

#include <algorithm>
#include <fstream>

namespace uigen {

// Picks the wanted code points out of a glyph list and draws each one's hex digits into a 16-row
// bitmap. The wanted list is sorted once for a binary search per line, and unwanted lines are
// skipped before their digits are checked. A code point the file lacks is left out of the result
// without an error.
HexFont ReadHex(const std::string& path, const std::vector<char32_t>& wanted) {
  std::ifstream in(path);
  if (!in) throw Error("cannot read " + path);
  std::vector<char32_t> sorted = wanted;
  std::sort(sorted.begin(), sorted.end());
  HexFont font;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    const char32_t code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (!std::binary_search(sorted.begin(), sorted.end(), code)) continue;
    std::string digits = line.substr(colon + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    if (digits.size() != 32 && digits.size() != 64) throw Error(path + ": bad line " + line);
    const int width = digits.size() == 32 ? 8 : 16;
    Bitmap glyph(width, 16);
    const int digitsPerRow = width / 4;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < width; ++x) {
        const char c = digits[static_cast<std::size_t>(y * digitsPerRow + x / 4)];
        const int value = std::stoi(std::string(1, c), nullptr, 16);
        // A digit's highest bit is its leftmost pixel: x = 5 tests digit 1 of the row with mask 4.
        if (value & (8 >> (x % 4))) glyph.Set(x, y);
      }
    }
    font[code] = glyph;
  }
  return font;
}

}  // namespace uigen

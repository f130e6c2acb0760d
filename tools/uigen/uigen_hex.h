// uigen_hex.h - glyphs of a Unifont ".hex" file: one line per code point,
// "XXXX:" then 32 hex digits (8 x 16 pixels) or 64 (16 x 16), top row first.
#pragma once

#include <map>
#include <string>

#include "uigen_bitmap.h"

namespace uigen {

using HexFont = std::map<char32_t, Bitmap>;

// Reads the glyphs of the wanted code points only (the files are large).
HexFont ReadHex(const std::string& path, const std::vector<char32_t>& wanted);

}  // namespace uigen

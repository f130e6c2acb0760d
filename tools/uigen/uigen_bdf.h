// uigen_bdf.h - glyphs of a BDF font (the text form of the X11 bitmap
// fonts), each drawn into the font's full character cell.
#pragma once

#include <map>
#include <string>

#include "uigen_bitmap.h"

namespace uigen {

struct BdfFont {
  int cellWidth = 0;  // the bounding box's width
  int ascent = 0;
  int descent = 0;
  std::map<int, Bitmap> glyphs;  // by encoding; cellWidth x (ascent + descent)
};

BdfFont ReadBdf(const std::string& path);

}  // namespace uigen

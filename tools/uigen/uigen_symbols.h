// uigen_symbols.h - the symbol art: blocks of a code line ("0x8E ohm") and
// rows of '#' (ink) and '.' (paper) as seen; blocks are separated by an
// empty line, lines beginning with "# " are comments.
#pragma once

#include <map>
#include <string>

#include "uigen_bitmap.h"

namespace uigen {

std::map<int, Bitmap> ReadSymbols(const std::string& path);

}  // namespace uigen

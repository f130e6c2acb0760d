// uigen_print_fonts.h - the fonts of the print manager's test commands: a
// plain font directory "SYMBOL.FFF" with a small, a medium and a large font,
// and the directory of the picture font store, whose character 1 is a test
// picture.
#pragma once

#include "uigen_fonts.h"

namespace uigen {

// The names the test commands open them by.
inline constexpr char kSymbolFontFileName[] = "SYMBOL.FFF";
inline constexpr char kPictureFontStoreName[] = "PICTURE.PFD";

Bytes BuildSymbolFontDirectory(const FontSources& sources);
Bytes BuildPictureFontDirectory();

}  // namespace uigen

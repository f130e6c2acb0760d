// gdr.h - graphic resources: fonts registered under font names.
#pragma once

#include <cstdint>

#include "txt.h"

// Font names 0 to 5.
using GDR_FONTNAME = std::uint8_t;
inline constexpr GDR_FONTNAME GDR_FONTNAME_MAX = 6;

// Stores the font under the name; a later registration replaces it, a null
// font clears it.
void GDR_RegisterFontName(GDR_FONTNAME name, const TXT_FONT* pFont);

// The font registered under the name, or null when none is.
const TXT_FONT* GDR_GetFontByName(GDR_FONTNAME fontName);

// gdr_fonts.cpp - the table of fonts registered under font names.
#include <array>

#include "gdr.h"
#include "idb.h"

namespace {

// A font whose pData is null is no font.
std::array<TXT_FONT, GDR_FONTNAME_MAX> sNamedFonts{};

}  // namespace

void GDR_RegisterFontName(GDR_FONTNAME name, const TXT_FONT* pFont) {
  IDB_ASSERT(name < GDR_FONTNAME_MAX);
  sNamedFonts[name] = pFont != nullptr ? *pFont : TXT_FONT{};
}

const TXT_FONT* GDR_GetFontByName(GDR_FONTNAME fontName) {
  IDB_ASSERT(fontName < GDR_FONTNAME_MAX);
  const TXT_FONT& font = sNamedFonts[fontName];
  return font.pData != nullptr ? &font : nullptr;
}

// gdr_fonts.cpp - font directories, the default font and fonts registered
// under font names.
//
// A TXT_FONT is a view of a directory's bytes. The views this sub hands out
// are kept in one table, one entry per distinct font, so that the pointers
// stay valid while windows hold them: a later registration under a name
// points the name at another entry and leaves the old one in place.
#include <array>
#include <cstddef>

#include "gdr.h"
#include "gdr_local.h"
#include "idb.h"
#include "isp_upcalls.h"
#include "wim.h"

namespace {

// Distinct fonts handed out since GDR_Init: a few per directory.
constexpr std::size_t kMaxFonts = 64;

std::array<TXT_FONT_DIRECTORY, MAX_FONT_DIRECTORIES> sDirectories{};
std::uint8_t sNrLoadedDirectories = 0;
std::array<TXT_FONT, kMaxFonts> sFonts{};
std::size_t sNrFonts = 0;
const TXT_FONT* spDefaultFont = nullptr;
std::uint8_t sDefaultFontSet = 0;
std::array<const TXT_FONT*, GDR_FONTNAME_MAX> sNamedFonts{};

const TXT_FONT_DIRECTORY* gdr_Directory(std::uint8_t directoryNr) {
  IDB_ASSERT_MSG(directoryNr < sNrLoadedDirectories, "directoryNr < gdr_nrLoadedFontDirectories");
  return &sDirectories[directoryNr];
}

// The kept view of the font, added on first use.
const TXT_FONT* gdr_KeepFont(const TXT_FONT& font) {
  for (std::size_t i = 0; i < sNrFonts; ++i) {
    const TXT_FONT& kept = sFonts[i];
    if (kept.pData == font.pData && kept.size == font.size && kept.index == font.index) {
      return &kept;
    }
  }
  IDB_ASSERT_MSG(sNrFonts < kMaxFonts, "more than %u fonts in use",
                 static_cast<unsigned>(kMaxFonts));
  sFonts[sNrFonts] = font;
  return &sFonts[sNrFonts++];
}

}  // namespace

void GDR_SetDefaultFont(const TXT_FONT* pFont) {
  IDB_ASSERT(pFont != NULL);
  if (sDefaultFontSet) return;
  spDefaultFont = gdr_KeepFont(*pFont);
  sDefaultFontSet = 1;
}

void gdr_InitFonts() {
  sNrLoadedDirectories = 0;
  sNrFonts = 0;
  spDefaultFont = nullptr;
  sDefaultFontSet = 0;
  sNamedFonts.fill(nullptr);
}

STATUS GDR_AddFontDirectory(const TXT_FONT_DIRECTORY* pFontDirectory) {
  IDB_ASSERT_MSG(pFontDirectory != nullptr, "pFontDirectory != (TXT_FONT_DIRECTORY *) NULL");
  IDB_ASSERT_MSG(sNrLoadedDirectories < MAX_FONT_DIRECTORIES,
                 "gdr_nrLoadedFontDirectories < MAX_FONT_DIRECTORIES");
  sDirectories[sNrLoadedDirectories++] = *pFontDirectory;
  if (!sDefaultFontSet) GDR_SetDefaultFont(gdr_KeepFont(TXT_GetFont(0, gdr_Directory(0))));
  return OK;
}

const TXT_FONT* GDR_FindFont(std::uint8_t fontId, std::uint8_t attribute, std::uint8_t height,
                             std::uint8_t style) {
  for (std::uint8_t d = 0; d < sNrLoadedDirectories; ++d) {
    std::int32_t status = 1;
    const TXT_FONT font = TXT_FindFont(gdr_Directory(d), fontId, attribute, height, style, &status);
    if (status == 0) return gdr_KeepFont(font);
  }
  IDB_FATAL("font not found");
}

void GDR_RegisterFontName(GDR_FONTNAME name, const TXT_FONT* pFont) {
  IDB_ASSERT(name < GDR_FONTNAME_MAX);
  sNamedFonts[name] = pFont != nullptr ? gdr_KeepFont(*pFont) : nullptr;
}

const TXT_FONT* GDR_GetFontByName(GDR_FONTNAME fontName) {
  IDB_ASSERT(fontName < GDR_FONTNAME_MAX);
  return sNamedFonts[fontName];
}

const TXT_FONT* GDR_SelectFontByName(GDR_FONTNAME fontName) {
  IDB_ASSERT(fontName < GDR_FONTNAME_MAX);
  return WIM_SetActiveWindowFont(sNamedFonts[fontName]);
}

const TXT_FONT* GDR_SelectFont(const TXT_FONT* pFont) {
  IDB_ASSERT_MSG(pFont != nullptr, "pFont != (TXT_FONT *) NULL");
  return WIM_SetActiveWindowFont(pFont);
}

const TXT_FONT* GDR_RestoreFont(const TXT_FONT* pFont) { return GDR_SelectFont(pFont); }

const TXT_FONT* GDR_GetDefaultFont() {
  IDB_ASSERT_MSG(spDefaultFont != nullptr, "pDefaultFont != (TXT_FONT *) NULL");
  return spDefaultFont;
}

const TXT_FONT* gdr_DefaultFont() { return spDefaultFont; }

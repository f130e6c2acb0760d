// uir_resources.cpp - the UI configuration and resource stores and the
// fonts they bind.
//
// Each store is checked whole before anything is read from it (see
// uir_store_check.cpp): a short or damaged store stops the firmware with an
// assertion that names it, and nothing beyond its end is read.
#include <array>
#include <cstring>

#include "gdr.h"
#include "idb.h"
#include "uir_local.h"

namespace {

struct uir_RESOURCE_CONFIGURATION {
  uir_STORE resourceStore;
  std::array<TXT_FONT, MAX_NR_OF_FONTS> fonts;  // pData null: no font
};

// Written once in the start-up, read by every task that draws afterwards.
uir_RESOURCE_CONFIGURATION resourceConfiguration{};
std::array<TXT_FONT_DIRECTORY, UIR_MAX_FONT_DIRECTORIES> sFontDirectories{};
std::uint8_t sNrFontDirectories = 0;
const TXT_FONT_DIRECTORY* pFontDir = nullptr;

}  // namespace

STATUS uir_CheckCompatibility(const uir_STORE_HEADER* pHeader) {
  IDB_ASSERT(pHeader != NULL);
  return OK;
}

STATUS UIR_LoadConfiguration() {
  char name[IOS_FILE_NAME_SIZE] = {};
  const bool found = uir_FindFirstStore("*.UIC", name);
  IDB_ASSERT_MSG(found, "UIR Configuration store not found");
  const uir_STORE configStore = uir_MapStore(name, "hConfigStore != INVALID_HANDLE");
  uir_AssertSound(configStore, uir_UI_CONFIGURATION_STORE_TYPE,
                  uir_CheckConfigurationStore(configStore));
  uir_SelectConfiguration(configStore, 0);
  return OK;
}

void uir_SelectConfiguration(const uir_STORE& configStore, std::uint8_t configuration) {
  // The only configuration: the resource store the checked store names.
  (void)configuration;
  char name[uir_MAX_STORE_NAME_LENGTH + 1] = {};
  uir_ReadResourceStoreName(configStore, name);
  UIR_LoadResourceStore(name);
}

void UIR_LoadResourceStore(const char* pName) {
  IDB_ASSERT(pName != NULL);
  char name[IOS_FILE_NAME_SIZE] = {};
  const bool found = uir_FindFirstStore(pName, name);
  IDB_ASSERT_MSG(found, "Cannot find UIR resource store");
  const uir_STORE store = uir_MapStore(name, "hResourceStore != NULL");
  uir_AssertSound(store, uir_RESOURCE_STORE_TYPE, uir_CheckResourceStore(store));
  resourceConfiguration.resourceStore = store;
  uir_BindFonts();
}

void UIR_LoadFontDirectories(TXT_FONT_DIRECTORY* pDirectories, std::uint8_t* pCount) {
  IDB_ASSERT(pDirectories != NULL);
  IDB_ASSERT(pCount != NULL);
  *pCount = 0;
  char name[IOS_FILE_NAME_SIZE] = {};
  for (bool found = uir_FindFirstStore("*.fd", name); found; found = uir_FindNextStore(name)) {
    const uir_STORE store = uir_MapStore(name, "hFontDirStore != INVALID_HANDLE");
    uir_AssertSound(store, uir_FONT_DIRECTORY_STORE_TYPE, uir_CheckFontDirectoryStore(store));
    IDB_ASSERT_MSG(*pCount < UIR_MAX_FONT_DIRECTORIES, "more than %u font directories",
                   static_cast<unsigned>(UIR_MAX_FONT_DIRECTORIES));
    pDirectories[(*pCount)++] = uir_FontDirectoryOf(store);
  }
  pFontDir = *pCount > 0 ? &pDirectories[0] : nullptr;
}

void uir_BindFonts() {
  resourceConfiguration.fonts.fill(TXT_FONT{});
  UIR_LoadFontDirectories(sFontDirectories.data(), &sNrFontDirectories);
  std::array<TXT_FONT, MAX_NR_OF_FONTS> fonts{};
  const bool bound = uir_FindFonts(resourceConfiguration.resourceStore, sFontDirectories.data(),
                                   sNrFontDirectories, &fonts);
  IDB_ASSERT_MSG(bound, "pFont != NULL");
  resourceConfiguration.fonts = fonts;
  GDR_SetDefaultFont(UIR_GetFont(0));
  for (GDR_FONTNAME name = 0; name < GDR_FONTNAME_MAX; ++name) {
    const TXT_FONT& font = resourceConfiguration.fonts[name];
    GDR_RegisterFontName(name, font.pData != nullptr ? &font : nullptr);
  }
}

const TXT_FONT* UIR_GetFont(std::uint8_t font) {
  IDB_ASSERT_MSG(font < MAX_NR_OF_FONTS, "ERROR: font > MAX_NR_OF_FONTS");
  const TXT_FONT* pFont = &resourceConfiguration.fonts[font];
  IDB_ASSERT_MSG(pFont->pData != nullptr, "pFont != NULL");
  return pFont;
}

const TXT_FONT_DIRECTORY* UIR_GetFontDirectory() {
  IDB_ASSERT_MSG(pFontDir != nullptr, "pFontDir != NULL");
  return pFontDir;
}

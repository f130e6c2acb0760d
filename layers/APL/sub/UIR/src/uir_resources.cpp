// uir_resources.cpp - the UI configuration and resource stores and the
// fonts they bind.
//
// Every field read from a store is first checked against the store's data
// size, so a short or damaged store stops the firmware with an assertion
// that names it and nothing beyond its end is read.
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

std::uint16_t uir_Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void uir_CheckStore(const uir_STORE& store, std::uint8_t type, const char* pTypeAssertion,
                    const char* pPlatformAssertion) {
  const uir_STORE_HEADER header = uir_ReadHeader(store);
  IDB_ASSERT_MSG(header.storeType == type, "%s", pTypeAssertion);
  IDB_ASSERT_MSG(header.platform == uir_CURRENT_PLATFORM, "%s", pPlatformAssertion);
  IDB_ASSERT_MSG(uir_CheckCompatibility(&header) == OK,
                 "uir_CheckCompatibility( &%s->header ) == OK",
                 type == uir_RESOURCE_STORE_TYPE ? "pResourceStore" : "pFontDirStore");
}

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
  const uir_STORE_HEADER header = uir_ReadHeader(configStore);
  IDB_ASSERT_MSG(header.storeType == uir_UI_CONFIGURATION_STORE_TYPE,
                 "pConfigStore-> header.storeType == uir_UI_CONFIGURATION_STORE_TYPE");
  IDB_ASSERT_MSG(header.platform == uir_CURRENT_PLATFORM,
                 "pConfigStore-> header.platform == uir_CURRENT_PLATFORM");
  uir_SelectConfiguration(configStore, 0);
  return OK;
}

void uir_SelectConfiguration(const uir_STORE& configStore, std::uint8_t configuration) {
  // The only configuration: its resource store's name, which must end inside
  // the store and fit the store search.
  (void)configuration;
  IDB_ASSERT_MSG(configStore.size > uir_RESOURCE_NAME_OFFSET,
                 "UI configuration store %s too short for the resource store's name",
                 configStore.name);
  const auto* pName = reinterpret_cast<const char*>(configStore.pData + uir_RESOURCE_NAME_OFFSET);
  const std::size_t room = configStore.size - uir_RESOURCE_NAME_OFFSET;
  const std::size_t length = strnlen(pName, room);
  IDB_ASSERT_MSG(length < room, "the resource store's name runs past the end of %s",
                 configStore.name);
  IDB_ASSERT_MSG(length > 0 && length <= uir_MAX_STORE_NAME_LENGTH,
                 "resource store name of %u characters in %s", static_cast<unsigned>(length),
                 configStore.name);
  char name[uir_MAX_STORE_NAME_LENGTH + 1] = {};
  std::memcpy(name, pName, length);
  UIR_LoadResourceStore(name);
}

void UIR_LoadResourceStore(const char* pName) {
  IDB_ASSERT(pName != NULL);
  char name[IOS_FILE_NAME_SIZE] = {};
  const bool found = uir_FindFirstStore(pName, name);
  IDB_ASSERT_MSG(found, "Cannot find UIR resource store");
  const uir_STORE store = uir_MapStore(name, "hResourceStore != NULL");
  uir_CheckStore(store, uir_RESOURCE_STORE_TYPE,
                 "pResourceStore-> header.storeType == uir_RESOURCE_STORE_TYPE",
                 "pResourceStore-> header.platform == uir_CURRENT_PLATFORM");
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
    uir_CheckStore(store, uir_FONT_DIRECTORY_STORE_TYPE,
                   "pFontDirStore-> header.storeType == uir_FONT_DIRECTORY_STORE_TYPE",
                   "pFontDirStore-> header.platform == uir_CURRENT_PLATFORM");
    IDB_ASSERT_MSG(*pCount < UIR_MAX_FONT_DIRECTORIES, "more than %u font directories",
                   static_cast<unsigned>(UIR_MAX_FONT_DIRECTORIES));
    // The font service checks every offset inside the directory against its size.
    pDirectories[(*pCount)++] = {store.pData + uir_FONT_DIRECTORY_OFFSET,
                                 store.size - uir_FONT_DIRECTORY_OFFSET};
  }
  pFontDir = *pCount > 0 ? &pDirectories[0] : nullptr;
}

void uir_BindFonts() {
  resourceConfiguration.fonts.fill(TXT_FONT{});
  UIR_LoadFontDirectories(sFontDirectories.data(), &sNrFontDirectories);
  const uir_STORE& store = resourceConfiguration.resourceStore;
  IDB_ASSERT_MSG(store.size >= uir_FONT_TABLE_POINTER_OFFSET + 2,
                 "UI resource store %s too short for its font table", store.name);
  const std::uint8_t nrFonts = store.pData[uir_NR_FONTS_OFFSET];
  const std::uint16_t table = uir_Get16(store.pData + uir_FONT_TABLE_POINTER_OFFSET);
  for (std::uint8_t i = 0; i < nrFonts && i < MAX_NR_OF_FONTS; ++i) {
    const std::uint32_t at = table + std::uint32_t{i} * uir_FONT_DESCRIPTOR_SIZE;
    IDB_ASSERT_MSG(at + uir_FONT_DESCRIPTOR_SIZE <= store.size,
                   "font descriptor %u lies outside the UI resource store %s",
                   static_cast<unsigned>(i), store.name);
    const std::uint8_t* pDescriptor = store.pData + at;
    TXT_FONT font{};
    for (std::uint8_t d = 0; d < sNrFontDirectories && font.pData == nullptr; ++d) {
      std::int32_t status = 1;
      const TXT_FONT found = TXT_FindFont(&sFontDirectories[d], pDescriptor[0], pDescriptor[1],
                                          pDescriptor[2], pDescriptor[3], &status);
      if (status == 0) font = found;
    }
    IDB_ASSERT_MSG(font.pData != nullptr, "pFont != NULL");
    resourceConfiguration.fonts[i] = font;
  }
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

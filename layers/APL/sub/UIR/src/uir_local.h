// uir_local.h - the UI stores' layout and UIR's own steps.
//
// A UI store's data (the store file after its 16-byte store header) begins
// with the UI header: the platform (16 bits) at offset 0, the store type
// (8 bits) at offset 16. A font-directory store holds its font directory
// from offset 36; a resource store its font count at 36 and the offset of
// its font table (from the data's start) at 38, then per font 4 bytes: id,
// attribute, height, style; the configuration store the resource store's
// name at 49, zero-terminated. Little-endian.
#pragma once

#include <array>
#include <cstdint>

#include "ios_fs.h"
#include "txt.h"
#include "uir.h"

inline constexpr std::uint16_t uir_CURRENT_PLATFORM = 4;
inline constexpr std::uint8_t uir_UI_CONFIGURATION_STORE_TYPE = 0;
inline constexpr std::uint8_t uir_FONT_DIRECTORY_STORE_TYPE = 1;
inline constexpr std::uint8_t uir_RESOURCE_STORE_TYPE = 2;

inline constexpr std::uint32_t uir_PLATFORM_OFFSET = 0;
inline constexpr std::uint32_t uir_STORE_TYPE_OFFSET = 16;
inline constexpr std::uint32_t uir_HEADER_SIZE = 36;
inline constexpr std::uint32_t uir_FONT_DIRECTORY_OFFSET = 36;
inline constexpr std::uint32_t uir_NR_FONTS_OFFSET = 36;
inline constexpr std::uint32_t uir_FONT_TABLE_POINTER_OFFSET = 38;
inline constexpr std::uint32_t uir_RESOURCE_NAME_OFFSET = 49;
inline constexpr std::uint32_t uir_FONT_DESCRIPTOR_SIZE = 4;
// The store search takes names of at most this many characters.
inline constexpr std::uint32_t uir_MAX_STORE_NAME_LENGTH = 15;

// A mapped store: its data in place and the number of data bytes.
struct uir_STORE {
  const std::uint8_t* pData;
  std::uint32_t size;
  char name[16];
};

// The store search over the flash: the first store matching the expression
// (its name into pName, 13 bytes) or the next match; true when found.
bool uir_FindFirstStore(const char* pExpression, char* pName);
bool uir_FindNextStore(char* pName);
// Opens the found store, maps it and closes it again (the flash keeps its
// files in memory); pOpenAssertion is the assertion text of a refused open.
uir_STORE uir_MapStore(const char* pName, const char* pOpenAssertion);

// The store header (platform and type) the stores are checked with.
struct uir_STORE_HEADER {
  std::uint16_t platform;
  std::uint8_t storeType;
};
// Reads the header of the store; stops when the store is too short for it.
uir_STORE_HEADER uir_ReadHeader(const uir_STORE& store);
// Answers OK for every header: the type and platform checks reject the
// stores of another layout.
STATUS uir_CheckCompatibility(const uir_STORE_HEADER* pHeader);

// The first fault a store's check finds, or NONE. The stores are built with
// the firmware, so the loaders stop the firmware on any fault; the checks
// read nothing beyond the store and leave the store sound for the readers
// below, which then stay inside it.
enum class uir_FAULT : std::uint8_t {
  NONE,
  TOO_SHORT,           // shorter than the UI header (value: the data's bytes)
  WRONG_TYPE,          // another store type
  WRONG_PLATFORM,      // another platform
  INCOMPATIBLE,        // refused by uir_CheckCompatibility
  NO_NAME,             // configuration store: ends before the resource store's name
  NAME_UNTERMINATED,   // the name runs past the store's end
  NAME_LENGTH,         // a name of 0 or more than 15 characters (value: its length)
  NO_FONT_TABLE,       // resource store: ends before the font table's offset
  DESCRIPTOR_OUTSIDE,  // a font descriptor beyond the store (value: its index)
  DAMAGED_DIRECTORY,   // font-directory store: its directory is damaged
};
struct uir_CHECK {
  uir_FAULT fault;
  std::uint32_t value;
  TXT_DIRECTORY_CHECK directory;  // for DAMAGED_DIRECTORY
};

uir_CHECK uir_CheckConfigurationStore(const uir_STORE& store);
uir_CHECK uir_CheckResourceStore(const uir_STORE& store);
uir_CHECK uir_CheckFontDirectoryStore(const uir_STORE& store);
// Stops the firmware on a fault of the store of that type, naming it.
void uir_AssertSound(const uir_STORE& store, std::uint8_t storeType, const uir_CHECK& check);

// Readers of checked stores.
// The resource store's name in a sound configuration store (16 bytes).
void uir_ReadResourceStoreName(const uir_STORE& configStore, char* pName);
// The font directory of a sound font-directory store.
TXT_FONT_DIRECTORY uir_FontDirectoryOf(const uir_STORE& fontDirStore);
// Looks up the fonts of a sound resource store's descriptors (at most 13)
// in the directories, in their order; true when every descriptor has its
// font and there is a font 0, the UI's default.
bool uir_FindFonts(const uir_STORE& resourceStore, const TXT_FONT_DIRECTORY* pDirectories,
                   std::uint8_t nrDirectories, std::array<TXT_FONT, MAX_NR_OF_FONTS>* pFonts);

// Loads the resource store that configuration `configuration` of the
// configuration store names.
void uir_SelectConfiguration(const uir_STORE& configStore, std::uint8_t configuration);
// Binds the resource store's fonts to the slots and registers the first
// six with the display layer.
void uir_BindFonts();

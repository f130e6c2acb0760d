// uir_store_check.cpp - the checks of the UI stores and the readers of
// stores that passed them.
//
// A check reads only what lies inside the store's data and answers the
// first fault; the loaders stop the firmware on it with an assertion that
// names the store. What the readers below take from a store is inside it
// once its check answered NONE.
#include <algorithm>
#include <cstring>

#include "idb.h"
#include "uir_local.h"

namespace {

// Low byte first, put together byte by byte, so p needs no alignment and the processor's byte
// order does not matter: 0x34, 0x12 gives 0x1234. The caller makes sure that both bytes lie inside
// the store.
std::uint16_t uir_Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The meaning of value depends on the fault: the store's size for TOO_SHORT, the name's length for
// NAME_LENGTH, the descriptor's index for DESCRIPTOR_OUTSIDE. Elsewhere it stays 0.
uir_CHECK uir_Fault(uir_FAULT fault, std::uint32_t value = 0) {
  return {fault, value, TXT_DIRECTORY_CHECK{TXT_FONT_FAULT::NONE, 0, 0}};
}

constexpr uir_CHECK kSound{uir_FAULT::NONE, 0, TXT_DIRECTORY_CHECK{TXT_FONT_FAULT::NONE, 0, 0}};

// The UI header: long enough, of the type, of this platform and, for the
// stores that are asked, compatible.
uir_CHECK uir_CheckHeader(const uir_STORE& store, std::uint8_t type, bool askCompatibility) {
  // Must come first: uir_ReadHeader asserts on a short store, and the fault would then never be
  // returned to the caller.
  if (store.size < uir_HEADER_SIZE) return uir_Fault(uir_FAULT::TOO_SHORT, store.size);
  const uir_STORE_HEADER header = uir_ReadHeader(store);
  if (header.storeType != type) return uir_Fault(uir_FAULT::WRONG_TYPE);
  if (header.platform != uir_CURRENT_PLATFORM) return uir_Fault(uir_FAULT::WRONG_PLATFORM);
  if (askCompatibility && uir_CheckCompatibility(&header) != OK) {
    return uir_Fault(uir_FAULT::INCOMPATIBLE);
  }
  return kSound;
}

// How each store type's pointer is named in its assertions.
const char* uir_StorePointer(std::uint8_t storeType) {
  // The default stands for the font directory store, here and in uir_StoreTypeName. A further
  // store type needs its own case in both, or its messages would name the wrong store.
  switch (storeType) {
    case uir_UI_CONFIGURATION_STORE_TYPE: return "pConfigStore";
    case uir_RESOURCE_STORE_TYPE: return "pResourceStore";
    default: return "pFontDirStore";
  }
}

const char* uir_StoreTypeName(std::uint8_t storeType) {
  switch (storeType) {
    case uir_UI_CONFIGURATION_STORE_TYPE: return "uir_UI_CONFIGURATION_STORE_TYPE";
    case uir_RESOURCE_STORE_TYPE: return "uir_RESOURCE_STORE_TYPE";
    default: return "uir_FONT_DIRECTORY_STORE_TYPE";
  }
}

}  // namespace

// Asserts the size itself, so it can also be called on a store that has not been checked yet.
uir_STORE_HEADER uir_ReadHeader(const uir_STORE& store) {
  IDB_ASSERT_MSG(store.size >= uir_HEADER_SIZE, "UI store %s too short: %u bytes", store.name,
                 static_cast<unsigned>(store.size));
  return {uir_Get16(store.pData + uir_PLATFORM_OFFSET), store.pData[uir_STORE_TYPE_OFFSET]};
}

uir_CHECK uir_CheckConfigurationStore(const uir_STORE& store) {
  const uir_CHECK header = uir_CheckHeader(store, uir_UI_CONFIGURATION_STORE_TYPE, false);
  if (header.fault != uir_FAULT::NONE) return header;
  // The only configuration: its resource store's name, which must end
  // inside the store and fit the store search.
  if (store.size <= uir_RESOURCE_NAME_OFFSET) return uir_Fault(uir_FAULT::NO_NAME);
  // At least one byte is left for the name here, so room below is 1 or more and the subtraction
  // cannot wrap.
  const auto* pName = reinterpret_cast<const char*>(store.pData + uir_RESOURCE_NAME_OFFSET);
  const std::size_t room = store.size - uir_RESOURCE_NAME_OFFSET;
  const std::size_t length = strnlen(pName, room);
  // strnlen answers room when it meets no terminator. With 12 bytes of room, 11 characters and a
  // zero give 11 and pass; 12 characters without a zero give 12 and are refused.
  if (length == room) return uir_Fault(uir_FAULT::NAME_UNTERMINATED);
  // The upper limit matches the buffer of uir_ReadResourceStoreName, which holds
  // uir_MAX_STORE_NAME_LENGTH characters and a terminator.
  if (length == 0 || length > uir_MAX_STORE_NAME_LENGTH) {
    return uir_Fault(uir_FAULT::NAME_LENGTH, static_cast<std::uint32_t>(length));
  }
  return kSound;
}

uir_CHECK uir_CheckResourceStore(const uir_STORE& store) {
  const uir_CHECK header = uir_CheckHeader(store, uir_RESOURCE_STORE_TYPE, true);
  if (header.fault != uir_FAULT::NONE) return header;
  // The + 2 covers both bytes of the 16-bit table pointer read below.
  if (store.size < uir_FONT_TABLE_POINTER_OFFSET + 2) return uir_Fault(uir_FAULT::NO_FONT_TABLE);
  // Only the descriptors that are bound are read.
  const std::uint8_t nrFonts = store.pData[uir_NR_FONTS_OFFSET];
  const std::uint32_t table = uir_Get16(store.pData + uir_FONT_TABLE_POINTER_OFFSET);
  for (std::uint8_t i = 0; i < nrFonts && i < MAX_NR_OF_FONTS; ++i) {
    // Worked out in 32 bits, since a table pointer near 65535 plus the descriptor's offset would
    // wrap in 16 bits and seem to lie inside. A descriptor that ends exactly at the store's size
    // passes.
    const std::uint32_t at = table + std::uint32_t{i} * uir_FONT_DESCRIPTOR_SIZE;
    if (at + uir_FONT_DESCRIPTOR_SIZE > store.size) {
      return uir_Fault(uir_FAULT::DESCRIPTOR_OUTSIDE, i);
    }
  }
  // A store with no fonts at all also passes; uir_FindFonts refuses it later because font 0 is
  // missing.
  return kSound;
}

uir_CHECK uir_CheckFontDirectoryStore(const uir_STORE& store) {
  const uir_CHECK header = uir_CheckHeader(store, uir_FONT_DIRECTORY_STORE_TYPE, true);
  if (header.fault != uir_FAULT::NONE) return header;
  const TXT_FONT_DIRECTORY directory = uir_FontDirectoryOf(store);
  const TXT_DIRECTORY_CHECK check = TXT_CheckFontDirectory(&directory);
  if (check.fault != TXT_FONT_FAULT::NONE) {
    // Built by hand rather than with uir_Fault, so that the font and character found by the
    // directory check reach the message in uir_AssertSound.
    return {uir_FAULT::DAMAGED_DIRECTORY, 0, check};
  }
  return kSound;
}

// Called by the loaders between mapping a store and first reading from it; storeType must be the
// type the check was made for. Only NONE returns. The other cases have no break and rely on
// IDB_FATAL not coming back.
void uir_AssertSound(const uir_STORE& store, std::uint8_t storeType, const uir_CHECK& check) {
  const char* pPointer = uir_StorePointer(storeType);
  const char* pName = store.name;
  switch (check.fault) {
    case uir_FAULT::NONE: return;
    case uir_FAULT::TOO_SHORT:
      IDB_FATAL("UI store %s too short: %u bytes", pName, static_cast<unsigned>(check.value));
    case uir_FAULT::WRONG_TYPE:
      IDB_FATAL("%s-> header.storeType == %s", pPointer, uir_StoreTypeName(storeType));
    case uir_FAULT::WRONG_PLATFORM:
      IDB_FATAL("%s-> header.platform == uir_CURRENT_PLATFORM", pPointer);
    case uir_FAULT::INCOMPATIBLE:
      IDB_FATAL("uir_CheckCompatibility( &%s->header ) == OK", pPointer);
    case uir_FAULT::NO_NAME:
      IDB_FATAL("UI configuration store %s too short for the resource store's name", pName);
    case uir_FAULT::NAME_UNTERMINATED:
      IDB_FATAL("the resource store's name runs past the end of %s", pName);
    case uir_FAULT::NAME_LENGTH:
      IDB_FATAL("resource store name of %u characters in %s", static_cast<unsigned>(check.value),
                pName);
    case uir_FAULT::NO_FONT_TABLE:
      IDB_FATAL("UI resource store %s too short for its font table", pName);
    case uir_FAULT::DESCRIPTOR_OUTSIDE:
      IDB_FATAL("font descriptor %u lies outside the UI resource store %s",
                static_cast<unsigned>(check.value), pName);
    case uir_FAULT::DAMAGED_DIRECTORY:
      IDB_FATAL("font directory store %s damaged: %s (font %u, character %u)", pName,
                TXT_FontFaultText(check.directory.fault),
                static_cast<unsigned>(check.directory.font),
                static_cast<unsigned>(check.directory.character));
  }
  IDB_FATAL("UI store %s: unknown fault", pName);
}

// pName must have room for uir_MAX_STORE_NAME_LENGTH + 1 bytes. The store must have passed
// uir_CheckConfigurationStore, otherwise the size minus the name's offset could wrap.
void uir_ReadResourceStoreName(const uir_STORE& configStore, char* pName) {
  IDB_ASSERT(pName != NULL);
  const auto* pStored = reinterpret_cast<const char*>(configStore.pData + uir_RESOURCE_NAME_OFFSET);
  const std::size_t length =
      strnlen(pStored, std::min<std::size_t>(configStore.size - uir_RESOURCE_NAME_OFFSET,
                                             uir_MAX_STORE_NAME_LENGTH));
  // Clearing the whole buffer first supplies the terminator, as the copy below takes the
  // characters only.
  std::memset(pName, 0, uir_MAX_STORE_NAME_LENGTH + 1);
  std::memcpy(pName, pStored, length);
}

// A view into the store's own data, not a copy, so it is valid only as long as those data stay in
// place.
TXT_FONT_DIRECTORY uir_FontDirectoryOf(const uir_STORE& fontDirStore) {
  return {fontDirStore.pData + uir_FONT_DIRECTORY_OFFSET,
          fontDirStore.size - uir_FONT_DIRECTORY_OFFSET};
}

// Looks up each descriptor in the directories in turn, and the first directory that has the font
// wins. Answers false as soon as one font is found nowhere, leaving pFonts partly filled;
// uir_BindFonts therefore passes a local array and takes it over only on success. Entries beyond
// the store's fonts keep a null pData, on which UIR_GetFont asserts.
bool uir_FindFonts(const uir_STORE& resourceStore, const TXT_FONT_DIRECTORY* pDirectories,
                   std::uint8_t nrDirectories, std::array<TXT_FONT, MAX_NR_OF_FONTS>* pFonts) {
  IDB_ASSERT(pFonts != NULL);
  pFonts->fill(TXT_FONT{});
  const std::uint8_t nrFonts = resourceStore.pData[uir_NR_FONTS_OFFSET];
  const std::uint16_t table = uir_Get16(resourceStore.pData + uir_FONT_TABLE_POINTER_OFFSET);
  for (std::uint8_t i = 0; i < nrFonts && i < MAX_NR_OF_FONTS; ++i) {
    const std::uint8_t* pDescriptor =
        resourceStore.pData + table + std::uint32_t{i} * uir_FONT_DESCRIPTOR_SIZE;
    TXT_FONT font{};
    for (std::uint8_t d = 0; d < nrDirectories && font.pData == nullptr; ++d) {
      std::int32_t status = 1;
      const TXT_FONT found = TXT_FindFont(&pDirectories[d], pDescriptor[0], pDescriptor[1],
                                          pDescriptor[2], pDescriptor[3], &status);
      // Status starts at 1, so a font is taken only when the search has reported 0.
      if (status == 0) font = found;
    }
    if (font.pData == nullptr) return false;
    (*pFonts)[i] = font;
  }
  // Font 0 is required, as uir_BindFonts makes it the default font. With nrFonts 0 the loop does
  // not run and the answer is false.
  return (*pFonts)[0].pData != nullptr;
}

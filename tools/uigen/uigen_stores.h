// uigen_stores.h - the UI stores and the list of the flash folder.
//
// Every store file is the 16-byte store header (version 0, no compression)
// and then the store's data, which begins with the UI header: the platform
// (16 bits) at offset 0 and the store type at offset 16; what a store holds
// begins at offset 36. All multi-byte fields are little-endian.
#pragma once

#include <string>
#include <vector>

#include "uigen_bitmap.h"

namespace uigen {

inline constexpr std::uint16_t kPlatform = 4;
inline constexpr std::uint8_t kConfigurationStoreType = 0;
inline constexpr std::uint8_t kFontDirectoryStoreType = 1;
inline constexpr std::uint8_t kResourceStoreType = 2;
inline constexpr std::uint32_t kUiHeaderSize = 36;
inline constexpr std::uint32_t kStoreHeaderSize = 16;
// The flash file system: its size, its header and one entry per file.
inline constexpr std::uint32_t kFlashSize = 133120;
inline constexpr std::uint32_t kFlashHeaderSize = 24;
inline constexpr std::uint32_t kFlashEntrySize = 40;
// A host file keeps only the low 16 bits of its length.
inline constexpr std::uint32_t kMaxStoreFileSize = 65535;

struct StoreFile {
  std::string name;  // 8.3
  Bytes bytes;       // the whole file
};

// A store file of the type with `content` at offset 36 of its data.
StoreFile MakeUiStore(const std::string& name, std::uint8_t storeType, const Bytes& content);

// Checks the sizes and writes the stores and "files.dir" (in the given
// order) into the folder.
void WriteFlashFolder(const std::string& folder, const std::vector<StoreFile>& stores);

}  // namespace uigen

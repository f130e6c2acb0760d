// ios_fs_local.h - the byte layout of a file-system block and the helpers
// that the file-system files share.
//
// A block holds its records byte by byte, little-endian, at any alignment
// (an entry follows the data of the one before it), so every field is read
// and written through the accessors below, never through a C++ struct.
//
// Header (IOS_FS_HEADER_SIZE, 24 bytes):
//    0  name, 8 characters, blank-padded
//    8  type bits (IOS_RAM, IOS_FLASH, IOS_STATIC)
//    9  attribute bits (bit 0 read-only)
//   10  2 bytes reserved
//   12  size of the block, header included (32 bits)
//   16  offset of the first entry in the block, 0 for none (32 bits)
//   20  4 bytes reserved
// Entry (IOS_FILE_ENTRY_SIZE, 40 bytes), directly followed by the data:
//    0  name, 8 characters, upper case, blank-padded
//    8  extension, 3 characters, upper case, blank-padded
//   11  flags: 0x80 in use, 0x40 deleted, bits 0 to 5 attributes
//   12  time stamp: seconds (32 bits), 16 milliseconds (16 bits),
//       18 negative flag (8 bits), 19 reserved
//   20  size of the data (32 bits), fixed at creation
//   24  offset of the data in the block (entry + 40) (32 bits)
//   28  offset of the next entry, 0 for none (32 bits)
//   32  8 bytes reserved
// Offsets take the place of the addresses: a block can lie anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "ios_fs.h"
#include "lib_time.h"

namespace ios_layout {
inline constexpr std::uint32_t kFsName = 0;
inline constexpr std::uint32_t kFsType = 8;
inline constexpr std::uint32_t kFsAttributes = 9;
inline constexpr std::uint32_t kFsSize = 12;
inline constexpr std::uint32_t kFsFirstEntry = 16;

inline constexpr std::uint32_t kEntryName = 0;
inline constexpr std::uint32_t kEntryExtension = 8;
inline constexpr std::uint32_t kEntryFlags = 11;
inline constexpr std::uint32_t kEntrySeconds = 12;
inline constexpr std::uint32_t kEntryMilliseconds = 16;
inline constexpr std::uint32_t kEntryNegative = 18;
inline constexpr std::uint32_t kEntrySize = 20;
inline constexpr std::uint32_t kEntryData = 24;
inline constexpr std::uint32_t kEntryNext = 28;
}  // namespace ios_layout
static_assert(ios_layout::kFsFirstEntry + 4 <= IOS_FS_HEADER_SIZE);
static_assert(ios_layout::kEntryNext + 4 <= IOS_FILE_ENTRY_SIZE);

inline constexpr std::uint8_t ios_ENTRY_IN_USE = 0x80;
inline constexpr std::uint8_t ios_ENTRY_DELETED = 0x40;

inline constexpr std::size_t ios_NAME_CHARS = 8;
inline constexpr std::size_t ios_EXTENSION_CHARS = 3;

// An 8.3 name as the directory holds it: name and extension, upper case,
// blank-padded.
struct ios_FileName {
  std::array<char, ios_NAME_CHARS + ios_EXTENSION_CHARS> chars;
  friend bool operator==(const ios_FileName&, const ios_FileName&) = default;
};

// Little-endian fields.
std::uint16_t ios_Get16(const std::uint8_t* p);
std::uint32_t ios_Get32(const std::uint8_t* p);
void ios_Put16(std::uint8_t* p, std::uint16_t value);
void ios_Put32(std::uint8_t* p, std::uint32_t value);

// Names (ios_fs_names.cpp).
// Converts a caller's name; false when it is no 8.3 name (see ios_fs.h).
bool ios_ParseFileName(const char* pFileName, ios_FileName* pName);
// "NAME.EXT", blanks dropped, no dot without an extension.
void ios_FormatFileName(const ios_FileName& name, char* pBuffer);
// A name read from outside (a line of "files.dir") that may name a host
// file in the folder: not empty, no separator, not "." or "..", no control
// character, and an 8.3 name.
bool ios_IsHostFileName(const char* pFileName);

// File-system blocks (ios_fs.cpp).
// The block of a file-system handle, with the handle checks every operation
// makes (and "pFileSystem->type & IOS_STATIC" when `walks`).
std::uint8_t* ios_FileSystemBlock(IOS_HANDLE hDevice, bool walks);
std::uint8_t* ios_EntryAddress(std::uint8_t* pBlock, std::uint32_t offset);
// First / next entry in the block, deleted ones included; null at the end.
std::uint8_t* ios_FirstEntry(std::uint8_t* pBlock);
std::uint8_t* ios_NextEntry(std::uint8_t* pBlock, const std::uint8_t* pEntry);
ios_FileName ios_EntryName(const std::uint8_t* pEntry);
bool ios_IsDeleted(const std::uint8_t* pEntry);
void ios_SetEntryTime(std::uint8_t* pEntry, LIB_TIME time);
std::uint8_t* ios_EntryData(std::uint8_t* pBlock, const std::uint8_t* pEntry);
bool ios_IsLoading();
void ios_SetLoading(bool loading);

// The host mirror (ios_fs_host.cpp).
// Takes the data root, the folder that holds every file system's folder.
void ios_HostInit();
// The host folder of a file system: the data root and its name without
// blanks.
std::filesystem::path ios_HostFolder(const std::uint8_t* pBlock);
void ios_HostWriteFile(std::uint8_t* pBlock, const std::uint8_t* pEntry);
void ios_HostDeleteFile(const std::uint8_t* pBlock, const std::uint8_t* pEntry);
void ios_HostWriteList(std::uint8_t* pBlock);
// Loads the files listed in "files.dir" of the file system's folder.
void ios_HostLoad(IOS_HANDLE hDevice);

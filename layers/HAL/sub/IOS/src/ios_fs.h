// ios_fs.h - the firmware's file systems and their host mirror.
//
// A file system is a memory block: a 24-byte header, then its directory
// entries in creation order, each of 40 bytes and directly followed by its
// file's data. Entries are never removed or moved: deleting marks an entry,
// and only a new file of exactly the same size reuses its place. The one
// file system is "FLASH" (IOS_H_FLASH, handle 11), loaded at start-up from
// the folder FLASH under the data root, which holds one host file per
// firmware file and their list "files.dir" (one name per line, CR LF).
// "FLASH" is static and read-only: at run time its files can only be
// opened for reading, and its host folder is never written.
//
// Names are 8.3 names: up to 12 characters are read, the part before the
// first "." becomes the name (8 characters), what follows (or what passes
// the 8th character) the extension (3), both upper-cased and blank-padded,
// so names compare without regard to case. A name with a path separator, a
// drive colon, a blank, a control character or another character that an
// 8.3 name cannot hold, or with an empty name part ("..", ".x"), names no
// file: it is never found and never created, so no firmware name reaches a
// host file outside its file system's folder.
//
// Refusals set the last status of the file system or file handle
// (IOS_GetLastStatus) and return 0 (handles) or 1 (operation results);
// wrong handles, null names and pointers and file-system type conditions
// are assertions. No locks: callers are application tasks, which hold
// "ISM_Sema" while they work, the test tool's task or the start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ios.h"
#include "lib_time.h"

// A directory entry inside a file system's block. Its fields are read and
// written through the operations below only.
struct IOS_FILE_ENTRY;

// File-system type bits.
inline constexpr std::uint8_t IOS_RAM = 1;  // files may be created at run time
inline constexpr std::uint8_t IOS_FLASH = 2;
inline constexpr std::uint8_t IOS_STATIC = 4;  // a fixed memory block

// Attribute bits (of a file system, an entry and an open).
inline constexpr std::uint8_t IOS_READ_WRITE = 0;
inline constexpr std::uint8_t IOS_READ_ONLY = 1;
inline constexpr std::uint8_t RW_MASK = 1;
inline constexpr std::uint8_t IOS_ATTRIBUTE_MASK = 0x3F;

// Seek modes.
inline constexpr std::uint8_t IOS_SEEK_SET = 0;
inline constexpr std::uint8_t IOS_SEEK_CUR = 1;
inline constexpr std::uint8_t IOS_SEEK_END = 2;  // backwards from the end

inline constexpr std::uint32_t IOS_FS_HEADER_SIZE = 24;
inline constexpr std::uint32_t IOS_FILE_ENTRY_SIZE = 40;
// Name, dot, extension and terminator.
inline constexpr std::size_t IOS_FILE_NAME_SIZE = 13;
inline constexpr std::size_t IOS_FS_NAME_SIZE = 9;
// Host files of more than this many bytes are not loaded.
inline constexpr std::uint32_t IOS_MAX_HOST_FILE_SIZE = 65535;

// Creates the file with `size` bytes and opens it; returns its handle or 0
// (status 6 no free handle, 4 open, 1 exists, 7 no room, 3 no 8.3 name).
// Only a file system with IOS_RAM allows it (start-up loading aside);
// `attributes` must have the read-only bit clear.
IOS_HANDLE IOS_Create(IOS_HANDLE hDevice, const char* pFileName, std::uint32_t size,
                      std::uint8_t attributes);
// Deletes the file; 0 done, 1 refused (status 4 open, 5 not found, 12 file
// or file system read-only).
std::uint8_t IOS_Destroy(IOS_HANDLE hDevice, const char* pFileName);
// Opens an existing file; bit 0 of `attributes` set opens it read-only.
// Returns a handle or 0 (status 6 no free handle, 5 not found, 4 already
// open, 12 read-write open of a read-only file or file system).
IOS_HANDLE IOS_Open(IOS_HANDLE hDevice, const char* pFileName, std::uint8_t attributes);
void IOS_Close(IOS_HANDLE hFile);
// True for a whole NAME.EXT name: 1 to 8 characters, optionally "." and
// 1 to 3 more, each one an 8.3 name holds (no separator, wildcard or
// blank). Test scripts' names are checked with it, so that none is cut
// short or reaches outside the file system.
bool IOS_IsPlainFileName(const char* pName);
// Moves the position: IOS_SEEK_SET from the start, IOS_SEEK_CUR from the
// position, IOS_SEEK_END backwards from the end. 0 done; 1 with status 8
// and the position unchanged when it would leave the file.
std::uint8_t IOS_Seek(IOS_HANDLE hFile, std::uint32_t offset, std::uint8_t seekMode);
std::uint32_t IOS_GetFilePosition(IOS_HANDLE hFile);

// The first / next entry that is not deleted; null at the end.
IOS_FILE_ENTRY* IOS_GetFirstFileEntry(IOS_HANDLE hDevice);
IOS_FILE_ENTRY* IOS_GetNextFileEntry(IOS_HANDLE hDevice, const IOS_FILE_ENTRY* pEntry);
// The open file's entry / the address of its data, for direct reading.
IOS_FILE_ENTRY* IOS_GetFileEntry(IOS_HANDLE hFile);
const std::uint8_t* IOS_GetFileDataAddress(IOS_HANDLE hFile);

// Writes "NAME.EXT" (blanks dropped, no dot without an extension) into
// `pBuffer` (IOS_FILE_NAME_SIZE bytes) and returns it.
char* IOS_GetFileName(const IOS_FILE_ENTRY* pEntry, char* pBuffer);
LIB_TIME IOS_GetFileDateTime(const IOS_FILE_ENTRY* pEntry);
std::uint32_t IOS_GetFileSize(const IOS_FILE_ENTRY* pEntry);
std::uint8_t IOS_GetFileAttributes(const IOS_FILE_ENTRY* pEntry);
// Sets the attribute bits 0 to 5; 1 with status 4 while the file is open.
std::uint8_t IOS_SetFileAttributes(IOS_HANDLE hDevice, IOS_FILE_ENTRY* pEntry,
                                   std::uint8_t attributes);

// The first existing file-system handle / the next one after hDevice; 0
// when there is none.
IOS_HANDLE IOS_GetFirstFileSystem();
IOS_HANDLE IOS_GetNextFileSystem(IOS_HANDLE hDevice);
// The name without trailing blanks into `pBuffer` (IOS_FS_NAME_SIZE bytes).
char* IOS_GetFileSystemName(IOS_HANDLE hDevice, char* pBuffer);
std::uint8_t IOS_GetFileSystemType(IOS_HANDLE hDevice);
std::uint8_t IOS_GetFileSystemAttributes(IOS_HANDLE hDevice);
std::uint32_t IOS_GetFileSystemSize(IOS_HANDLE hDevice);
// Size - 24 - 40 per entry - the sizes of the entries not deleted.
std::uint32_t IOS_GetFreeSpace(IOS_HANDLE hDevice);
// The larger of the room behind the last entry's data and the largest
// deleted entry.
std::uint32_t IOS_GetLargestFreeBlock(IOS_HANDLE hDevice);

// Deletes the host copies of every file, empties the directory and
// rewrites "files.dir"; only for a static file system with IOS_RAM.
void IOS_Format(IOS_HANDLE hDevice);

// The host path of `pFileName` in the folder of "FLASH" (created when
// missing), for the parts that write their files with the host's own file
// functions. 0 done; 1 with an empty buffer when the name is not a plain
// file name (empty, ".", "..", a separator or a control character) or the
// path does not fit into `bufferSize` bytes.
std::uint8_t IOS_GetHostFilePath(char* pBuffer, std::size_t bufferSize, const char* pFileName);

// stm.h - named stores: files of the hardware layer's file systems that
// begin with a 16-byte header giving the store layout's version and the
// compression method of the data.
//
// A store handle is the file handle, a storage device a file-system handle.
// Every data position taken or reported is counted from the end of the
// header. The store manager records the compression method and neither
// compresses nor expands data. Stores are used from the application's
// tasks, one at a time under "ISM_Sema", so nothing here locks; the search
// state is shared by all callers and searches are not reentrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ios.h"
#include "ios_fs.h"
#include "lib_time.h"

using STM_HANDLE = IOS_HANDLE;  // INVALID_HANDLE: none

inline constexpr std::uint8_t STM_STORE_VERSION = 0;
inline constexpr std::size_t SIZE_OF_VERSION = 1;
inline constexpr std::size_t SIZE_OF_COMPRESS_METHOD_V0 = 1;
inline constexpr std::size_t STM_RESERVED_SIZE = 12;
// Version, compression method and reserved bytes, padded to a multiple of 4.
inline constexpr std::uint32_t STM_HEADER_SIZE =
    (SIZE_OF_VERSION + SIZE_OF_COMPRESS_METHOD_V0 + STM_RESERVED_SIZE + 3) / 4 * 4;
static_assert(STM_HEADER_SIZE == 16);

// The first 16 bytes of every store file, byte by byte.
struct STM_STORE_HEADER {
  std::uint8_t version;          // offset 0
  std::uint8_t compressMethod;   // offset 1
  std::array<std::uint8_t, STM_HEADER_SIZE - 2> reserved;  // 0
};
static_assert(sizeof(STM_STORE_HEADER) == STM_HEADER_SIZE);

// What STM_QueryStoreProperties tells of a store: an answer in memory, not
// a stored record, so the two addresses stay native pointers (fonts and UI
// configuration are read in place through them).
struct STM_STORE_PROPERTIES {
  std::uint8_t version;
  char name[IOS_FILE_NAME_SIZE];  // NAME.EXT
  LIB_TIME dateTime;
  std::uint32_t size;             // the file's size, header included
  std::uint8_t accessMode;        // the file's attribute bits; bit 0 read-only
  std::uint8_t compressMethod;
  const std::uint8_t* pFile;      // the file's first byte
  const std::uint8_t* pData;      // pFile + 16: the store data
};

struct STM_DEVICE_PROPERTIES {
  std::uint32_t totalStorageCapacity;  // not filled
  std::uint32_t freeSpace;
  std::uint32_t largestBlock;
  std::uint8_t accessMode;             // the file system's attribute byte
};

// Results of the store search.
inline constexpr std::uint8_t STM_STORE_FOUND = 2;
inline constexpr std::uint8_t STM_NO_STORE = 3;
// Expressions have at most this many characters.
inline constexpr std::size_t STM_MAX_EXPRESSION_LENGTH = 15;

// Creates a store of dataSize data bytes (a file of dataSize + 16 bytes
// rounded up to a multiple of 4; accessMode other than 0 marks it with
// attribute 0x80), writes the header and returns it at data position 0.
// INVALID_HANDLE where the file system refuses: one that takes no new files
// (as "FLASH" at run time), or the reason in the file system's last status.
STM_HANDLE STM_CreateStore(IOS_HANDLE hDevice, const char* pName, std::uint8_t accessMode,
                           std::uint8_t compressMethod, std::uint32_t dataSize);
// Opens a store (accessMode 1: read only) at data position 0; INVALID_HANDLE
// where the file system refuses (the reason in its last status) or the file
// is too short to hold a store header.
STM_HANDLE STM_OpenStore(IOS_HANDLE hDevice, const char* pName, std::uint8_t accessMode);
// Closing and destroying a store are the file system's IOS_Close and
// IOS_Destroy.

// Read or write at the current position; return the count.
std::uint16_t STM_ReadData(STM_HANDLE hStore, void* pData, std::uint16_t length);
std::uint16_t STM_WriteData(STM_HANDLE hStore, const void* pData, std::uint16_t length);
// Moves to data position offset in the seek mode of IOS_Seek (the header is
// added in every mode); a seek that leaves the file is an assertion.
void STM_SetupSeek(STM_HANDLE hStore, std::uint8_t seekMode, std::uint16_t offset);
// The data position.
std::uint32_t STM_QuerySeek(STM_HANDLE hStore);

// Describes a store: with a name, the store of that name on hDevice, opened
// read-only for the call; without (pName null), the open store hStore,
// whose data position is left as it was. 0 when filled; 1 when the named
// store does not open (nothing filled).
std::uint8_t STM_QueryStoreProperties(IOS_HANDLE hDevice, const char* pName, STM_HANDLE hStore,
                                      STM_STORE_PROPERTIES* pPropertyStruct);
// Sets the attribute bits of the named store; 0 done, 1 refused (no such
// store, or it is open).
std::uint8_t STM_SetupStoreAccessMode(IOS_HANDLE hDevice, const char* pName,
                                      std::uint8_t accessMode);
// Copies the source store, header included, into the existing destination
// store in pieces of 100 bytes. 0 copied; 1 refused, nothing copied: a store
// that does not open (the destination opens read-write) or a destination
// smaller than the source.
std::uint8_t STM_CopyStore(IOS_HANDLE hDevice1, const char* pNameSrc, IOS_HANDLE hDevice2,
                           const char* pNameDst);

// The first existing file system / the next after *pDevice into *pDevice:
// 0 found, 1 at the end (*pDevice then 0).
std::uint8_t STM_QueryFirstDevice(IOS_HANDLE* pDevice);
std::uint8_t STM_QueryNextDevice(IOS_HANDLE* pDevice);
void STM_QueryDeviceProperties(IOS_HANDLE hDevice, STM_DEVICE_PROPERTIES* pDeviceProperties);

// Name expressions: the expression and a file name are split at their
// first dot; each part of the expression, a trailing star dropped, must
// begin the file name's part, without regard to case. So "*.UIC" finds
// every UIC store, "M*" and "M" every store whose name begins with M, ""
// every store; a star elsewhere is a plain character.
//
// Walks the 0-terminated device list and writes the first matching store
// (device and NAME.EXT, IOS_FILE_NAME_SIZE bytes) found in directory order:
// STM_STORE_FOUND, or STM_NO_STORE (also for an expression of more than 15
// characters). Remembers the expression and where it stopped.
std::uint8_t STM_QueryFirstStore(const IOS_HANDLE* pDeviceHandleList, const char* pExpression,
                                 IOS_HANDLE* pDeviceHandle, char* pStoreName);
// The next matching store after the last one found, on the same device
// *pDeviceHandle only; STM_NO_STORE at its end (or for another device).
std::uint8_t STM_QueryNextStore(IOS_HANDLE* pDeviceHandle, char* pStoreName);

// Adds the sub's test menu "STM" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int STM_RegisterTestMenu();

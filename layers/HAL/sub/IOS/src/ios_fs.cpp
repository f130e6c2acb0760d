// ios_fs.cpp - file systems, their directories and the open files.
//
// Callers run one at a time (application tasks under "ISM_Sema", the test
// tool's task, the start-up) and nothing here waits, so the tables need no
// lock.
#include "ios_fs.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "cti.h"
#include "idb.h"
#include "ios_fs_local.h"
#include "ios_local.h"
#include "sin.h"

namespace {

using namespace ios_layout;

// Table index of the one file system this firmware has; a handle minus IOS_H_FILE_SYSTEM_BASE
// gives the index wherever ios_pFileSystem is used.
constexpr std::uint32_t kFlashIndex = IOS_H_FLASH - IOS_H_FILE_SYSTEM_BASE;
constexpr char kFlashName[] = "FLASH   ";
// 2 | 4 = 6, so IOS_RAM is missing: outside start-up loading, IOS_Create and IOS_Format assert on
// this file system.
constexpr std::uint8_t kFlashType = IOS_FLASH | IOS_STATIC;

// State of one open file. IOS_Create and IOS_Open fill it through ios_TakeHandle, and IOS_Close
// resets it to all zero, which is also the free state.
struct ios_FileHandle {
  bool inUse;
  // Set when a transfer was cut at the end of the data. While it is set, reads and writes move
  // nothing and report IOS_S_END_OF_FILE; IOS_Seek clears it.
  bool endOfFile;
  // Stays within 0 to the entry's size: IOS_Seek refuses anything else and ios_TransferLength cuts
  // transfers. The subtraction there relies on this.
  std::uint32_t position;  // offset from the start of the file's data
  std::uint8_t openAttributes;
  IOS_HANDLE hFileSystem;
  // Points into the file system's block. It stays valid while the file is open because entries are
  // not moved and IOS_Destroy refuses an open file.
  std::uint8_t* pEntry;
};

// A null pointer means that the file system does not exist: ios_FileSystemBlock asserts on it and
// IOS_GetNextFileSystem skips it.
std::array<std::uint8_t*, ios_NR_OF_FILE_SYSTEMS> ios_pFileSystem{};
std::array<ios_FileHandle, ios_NR_OF_FILE_HANDLES> ios_fileHandles{};
// True while start-up copies host files into the block. It lets IOS_Create work without IOS_RAM
// and keeps IOS_Create and IOS_Close from writing the files back to the host.
bool sLoading = false;

std::uint32_t ios_BlockSize(const std::uint8_t* pBlock) { return ios_Get32(pBlock + kFsSize); }
std::uint8_t ios_EntryFlags(const std::uint8_t* pEntry) { return pEntry[kEntryFlags]; }
std::uint32_t ios_EntrySize(const std::uint8_t* pEntry) { return ios_Get32(pEntry + kEntrySize); }
// Links inside a block are offsets from its start. Offset 0 can mean "none" because the header
// lies there, so no entry can.
std::uint32_t ios_EntryOffset(const std::uint8_t* pBlock, const std::uint8_t* pEntry) {
  return static_cast<std::uint32_t>(pEntry - pBlock);
}
bool ios_IsReadOnlyFileSystem(const std::uint8_t* pBlock) {
  return (pBlock[kFsAttributes] & RW_MASK) != 0;
}

// Checks the range only, not whether the file is open. A handle below IOS_H_FILE_BASE turns into a
// huge unsigned number, so one comparison covers both ends.
ios_FileHandle& ios_CheckedHandle(IOS_HANDLE hFile) {
  IDB_ASSERT_MSG(static_cast<std::uint32_t>(hFile - IOS_H_FILE_BASE) < ios_NR_OF_FILE_HANDLES,
                 "((hFile-IOS_H_FILE_BASE) < ios_NR_OF_FILE_HANDLES)");
  return ios_fileHandles[static_cast<std::uint32_t>(hFile - IOS_H_FILE_BASE)];
}

ios_FileHandle& ios_OpenHandle(IOS_HANDLE hFile) {
  ios_FileHandle& handle = ios_CheckedHandle(hFile);
  IDB_ASSERT_MSG(handle.inUse, "ios_fileHandles[hFile-IOS_H_FILE_BASE].inUse");
  return handle;
}

// Asserts that `pEntry` is an entry address inside the block.
std::uint8_t* ios_CheckedEntry(std::uint8_t* pBlock, const IOS_FILE_ENTRY* pEntry) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(pEntry);
  IDB_ASSERT(pEntry != NULL);
  IDB_ASSERT(p >= pBlock + IOS_FS_HEADER_SIZE &&
             p + IOS_FILE_ENTRY_SIZE <= pBlock + ios_BlockSize(pBlock));
  // Rebuilding the address from the block yields a writable pointer without casting away the const
  // of the argument.
  return pBlock + (p - pBlock);
}

IOS_FILE_ENTRY* ios_PublicEntry(std::uint8_t* pEntry) {
  return reinterpret_cast<IOS_FILE_ENTRY*>(pEntry);
}
const std::uint8_t* ios_EntryBytes(const IOS_FILE_ENTRY* pEntry) {
  IDB_ASSERT(pEntry != NULL);
  return reinterpret_cast<const std::uint8_t*>(pEntry);
}

// The entry of that name that is not deleted, or null.
std::uint8_t* ios_FindEntry(std::uint8_t* pBlock, const ios_FileName& name) {
  for (std::uint8_t* p = ios_FirstEntry(pBlock); p != nullptr; p = ios_NextEntry(pBlock, p)) {
    if (!ios_IsDeleted(p) && ios_EntryName(p) == name) return p;
  }
  return nullptr;
}

// Compares entry addresses, so it needs an entry that was already found. It refuses a second open,
// a deletion or a change of attributes while a handle uses the entry.
bool ios_IsOpen(IOS_HANDLE hDevice, const std::uint8_t* pEntry) {
  return std::any_of(ios_fileHandles.begin(), ios_fileHandles.end(), [&](const auto& handle) {
    return handle.inUse && handle.hFileSystem == hDevice && handle.pEntry == pEntry;
  });
}

bool ios_IsNameOpen(IOS_HANDLE hDevice, const ios_FileName& name) {
  return std::any_of(ios_fileHandles.begin(), ios_fileHandles.end(), [&](const auto& handle) {
    // inUse has to be tested first: a free handle holds a null pEntry, which ios_EntryName would
    // read through.
    return handle.inUse && handle.hFileSystem == hDevice && ios_EntryName(handle.pEntry) == name;
  });
}

// Index of a free file handle, or ios_NR_OF_FILE_HANDLES.
std::uint32_t ios_FreeHandle() {
  std::uint32_t index = 0;
  while (index < ios_NR_OF_FILE_HANDLES && ios_fileHandles[index].inUse) ++index;
  return index;
}

// The caller must pass a free index, from ios_FreeHandle, below ios_NR_OF_FILE_HANDLES; nothing is
// checked here. The new handle starts at position 0 with the end-of-file flag clear.
IOS_HANDLE ios_TakeHandle(std::uint32_t index, IOS_HANDLE hDevice, std::uint8_t* pEntry,
                          std::uint8_t attributes) {
  ios_fileHandles[index] = {true, false, 0, attributes, hDevice, pEntry};
  return IOS_H_FILE_BASE + static_cast<IOS_HANDLE>(index);
}

// Finds room for an entry with `size` bytes of data: a deleted entry of
// exactly that size, else a new one behind the last entry's data. Null when
// neither fits; *pIsNew tells which it is.
std::uint8_t* ios_PlaceEntry(std::uint8_t* pBlock, std::uint32_t size, bool* pIsNew) {
  // 64 bits, so that the sum of offset, entry size and a large requested size cannot wrap and pass
  // the room check below.
  const std::uint64_t blockSize = ios_BlockSize(pBlock);
  std::uint8_t* pLast = nullptr;
  for (std::uint8_t* p = ios_FirstEntry(pBlock); p != nullptr; p = ios_NextEntry(pBlock, p)) {
    // The size must match exactly because the next entry directly follows this one's data: a
    // smaller file would leave a gap and a larger one would overwrite the neighbour.
    if (ios_IsDeleted(p) && ios_EntrySize(p) == size) {
      *pIsNew = false;
      return p;
    }
    pLast = p;
  }
  // Example: a first entry at offset 24 has its data at 64; with 100 bytes of data the next entry
  // goes to 164. A second file of 50 bytes then needs a block of at least 164 + 40 + 50 = 254
  // bytes.
  const std::uint64_t offset =
      pLast == nullptr ? IOS_FS_HEADER_SIZE
                       : std::uint64_t{ios_Get32(pLast + kEntryData)} + ios_EntrySize(pLast);
  if (offset + IOS_FILE_ENTRY_SIZE + size > blockSize) return nullptr;
  *pIsNew = true;
  return pBlock + offset;
}

// Writes the directory entry at the place ios_PlaceEntry chose and, if it is new, links it at the
// end of the chain. The file's data bytes are not touched.
void ios_FillEntry(std::uint8_t* pBlock, std::uint8_t* pEntry, const ios_FileName& name,
                   std::uint32_t size, bool isNew) {
  std::memcpy(pEntry + kEntryName, name.chars.data(), name.chars.size());
  // Overwrites the whole flag byte, which also removes the deleted mark and the old attributes of
  // a reused entry.
  pEntry[kEntryFlags] = ios_ENTRY_IN_USE;
  LIB_TIME now{};
  CTI_GetTime(&now);
  ios_SetEntryTime(pEntry, now);
  ios_Put32(pEntry + kEntrySize, size);
  ios_Put32(pEntry + kEntryData, ios_EntryOffset(pBlock, pEntry) + IOS_FILE_ENTRY_SIZE);
  if (!isNew) return;  // a reused entry keeps its place in the chain
  // The new entry must end the chain before it is linked, otherwise a walk would follow whatever
  // bytes lay there before.
  ios_Put32(pEntry + kEntryNext, 0);
  std::uint8_t* pLast = ios_FirstEntry(pBlock);
  if (pLast == nullptr) {
    ios_Put32(pBlock + kFsFirstEntry, ios_EntryOffset(pBlock, pEntry));
    return;
  }
  while (ios_NextEntry(pBlock, pLast) != nullptr) pLast = ios_NextEntry(pBlock, pLast);
  ios_Put32(pLast + kEntryNext, ios_EntryOffset(pBlock, pEntry));
}

// Bytes a read or write of `nrBytes` may move; sets the end-of-file flag
// when it is cut.
std::uint32_t ios_TransferLength(ios_FileHandle& handle, std::uint32_t nrBytes) {
  // Example: with size 10 and position 8, a request for 4 bytes is cut to 2 and sets the flag. A
  // request for exactly 2 is not cut and leaves the flag clear; the next one then moves 0 bytes
  // and sets it, and only the call after that reports IOS_S_END_OF_FILE.
  const std::uint32_t size = ios_EntrySize(handle.pEntry);
  if (std::uint64_t{handle.position} + nrBytes > size) {
    handle.endOfFile = true;
    return size - handle.position;
  }
  return nrBytes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the other files of the sub

std::uint8_t* ios_FileSystemBlock(IOS_HANDLE hDevice, bool walks) {
  // Turns a handle into its block and asserts that the file system exists. Callers that follow the
  // directory chain or change entries pass `walks` as true, which also demands IOS_STATIC, since
  // the offsets only make sense in a fixed memory block.
  const auto index = static_cast<std::uint32_t>(hDevice - IOS_H_FILE_SYSTEM_BASE);
  IDB_ASSERT_MSG(index < ios_NR_OF_FILE_SYSTEMS,
                 "hDevice-IOS_H_FILE_SYSTEM_BASE < ios_NR_OF_FILE_SYSTEMS");
  std::uint8_t* pFileSystem = ios_pFileSystem[index];
  IDB_ASSERT(pFileSystem != NULL);
  if (walks)
    IDB_ASSERT_MSG((pFileSystem[kFsType] & IOS_STATIC) != 0, "pFileSystem->type & IOS_STATIC");
  return pFileSystem;
}

std::uint8_t* ios_EntryAddress(std::uint8_t* pBlock, std::uint32_t offset) {
  return offset == 0 ? nullptr : pBlock + offset;
}

std::uint8_t* ios_FirstEntry(std::uint8_t* pBlock) {
  return ios_EntryAddress(pBlock, ios_Get32(pBlock + kFsFirstEntry));
}

std::uint8_t* ios_NextEntry(std::uint8_t* pBlock, const std::uint8_t* pEntry) {
  return ios_EntryAddress(pBlock, ios_Get32(pEntry + kEntryNext));
}

ios_FileName ios_EntryName(const std::uint8_t* pEntry) {
  ios_FileName name{};
  std::memcpy(name.chars.data(), pEntry + kEntryName, name.chars.size());
  return name;
}

// The deleted mark shares the flag byte with the attributes. A deleted entry stays in the chain,
// so every walk that wants live files has to test for it.
bool ios_IsDeleted(const std::uint8_t* pEntry) {
  return (ios_EntryFlags(pEntry) & ios_ENTRY_DELETED) != 0;
}

void ios_SetEntryTime(std::uint8_t* pEntry, LIB_TIME time) {
  ios_Put32(pEntry + kEntrySeconds, time.seconds);
  ios_Put16(pEntry + kEntryMilliseconds, time.milliseconds);
  pEntry[kEntryNegative] = time.negative;
}

std::uint8_t* ios_EntryData(std::uint8_t* pBlock, const std::uint8_t* pEntry) {
  return pBlock + ios_Get32(pEntry + kEntryData);
}

bool ios_IsLoading() { return sLoading; }

void ios_SetLoading(bool loading) { sLoading = loading; }

bool ios_IsFileHandle(IOS_HANDLE handle) {
  return static_cast<std::uint32_t>(handle - IOS_H_FILE_BASE) < ios_NR_OF_FILE_HANDLES;
}

// Puts the tables into the state "no file system, no open file". It must run before ios_FsStartup,
// because it would drop the block registered there.
void ios_FsInit() {
  ios_pFileSystem.fill(nullptr);
  ios_fileHandles.fill(ios_FileHandle{});
  ios_HostInit();
  sLoading = false;
}

// Builds an empty "FLASH" in the parameter area and then has it filled from the host. Only the
// header is cleared; with the first-entry offset at 0, the bytes behind it are unreachable until
// an entry is placed there.
void ios_FsStartup() {
  auto* pBlock = static_cast<std::uint8_t*>(SIN_GetParameterArea(SIN_FS_AREA_START));
  const auto size = static_cast<std::uint32_t>(SIN_GetParameter(SIN_FS_AREA_SIZE));
  IDB_ASSERT(pBlock != NULL && size >= IOS_FS_HEADER_SIZE);
  std::memset(pBlock, 0, IOS_FS_HEADER_SIZE);
  std::memcpy(pBlock + kFsName, kFlashName, ios_NAME_CHARS);
  pBlock[kFsType] = kFlashType;
  pBlock[kFsAttributes] = IOS_READ_ONLY;
  ios_Put32(pBlock + kFsSize, size);
  ios_Put32(pBlock + kFsFirstEntry, 0);
  // The block is registered only when its header is complete, and before the load, because
  // ios_FileSystemBlock asserts on an unregistered handle.
  ios_pFileSystem[kFlashIndex] = pBlock;
  ios_HostLoad(IOS_H_FLASH);
}

// Copies from the block at the current position and advances it. A short count means that the end
// was reached; that call still sets IOS_S_NO_ERROR, and the following one reports the end.
std::uint16_t ios_FileRead(IOS_HANDLE hFile, void* pData, std::uint16_t nrBytes) {
  ios_FileHandle& handle = ios_OpenHandle(hFile);
  IDB_ASSERT(pData != NULL);
  if (handle.endOfFile) {
    ios_SetStatus(hFile, IOS_S_END_OF_FILE);
    return 0;
  }
  const std::uint32_t length = ios_TransferLength(handle, nrBytes);
  std::uint8_t* pBlock = ios_FileSystemBlock(handle.hFileSystem, false);
  std::memcpy(pData, ios_EntryData(pBlock, handle.pEntry) + handle.position, length);
  handle.position += length;
  ios_SetStatus(hFile, IOS_S_NO_ERROR);
  // The cast loses nothing, since the length is at most `nrBytes`, which has 16 bits.
  return static_cast<std::uint16_t>(length);
}

// Overwrites data in the memory block only; the host copy follows when IOS_Close runs. A file
// never grows: its size is fixed by IOS_Create, and a write past it is cut like a read.
std::uint16_t ios_FileWrite(IOS_HANDLE hFile, const void* pData, std::uint16_t nrBytes) {
  ios_FileHandle& handle = ios_OpenHandle(hFile);
  IDB_ASSERT(pData != NULL);
  // Either the entry or the open can forbid writing. The file system's own attribute is not tested
  // here because IOS_Open already refuses a read-write open there, while the handles IOS_Create
  // returns during loading must be writable.
  if ((ios_EntryFlags(handle.pEntry) & IOS_READ_ONLY) != 0 ||
      (handle.openAttributes & RW_MASK) != 0) {
    ios_SetStatus(hFile, IOS_S_WRITE_ERROR);
    return 0;
  }
  if (handle.endOfFile) {
    ios_SetStatus(hFile, IOS_S_END_OF_FILE);
    return 0;
  }
  const std::uint32_t length = ios_TransferLength(handle, nrBytes);
  std::uint8_t* pBlock = ios_FileSystemBlock(handle.hFileSystem, false);
  std::memcpy(ios_EntryData(pBlock, handle.pEntry) + handle.position, pData, length);
  handle.position += length;
  ios_SetStatus(hFile, IOS_S_NO_ERROR);
  return static_cast<std::uint16_t>(length);
}

// ---------------------------------------------------------------------------
// Files

IOS_HANDLE IOS_Create(IOS_HANDLE hDevice, const char* pFileName, std::uint32_t size,
                      std::uint8_t attributes) {
  // All checks that can refuse come before the directory is changed, so a refused call leaves the
  // block as it was. The first failing check decides the status: name, free handle, open file,
  // existing file, room.
  std::uint8_t* pFileSystem = ios_FileSystemBlock(hDevice, true);
  IDB_ASSERT(pFileName != NULL);
  if (!sLoading)
    IDB_ASSERT_MSG((pFileSystem[kFsType] & IOS_RAM) != 0, "pFileSystem->type & IOS_RAM");
  IDB_ASSERT((attributes & RW_MASK) == IOS_READ_WRITE);

  ios_FileName name{};
  if (!ios_ParseFileName(pFileName, &name)) {
    ios_SetStatus(hDevice, IOS_S_FILE_CREATION_ERROR);
    return IOS_H_INVALID;
  }
  const std::uint32_t index = ios_FreeHandle();
  if (index == ios_NR_OF_FILE_HANDLES) {
    ios_SetStatus(hDevice, IOS_S_TOO_MANY_FILES_OPEN);
    return IOS_H_INVALID;
  }
  if (ios_IsNameOpen(hDevice, name)) {
    ios_SetStatus(hDevice, IOS_S_FILE_OPEN_ERROR);
    return IOS_H_INVALID;
  }
  if (ios_FindEntry(pFileSystem, name) != nullptr) {
    ios_SetStatus(hDevice, IOS_S_FILE_EXIST);
    return IOS_H_INVALID;
  }
  bool isNew = false;
  std::uint8_t* pEntry = ios_PlaceEntry(pFileSystem, size, &isNew);
  if (pEntry == nullptr) {
    ios_SetStatus(hDevice, IOS_S_DISK_FULL);
    return IOS_H_INVALID;
  }
  ios_FillEntry(pFileSystem, pEntry, name, size, isNew);
  const IOS_HANDLE hFile = ios_TakeHandle(index, hDevice, pEntry, attributes);
  // During loading the host is the source of the data, so nothing is written back to it.
  if (!sLoading) {
    ios_HostWriteFile(pFileSystem, pEntry);
    ios_HostWriteList(pFileSystem);
  }
  ios_SetStatus(hDevice, IOS_S_NO_ERROR);
  return hFile;
}

std::uint8_t IOS_Destroy(IOS_HANDLE hDevice, const char* pFileName) {
  std::uint8_t* pFileSystem = ios_FileSystemBlock(hDevice, true);
  IDB_ASSERT(pFileName != NULL);
  ios_FileName name{};
  std::uint8_t* pEntry = nullptr;
  // A name that cannot be parsed leaves pEntry null and is reported like a missing file.
  if (ios_ParseFileName(pFileName, &name)) pEntry = ios_FindEntry(pFileSystem, name);
  if (pEntry == nullptr) {
    ios_SetStatus(hDevice, IOS_S_FILE_NOT_FOUND);
    return 1;
  }
  if (ios_IsOpen(hDevice, pEntry)) {
    ios_SetStatus(hDevice, IOS_S_FILE_OPEN_ERROR);
    return 1;
  }
  if ((ios_EntryFlags(pEntry) & IOS_READ_ONLY) != 0 || ios_IsReadOnlyFileSystem(pFileSystem)) {
    ios_SetStatus(hDevice, IOS_S_FILE_IS_READ_ONLY);
    return 1;
  }
  // Only the mark is set. Size, data offset and chain link stay, so walks still pass through the
  // entry and ios_PlaceEntry can reuse it for a file of the same size.
  pEntry[kEntryFlags] = static_cast<std::uint8_t>(pEntry[kEntryFlags] | ios_ENTRY_DELETED);
  ios_HostDeleteFile(pFileSystem, pEntry);
  // The list is rewritten after the entry was marked, so the directory it is made from already
  // shows the file as deleted.
  ios_HostWriteList(pFileSystem);
  ios_SetStatus(hDevice, IOS_S_NO_ERROR);
  return 0;
}

// Looks up the entry and ties a free handle to it. One entry can have only one open handle at a
// time, even for reading.
IOS_HANDLE IOS_Open(IOS_HANDLE hDevice, const char* pFileName, std::uint8_t attributes) {
  std::uint8_t* pFileSystem = ios_FileSystemBlock(hDevice, true);
  IDB_ASSERT(pFileName != NULL);
  const std::uint32_t index = ios_FreeHandle();
  if (index == ios_NR_OF_FILE_HANDLES) {
    ios_SetStatus(hDevice, IOS_S_TOO_MANY_FILES_OPEN);
    return IOS_H_INVALID;
  }
  ios_FileName name{};
  std::uint8_t* pEntry = nullptr;
  if (ios_ParseFileName(pFileName, &name)) pEntry = ios_FindEntry(pFileSystem, name);
  if (pEntry == nullptr) {
    ios_SetStatus(hDevice, IOS_S_FILE_NOT_FOUND);
    return IOS_H_INVALID;
  }
  if (ios_IsOpen(hDevice, pEntry)) {
    ios_SetStatus(hDevice, IOS_S_FILE_OPEN_ERROR);
    return IOS_H_INVALID;
  }
  // Only a read-write open is checked against the read-only bits of the entry and the file system;
  // a read-only open passes on both.
  const bool readWrite = (attributes & RW_MASK) == IOS_READ_WRITE;
  if (readWrite &&
      ((ios_EntryFlags(pEntry) & IOS_READ_ONLY) != 0 || ios_IsReadOnlyFileSystem(pFileSystem))) {
    ios_SetStatus(hDevice, IOS_S_FILE_IS_READ_ONLY);
    return IOS_H_INVALID;
  }
  ios_SetStatus(hDevice, IOS_S_NO_ERROR);
  return ios_TakeHandle(index, hDevice, pEntry, attributes);
}

void IOS_Close(IOS_HANDLE hFile) {
  // Uses the range check alone, so closing a handle that is already closed is no assertion; it
  // just resets the free slot again.
  ios_FileHandle& handle = ios_CheckedHandle(hFile);
  // Only a file that could have been written gets a new time and a host copy. This must happen
  // before the handle is reset, as it needs the handle's entry and file system.
  if (handle.inUse && (handle.openAttributes & RW_MASK) == IOS_READ_WRITE && !sLoading) {
    std::uint8_t* pBlock = ios_FileSystemBlock(handle.hFileSystem, false);
    LIB_TIME now{};
    CTI_GetTime(&now);
    ios_SetEntryTime(handle.pEntry, now);
    ios_HostWriteFile(pBlock, handle.pEntry);
  }
  handle = ios_FileHandle{};
  ios_SetStatus(hFile, IOS_S_NO_ERROR);
}

std::uint8_t IOS_Seek(IOS_HANDLE hFile, std::uint32_t offset, std::uint8_t seekMode) {
  ios_FileHandle& handle = ios_OpenHandle(hFile);
  // Cleared before the new position is checked, so even a refused seek ends the end-of-file state;
  // the position itself stays.
  handle.endOfFile = false;
  // Signed 64-bit arithmetic keeps positions before the start negative and sums beyond 32 bits
  // intact, so the range check below sees the true value.
  const std::int64_t size = ios_EntrySize(handle.pEntry);
  std::int64_t position = 0;
  if (seekMode == IOS_SEEK_SET) {
    position = offset;
  } else if (seekMode == IOS_SEEK_CUR) {
    // The offset is unsigned, so this mode only moves forward; going back takes IOS_SEEK_SET or
    // IOS_SEEK_END.
    position = std::int64_t{handle.position} + offset;
  } else if (seekMode == IOS_SEEK_END) {
    // Example: size 10 and offset 3 give position 7; offset 0 gives 10, the end itself, which is
    // allowed; offset 11 gives -1 and is refused.
    position = size - offset;
  } else {
    IDB_FATAL("seekMode == IOS_SEEK_SET");
  }
  // A position before the start would read and write outside the file as
  // surely as one past its end.
  if (position < 0 || position > size) {
    ios_SetStatus(hFile, IOS_S_SEEK_ERROR);
    return 1;
  }
  handle.position = static_cast<std::uint32_t>(position);
  ios_SetStatus(hFile, IOS_S_NO_ERROR);
  return 0;
}

std::uint32_t IOS_GetFilePosition(IOS_HANDLE hFile) { return ios_OpenHandle(hFile).position; }

IOS_FILE_ENTRY* IOS_GetFileEntry(IOS_HANDLE hFile) {
  return ios_PublicEntry(ios_OpenHandle(hFile).pEntry);
}

// The address is that of the first data byte, whatever the current position, and it points into
// the block itself, not to a copy.
const std::uint8_t* IOS_GetFileDataAddress(IOS_HANDLE hFile) {
  const ios_FileHandle& handle = ios_OpenHandle(hFile);
  return ios_EntryData(ios_FileSystemBlock(handle.hFileSystem, false), handle.pEntry);
}

// ---------------------------------------------------------------------------
// Directory

IOS_FILE_ENTRY* IOS_GetFirstFileEntry(IOS_HANDLE hDevice) {
  std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, true);
  // The chain may begin with deleted entries, so the first live one has to be searched for.
  std::uint8_t* p = ios_FirstEntry(pBlock);
  while (p != nullptr && ios_IsDeleted(p)) p = ios_NextEntry(pBlock, p);
  return ios_PublicEntry(p);
}

IOS_FILE_ENTRY* IOS_GetNextFileEntry(IOS_HANDLE hDevice, const IOS_FILE_ENTRY* pEntry) {
  std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, true);
  // A deleted entry keeps its link, so a caller may destroy the file it has just visited and
  // continue the walk from the same entry.
  std::uint8_t* p = ios_NextEntry(pBlock, ios_CheckedEntry(pBlock, pEntry));
  while (p != nullptr && ios_IsDeleted(p)) p = ios_NextEntry(pBlock, p);
  return ios_PublicEntry(p);
}

char* IOS_GetFileName(const IOS_FILE_ENTRY* pEntry, char* pBuffer) {
  IDB_ASSERT(pBuffer != NULL);
  ios_FormatFileName(ios_EntryName(ios_EntryBytes(pEntry)), pBuffer);
  return pBuffer;
}

LIB_TIME IOS_GetFileDateTime(const IOS_FILE_ENTRY* pEntry) {
  const std::uint8_t* p = ios_EntryBytes(pEntry);
  return LIB_TIME{ios_Get32(p + kEntrySeconds), ios_Get16(p + kEntryMilliseconds),
                  p[kEntryNegative]};
}

std::uint32_t IOS_GetFileSize(const IOS_FILE_ENTRY* pEntry) {
  return ios_EntrySize(ios_EntryBytes(pEntry));
}

std::uint8_t IOS_GetFileAttributes(const IOS_FILE_ENTRY* pEntry) {
  // Masks out the two upper bits of the flag byte, which hold the entry's state and are no
  // attributes.
  return ios_EntryFlags(ios_EntryBytes(pEntry)) & IOS_ATTRIBUTE_MASK;
}

std::uint8_t IOS_SetFileAttributes(IOS_HANDLE hDevice, IOS_FILE_ENTRY* pEntry,
                                   std::uint8_t attributes) {
  std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, true);
  std::uint8_t* p = ios_CheckedEntry(pBlock, pEntry);
  if (ios_IsOpen(hDevice, p)) {
    ios_SetStatus(hDevice, IOS_S_FILE_OPEN_ERROR);
    return 1;
  }
  // Keeps bits 6 and 7 and replaces bits 0 to 5. Example: flags 0x40 with attributes 0xFF become
  // 0x7F, so a caller cannot alter the state bits.
  p[kEntryFlags] = static_cast<std::uint8_t>((p[kEntryFlags] & ~IOS_ATTRIBUTE_MASK) |
                                             (attributes & IOS_ATTRIBUTE_MASK));
  ios_SetStatus(hDevice, IOS_S_NO_ERROR);
  return 0;
}

void IOS_Format(IOS_HANDLE hDevice) {
  std::uint8_t* pFileSystem = ios_FileSystemBlock(hDevice, true);
  IDB_ASSERT_MSG((pFileSystem[kFsType] & IOS_RAM) != 0, "pFileSystem->type & IOS_RAM");
  for (std::uint8_t* p = ios_FirstEntry(pFileSystem); p != nullptr;
       p = ios_NextEntry(pFileSystem, p)) {
    // The host files go first because the walk needs the chain that is cut below. Deleted entries
    // are skipped; IOS_Destroy already handled their host files.
    if (!ios_IsDeleted(p)) ios_HostDeleteFile(pFileSystem, p);
  }
  // Dropping the first link empties the directory at once; the next file is placed right behind
  // the header again.
  ios_Put32(pFileSystem + kFsFirstEntry, 0);
  ios_HostWriteList(pFileSystem);
}

// ---------------------------------------------------------------------------
// File systems

IOS_HANDLE IOS_GetFirstFileSystem() { return IOS_GetNextFileSystem(IOS_H_FILE_SYSTEM_BASE - 1); }

// The lower bound lets any handle below the range, such as the base - 1 passed by
// IOS_GetFirstFileSystem, start the search at the first table slot without a negative index.
IOS_HANDLE IOS_GetNextFileSystem(IOS_HANDLE hDevice) {
  for (IOS_HANDLE h = std::max(hDevice + 1, IOS_H_FILE_SYSTEM_BASE);
       h < IOS_H_FILE_SYSTEM_BASE + static_cast<IOS_HANDLE>(ios_NR_OF_FILE_SYSTEMS); ++h) {
    if (ios_pFileSystem[static_cast<std::uint32_t>(h - IOS_H_FILE_SYSTEM_BASE)] != nullptr) {
      return h;
    }
  }
  return IOS_H_INVALID;
}

char* IOS_GetFileSystemName(IOS_HANDLE hDevice, char* pBuffer) {
  const std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, false);
  IDB_ASSERT(pBuffer != NULL);
  // Trims from the end: "FLASH   " goes from 8 to 5 characters. A name of blanks only gives an
  // empty string, and the terminator needs at most the ninth byte of the buffer.
  std::size_t length = ios_NAME_CHARS;
  while (length > 0 && pBlock[kFsName + length - 1] == ' ') --length;
  std::memcpy(pBuffer, pBlock + kFsName, length);
  pBuffer[length] = '\0';
  return pBuffer;
}

std::uint8_t IOS_GetFileSystemType(IOS_HANDLE hDevice) {
  return ios_FileSystemBlock(hDevice, false)[kFsType];
}

std::uint8_t IOS_GetFileSystemAttributes(IOS_HANDLE hDevice) {
  return ios_FileSystemBlock(hDevice, false)[kFsAttributes];
}

std::uint32_t IOS_GetFileSystemSize(IOS_HANDLE hDevice) {
  return ios_BlockSize(ios_FileSystemBlock(hDevice, false));
}

std::uint32_t IOS_GetFreeSpace(IOS_HANDLE hDevice) {
  std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, true);
  std::uint32_t used = IOS_FS_HEADER_SIZE;
  for (std::uint8_t* p = ios_FirstEntry(pBlock); p != nullptr; p = ios_NextEntry(pBlock, p)) {
    // A deleted entry still costs its 40 bytes. Example: a block of 1000 with a live file of 100
    // bytes and a deleted one of 50 uses 24 + 140 + 40 = 204, which leaves 796.
    used += IOS_FILE_ENTRY_SIZE + (ios_IsDeleted(p) ? 0 : ios_EntrySize(p));
  }
  return ios_BlockSize(pBlock) - used;
}

std::uint32_t IOS_GetLargestFreeBlock(IOS_HANDLE hDevice) {
  std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, true);
  std::uint32_t used = IOS_FS_HEADER_SIZE;
  std::uint32_t largestDeleted = 0;
  for (std::uint8_t* p = ios_FirstEntry(pBlock); p != nullptr; p = ios_NextEntry(pBlock, p)) {
    // Here deleted data counts as used, because entries follow each other without gaps and the sum
    // is thus the end of the last one's data. In a block of 1000 with a live file of 100 bytes and
    // a deleted one of 50 that is 254, so 746 bytes remain behind it; a new file there also needs
    // 40 of them for its entry.
    used += IOS_FILE_ENTRY_SIZE + ios_EntrySize(p);
    if (ios_IsDeleted(p)) largestDeleted = std::max(largestDeleted, ios_EntrySize(p));
  }
  return std::max(ios_BlockSize(pBlock) - used, largestDeleted);
}

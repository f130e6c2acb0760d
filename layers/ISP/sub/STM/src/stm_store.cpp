// stm_store.cpp - creating, opening, reading, seeking, describing and
// copying stores.
//
// Names come from the application and from command files of the test tool,
// so a store the file system refuses is an answer (INVALID_HANDLE or 1),
// not an assertion; callers that cannot do without a store assert
// themselves.
#include <array>
#include <cstring>

#include "idb.h"
#include "kvx_types.h"
#include "lib_unit.h"
#include "stm.h"

namespace {

constexpr std::uint8_t kCreateReadWrite = IOS_READ_WRITE;
constexpr std::uint8_t kCreateMarked = 0x80;
constexpr std::uint16_t kCopyPiece = 100;

std::uint32_t stm_StoreFileSize(std::uint32_t dataSize) {
  return (dataSize + STM_HEADER_SIZE + 3) / 4 * 4;
}

// A file shorter than the header holds no store.
bool stm_HoldsHeader(IOS_HANDLE hFile) {
  return IOS_GetFileSize(IOS_GetFileEntry(hFile)) >= STM_HEADER_SIZE;
}

void stm_Describe(IOS_HANDLE hFile, STM_STORE_PROPERTIES* pProperties) {
  const IOS_FILE_ENTRY* pEntry = IOS_GetFileEntry(hFile);
  const std::uint8_t* pFile = IOS_GetFileDataAddress(hFile);
  // The header is read in place, so the file position stays where it was.
  pProperties->version = pFile[0];
  IOS_GetFileName(pEntry, pProperties->name);
  pProperties->dateTime = IOS_GetFileDateTime(pEntry);
  pProperties->size = IOS_GetFileSize(pEntry);
  pProperties->accessMode = IOS_GetFileAttributes(pEntry);
  pProperties->compressMethod = pFile[SIZE_OF_VERSION];
  pProperties->pFile = pFile;
  pProperties->pData = pFile + STM_HEADER_SIZE;
}

// The entry whose NAME.EXT is pName, compared without regard to case.
IOS_FILE_ENTRY* stm_FindEntry(IOS_HANDLE hDevice, const char* pName) {
  for (IOS_FILE_ENTRY* p = IOS_GetFirstFileEntry(hDevice); p != nullptr;
       p = IOS_GetNextFileEntry(hDevice, p)) {
    char name[IOS_FILE_NAME_SIZE];
    IOS_GetFileName(p, name);
    if (LIB_StrNCompareNoCase(name, pName, IOS_FILE_NAME_SIZE) == 0) return p;
  }
  return nullptr;
}

}  // namespace

STM_HANDLE STM_CreateStore(IOS_HANDLE hDevice, const char* pName, std::uint8_t accessMode,
                           std::uint8_t compressMethod, std::uint32_t dataSize) {
  IDB_ASSERT_MSG(pName != nullptr, "pName != NULL");
  // A file system that takes no new files refuses before the file system
  // is asked: creating there would be a fault of the caller.
  if ((IOS_GetFileSystemType(hDevice) & IOS_RAM) == 0) return INVALID_HANDLE;
  const IOS_HANDLE hFile = IOS_Create(hDevice, pName, stm_StoreFileSize(dataSize),
                                      accessMode == 0 ? kCreateReadWrite : kCreateMarked);
  if (hFile == IOS_H_INVALID) return INVALID_HANDLE;
  std::array<std::uint8_t, STM_HEADER_SIZE> header{};
  header[0] = STM_STORE_VERSION;
  header[SIZE_OF_VERSION] = compressMethod;
  const std::uint16_t written = IOS_Write(hFile, header.data(), STM_HEADER_SIZE, 0);
  IDB_ASSERT_MSG(written == STM_HEADER_SIZE, "actualWrite == STM_HEADER_SIZE");
  return hFile;
}

STM_HANDLE STM_OpenStore(IOS_HANDLE hDevice, const char* pName, std::uint8_t accessMode) {
  IDB_ASSERT_MSG(pName != nullptr, "pName != NULL");
  const IOS_HANDLE hFile = IOS_Open(hDevice, pName, accessMode);
  if (hFile == IOS_H_INVALID) return INVALID_HANDLE;
  if (!stm_HoldsHeader(hFile)) {
    IOS_Close(hFile);
    return INVALID_HANDLE;
  }
  std::uint8_t version = 0;
  const std::uint16_t actualRead = IOS_Read(hFile, &version, SIZE_OF_VERSION, 0);
  IDB_ASSERT_MSG(actualRead == SIZE_OF_VERSION, "actualRead == SIZE_OF_VERSION");
  STM_SetupSeek(hFile, IOS_SEEK_SET, 0);
  return hFile;
}

std::uint16_t STM_ReadData(STM_HANDLE hStore, void* pData, std::uint16_t length) {
  return IOS_Read(hStore, pData, length, 0);
}

std::uint16_t STM_WriteData(STM_HANDLE hStore, const void* pData, std::uint16_t length) {
  return IOS_Write(hStore, pData, length, 0);
}

void STM_SetupSeek(STM_HANDLE hStore, std::uint8_t seekMode, std::uint16_t offset) {
  const std::uint8_t status = IOS_Seek(hStore, std::uint32_t{offset} + STM_HEADER_SIZE, seekMode);
  IDB_ASSERT_MSG(status == OK, "status == OK");
}

std::uint32_t STM_QuerySeek(STM_HANDLE hStore) {
  return IOS_GetFilePosition(hStore) - STM_HEADER_SIZE;
}

std::uint8_t STM_QueryStoreProperties(IOS_HANDLE hDevice, const char* pName, STM_HANDLE hStore,
                                      STM_STORE_PROPERTIES* pPropertyStruct) {
  IDB_ASSERT_MSG(pPropertyStruct != nullptr, "pPropertyStruct != NULL");
  if (pName == nullptr) {
    IDB_ASSERT_MSG(hStore != INVALID_HANDLE, "hStore != INVALID_HANDLE");
    stm_Describe(hStore, pPropertyStruct);
    return 0;
  }
  const STM_HANDLE hNamed = STM_OpenStore(hDevice, pName, IOS_READ_ONLY);
  if (hNamed == INVALID_HANDLE) return 1;
  stm_Describe(hNamed, pPropertyStruct);
  IOS_Close(hNamed);
  return 0;
}

std::uint8_t STM_SetupStoreAccessMode(IOS_HANDLE hDevice, const char* pName,
                                      std::uint8_t accessMode) {
  IDB_ASSERT_MSG(hDevice != INVALID_HANDLE, "hDevice != INVALID_HANDLE");
  IDB_ASSERT_MSG(pName != nullptr, "pNameOfStore != NULL");
  IOS_FILE_ENTRY* pEntry = stm_FindEntry(hDevice, pName);
  if (pEntry == nullptr) return 1;
  return IOS_SetFileAttributes(hDevice, pEntry, accessMode);
}

std::uint8_t STM_CopyStore(IOS_HANDLE hDevice1, const char* pNameSrc, IOS_HANDLE hDevice2,
                           const char* pNameDst) {
  IDB_ASSERT_MSG(pNameSrc != nullptr && pNameDst != nullptr,
                 "(pNameSrc != NULL) && (pNameDst != NULL)");
  const IOS_HANDLE hSrc = IOS_Open(hDevice1, pNameSrc, IOS_READ_ONLY);
  if (hSrc == IOS_H_INVALID) return 1;
  const IOS_HANDLE hDst = IOS_Open(hDevice2, pNameDst, IOS_READ_WRITE);
  if (hDst == IOS_H_INVALID) {
    IOS_Close(hSrc);
    return 1;
  }
  // Files never grow: a smaller destination would cut the copy.
  const bool fits = IOS_GetFileSize(IOS_GetFileEntry(hDst)) >= IOS_GetFileSize(IOS_GetFileEntry(hSrc));
  if (fits) {
    std::array<std::uint8_t, kCopyPiece> piece{};
    std::uint16_t got = 0;
    do {
      got = IOS_Read(hSrc, piece.data(), kCopyPiece, 0);
      IOS_Write(hDst, piece.data(), got, 0);
    } while (got == kCopyPiece);
  }
  IOS_Close(hDst);
  IOS_Close(hSrc);
  return fits ? 0 : 1;
}

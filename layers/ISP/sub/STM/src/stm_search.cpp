// stm_search.cpp - storage devices and the search for stores by name
// expression.
//
// The search state (the expression and the entry where the last search
// stopped) is shared by every caller: stores are searched from the
// application's tasks, one at a time.
#include <array>
#include <cstring>
#include <string_view>

#include "idb.h"
#include "lib_unit.h"
#include "stm.h"

namespace {

std::array<char, STM_MAX_EXPRESSION_LENGTH + 1> sExpression{};
IOS_HANDLE sSearchDevice = IOS_H_INVALID;           // device of the last match
const IOS_FILE_ENTRY* sSearchEntry = nullptr;        // the last match; null: none

struct stm_NameParts {
  std::string_view base;
  std::string_view extension;
};

stm_NameParts stm_Split(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// An expression part, its trailing star dropped, must begin the name's part.
bool stm_PartMatches(std::string_view expression, std::string_view name) {
  if (!expression.empty() && expression.back() == '*') expression.remove_suffix(1);
  if (expression.empty()) return true;
  if (name.size() < expression.size()) return false;
  return LIB_StrNCompareNoCase(name.data(), expression.data(),
                               static_cast<std::int32_t>(expression.size())) == 0;
}

bool stm_Matches(const char* pFileName) {
  const stm_NameParts expression = stm_Split(sExpression.data());
  const stm_NameParts name = stm_Split(pFileName);
  return stm_PartMatches(expression.extension, name.extension) &&
         stm_PartMatches(expression.base, name.base);
}

// From pEntry on (inclusive), the first entry of hDevice that matches; the
// match is remembered.
std::uint8_t stm_SearchFrom(IOS_HANDLE hDevice, const IOS_FILE_ENTRY* pEntry, char* pStoreName) {
  for (; pEntry != nullptr; pEntry = IOS_GetNextFileEntry(hDevice, pEntry)) {
    char name[IOS_FILE_NAME_SIZE];
    IOS_GetFileName(pEntry, name);
    if (stm_Matches(name)) {
      std::memcpy(pStoreName, name, IOS_FILE_NAME_SIZE);
      sSearchDevice = hDevice;
      sSearchEntry = pEntry;
      return STM_STORE_FOUND;
    }
  }
  return STM_NO_STORE;
}

// A list may name a device that this instrument does not have: it holds no
// store.
bool stm_DeviceExists(IOS_HANDLE hDevice) {
  for (IOS_HANDLE h = IOS_GetFirstFileSystem(); h != IOS_H_INVALID; h = IOS_GetNextFileSystem(h)) {
    if (h == hDevice) return true;
  }
  return false;
}

void stm_ForgetSearch() {
  sSearchDevice = IOS_H_INVALID;
  sSearchEntry = nullptr;
}

}  // namespace

std::uint8_t STM_QueryFirstDevice(IOS_HANDLE* pDevice) {
  IDB_ASSERT_MSG(pDevice != nullptr, "pDevice != NULL");
  *pDevice = IOS_GetFirstFileSystem();
  return *pDevice != IOS_H_INVALID ? 0 : 1;
}

std::uint8_t STM_QueryNextDevice(IOS_HANDLE* pDevice) {
  IDB_ASSERT_MSG(pDevice != nullptr, "pDevice != NULL");
  *pDevice = IOS_GetNextFileSystem(*pDevice);
  return *pDevice != IOS_H_INVALID ? 0 : 1;
}

void STM_QueryDeviceProperties(IOS_HANDLE hDevice, STM_DEVICE_PROPERTIES* pDeviceProperties) {
  IDB_ASSERT_MSG(pDeviceProperties != nullptr, "pDeviceProperties != NULL");
  pDeviceProperties->freeSpace = IOS_GetFreeSpace(hDevice);
  pDeviceProperties->largestBlock = IOS_GetLargestFreeBlock(hDevice);
  pDeviceProperties->accessMode = IOS_GetFileSystemAttributes(hDevice);
}

std::uint8_t STM_QueryFirstStore(const IOS_HANDLE* pDeviceHandleList, const char* pExpression,
                                 IOS_HANDLE* pDeviceHandle, char* pStoreName) {
  IDB_ASSERT_MSG(pDeviceHandleList != nullptr, "pDeviceHandleList != NULL");
  IDB_ASSERT_MSG(pExpression != nullptr, "pExpression != NULL");
  IDB_ASSERT_MSG(pDeviceHandle != nullptr, "pDeviceHandle != NULL");
  IDB_ASSERT_MSG(pStoreName != nullptr, "pStoreName != NULL");
  stm_ForgetSearch();
  // An expression the buffer cannot hold finds nothing; it is never cut.
  if (std::strlen(pExpression) > STM_MAX_EXPRESSION_LENGTH) {
    sExpression.fill('\0');
    return STM_NO_STORE;
  }
  std::strcpy(sExpression.data(), pExpression);
  for (const IOS_HANDLE* pDevice = pDeviceHandleList; *pDevice != IOS_H_INVALID; ++pDevice) {
    if (!stm_DeviceExists(*pDevice)) continue;
    if (stm_SearchFrom(*pDevice, IOS_GetFirstFileEntry(*pDevice), pStoreName) == STM_STORE_FOUND) {
      *pDeviceHandle = *pDevice;
      return STM_STORE_FOUND;
    }
  }
  return STM_NO_STORE;
}

std::uint8_t STM_QueryNextStore(IOS_HANDLE* pDeviceHandle, char* pStoreName) {
  IDB_ASSERT_MSG(pDeviceHandle != nullptr, "pDeviceHandle != NULL");
  IDB_ASSERT_MSG(pStoreName != nullptr, "pStoreName != NULL");
  // The remembered entry belongs to one device: another device's search
  // would walk an entry that is not its own.
  if (sSearchEntry == nullptr || *pDeviceHandle != sSearchDevice) return STM_NO_STORE;
  const IOS_FILE_ENTRY* pNext = IOS_GetNextFileEntry(sSearchDevice, sSearchEntry);
  if (stm_SearchFrom(sSearchDevice, pNext, pStoreName) == STM_STORE_FOUND) return STM_STORE_FOUND;
  stm_ForgetSearch();
  return STM_NO_STORE;
}

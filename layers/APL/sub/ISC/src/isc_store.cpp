// isc_store.cpp - finding, opening and mapping the named stores of the
// read-only file systems.
//
// The store devices are the file systems whose attribute byte reads 1: the
// flash, which holds its files in memory, so a store's data are used in
// place through its address.
#include <cstring>

#include "idb.h"
#include "isc_local.h"
#include "sin.h"

namespace {

// 0-terminated list of device handles, built once per start from static
// memory; null before the start.
IOS_HANDLE* spStoreDevices = nullptr;

constexpr std::uint8_t kReadOnlyFileSystem = 1;

bool isc_IsStoreDevice(IOS_HANDLE hDevice) {
  STM_DEVICE_PROPERTIES properties{};
  STM_QueryDeviceProperties(hDevice, &properties);
  return properties.accessMode == kReadOnlyFileSystem;
}

// Walks the file systems; writes the store devices into pList when given.
std::uint32_t isc_CollectStoreDevices(IOS_HANDLE* pList) {
  std::uint32_t count = 0;
  IOS_HANDLE hDevice = 0;
  for (std::uint8_t status = STM_QueryFirstDevice(&hDevice); status == 0;
       status = STM_QueryNextDevice(&hDevice)) {
    if (!isc_IsStoreDevice(hDevice)) continue;
    if (pList != nullptr) pList[count] = hDevice;
    ++count;
  }
  return count;
}

std::uint8_t isc_SearchResult(std::uint8_t stmResult) {
  return stmResult == STM_STORE_FOUND ? ISC_STORE_FOUND : ISC_NO_STORE;
}

}  // namespace

void isc_InitStores() { spStoreDevices = nullptr; }

void isc_BuildStoreDeviceList() {
  const std::uint32_t count = isc_CollectStoreDevices(nullptr);
  spStoreDevices = static_cast<IOS_HANDLE*>(SIN_AllocStaticMemory((count + 1) * sizeof(IOS_HANDLE)));
  const std::uint32_t filled = isc_CollectStoreDevices(spStoreDevices);
  IDB_ASSERT(filled == count);
  spStoreDevices[count] = 0;
}

std::uint8_t ISC_FindFirstStore(const char* pStoreExpression, ISC_STORE_NAME* pStoreName) {
  IDB_ASSERT(pStoreExpression != NULL);
  IDB_ASSERT(pStoreName != NULL);
  // Before the start there is no device to search.
  static const IOS_HANDLE kNoDevices[] = {0};
  const IOS_HANDLE* pDevices = spStoreDevices != nullptr ? spStoreDevices : kNoDevices;
  return isc_SearchResult(
      STM_QueryFirstStore(pDevices, pStoreExpression, &pStoreName->hDevice, pStoreName->name));
}

std::uint8_t ISC_FindNextStore(ISC_STORE_NAME* pStoreName) {
  IDB_ASSERT(pStoreName != NULL);
  return isc_SearchResult(STM_QueryNextStore(&pStoreName->hDevice, pStoreName->name));
}

STM_HANDLE ISC_OpenStore(IOS_HANDLE hDevice, const char* pName) {
  constexpr std::uint8_t kReadOnly = 1;
  return STM_OpenStore(hDevice, pName, kReadOnly);
}

void ISC_CloseStore(STM_HANDLE hStore) {
  IDB_ASSERT(hStore != INVALID_HANDLE);
  IOS_Close(hStore);
}

const std::uint8_t* ISC_GetStoreAddress(STM_HANDLE hStore) {
  IDB_ASSERT(hStore != INVALID_HANDLE);
  STM_STORE_PROPERTIES properties{};
  const std::uint8_t status = STM_QueryStoreProperties(0, nullptr, hStore, &properties);
  IDB_ASSERT(status == 0);
  return properties.pData;
}

// uir_stores.cpp - finding and mapping the UI stores of the flash.
//
// The stores are searched on the flash file system, opened read-only for
// the moment it takes to learn their address and size, and read in place.
#include <array>
#include <cstring>

#include "idb.h"
#include "stm.h"
#include "uir_local.h"

namespace {

// The devices the UI stores are searched on: the flash only.
constexpr std::array<IOS_HANDLE, 2> kStoreDevices = {IOS_H_FLASH, 0};
IOS_HANDLE sFoundDevice = 0;

std::uint16_t uir_Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool uir_FindFirstStore(const char* pExpression, char* pName) {
  IDB_ASSERT(pExpression != NULL);
  IDB_ASSERT(pName != NULL);
  return STM_QueryFirstStore(kStoreDevices.data(), pExpression, &sFoundDevice, pName) ==
         STM_STORE_FOUND;
}

bool uir_FindNextStore(char* pName) {
  IDB_ASSERT(pName != NULL);
  return STM_QueryNextStore(&sFoundDevice, pName) == STM_STORE_FOUND;
}

uir_STORE uir_MapStore(const char* pName, const char* pOpenAssertion) {
  const STM_HANDLE hStore = STM_OpenStore(sFoundDevice, pName, IOS_READ_ONLY);
  IDB_ASSERT_MSG(hStore != INVALID_HANDLE, "%s", pOpenAssertion);
  STM_STORE_PROPERTIES properties{};
  const std::uint8_t status = STM_QueryStoreProperties(0, nullptr, hStore, &properties);
  IOS_Close(hStore);
  IDB_ASSERT_MSG(status == 0, "store %s has no properties", pName);
  uir_STORE store{properties.pData, properties.size - STM_HEADER_SIZE, {}};
  std::strncpy(store.name, pName, sizeof store.name - 1);
  return store;
}

uir_STORE_HEADER uir_ReadHeader(const uir_STORE& store) {
  IDB_ASSERT_MSG(store.size >= uir_HEADER_SIZE, "UI store %s too short: %u bytes", store.name,
                 static_cast<unsigned>(store.size));
  return {uir_Get16(store.pData + uir_PLATFORM_OFFSET), store.pData[uir_STORE_TYPE_OFFSET]};
}

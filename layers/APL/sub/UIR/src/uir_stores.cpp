// uir_stores.cpp - finding and mapping the UI stores through the system
// services' store search.
//
// A store is opened read-only for the moment it takes to learn its address
// and size, then closed again: the flash keeps its files in memory, so the
// data stay in place and no file handle stays taken.
#include <cstring>

#include "idb.h"
#include "isc.h"
#include "uir_local.h"

namespace {

// The last store found; the next search goes on from it.
ISC_STORE_NAME sFound{};

}  // namespace

bool uir_FindFirstStore(const char* pExpression, char* pName) {
  IDB_ASSERT(pName != NULL);
  const bool found = ISC_FindFirstStore(pExpression, &sFound) == ISC_STORE_FOUND;
  if (found) std::memcpy(pName, sFound.name, sizeof sFound.name);
  return found;
}

bool uir_FindNextStore(char* pName) {
  IDB_ASSERT(pName != NULL);
  const bool found = ISC_FindNextStore(&sFound) == ISC_STORE_FOUND;
  if (found) std::memcpy(pName, sFound.name, sizeof sFound.name);
  return found;
}

uir_STORE uir_MapStore(const char* pName, const char* pOpenAssertion) {
  const STM_HANDLE hStore = ISC_OpenStore(sFound.hDevice, pName);
  IDB_ASSERT_MSG(hStore != INVALID_HANDLE, "%s", pOpenAssertion);
  // The data's size, so that nothing beyond the store is read.
  STM_STORE_PROPERTIES properties{};
  const std::uint8_t status = STM_QueryStoreProperties(0, nullptr, hStore, &properties);
  const std::uint8_t* pData = ISC_GetStoreAddress(hStore);
  ISC_CloseStore(hStore);
  IDB_ASSERT_MSG(status == 0, "store %s has no properties", pName);
  uir_STORE store{pData, properties.size - STM_HEADER_SIZE, {}};
  std::strncpy(store.name, pName, sizeof store.name - 1);
  return store;
}

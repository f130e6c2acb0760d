// ui_config_fuzz.cpp - "UICONFIG.UIC", the UI configuration store, as the
// store search maps it (the file after its store header): the check that
// UIR_LoadConfiguration stops the firmware on, then what the loader does
// with a sound store: it reads the resource store's name and hands it to
// the store search, which opens the store it finds for the resource
// store's check.
//
// The stores are built with the firmware, so a fault the check finds is an
// intended stop; what this target looks for is a read outside the store,
// a name that the check passes and the readers mistake, or a fault of the
// search on any name a store may hold.
#include <cstring>

#include "fuzz_data_root.h"
#include "fuzz_store_services.h"
#include "fuzz_target.h"
#include "idb.h"
#include "ios_fs.h"
#include "uir_local.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  return {{"UICONFIG.UIC", StoreData("UICONFIG.UIC")}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  kvx_fuzz::StartStoreServices();
  const uir_STORE store{pData, static_cast<std::uint32_t>(size), "UICONFIG.UIC"};
  if (uir_CheckConfigurationStore(store).fault != uir_FAULT::NONE) return 0;
  char name[uir_MAX_STORE_NAME_LENGTH + 1];
  uir_ReadResourceStoreName(store, name);
  const std::size_t length = std::strlen(name);
  IDB_ASSERT_MSG(length > 0 && length <= uir_MAX_STORE_NAME_LENGTH,
                 "a sound store gave a name of %u characters", static_cast<unsigned>(length));
  char found[IOS_FILE_NAME_SIZE] = {};
  if (!uir_FindFirstStore(name, found)) return 0;
  const uir_STORE resourceStore = uir_MapStore(found, "hResourceStore != NULL");
  (void)uir_CheckResourceStore(resourceStore);
  return 0;
}

// fuzz_store_services.cpp - the store services, started once.
#include "fuzz_store_services.h"

#include <memory>

#include "cti.h"
#include "fuzz_data_root.h"
#include "hal_subs.h"
#include "idb.h"
#include "ios.h"
#include "isc_testing.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace kvx_fuzz {

namespace {

void Start(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  CTI_Init();
  CTI_Startup();
  IOS_Init();
  IOS_Startup();
  isc_testing::BuildStoreDevices();
}

}  // namespace

void StartStoreServices() {
  // The static keeps the one kernel alive until exit, and later calls do nothing. Calling
  // DataRoot() inside the initializer fills the folder before the services start and, as statics
  // are destroyed in reverse, removes it only after the kernel is gone.
  static const std::unique_ptr<krn_testing::VirtualKernel> kernel = [] {
    (void)DataRoot();
    return std::make_unique<krn_testing::VirtualKernel>(Start);
  }();
  (void)kernel;
}

}  // namespace kvx_fuzz

// dob_test_support.h - boots the system-services core on the virtual clock
// and runs a test body in the kernel's initialisation context, where the
// producer lock needs no semaphore, so a body can lock, write and read
// objects directly. Every boot gets a data root of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "krn_testing.h"
#include "test_data_root.h"
#include "sin.h"
#include "sys_subs.h"

namespace dob_test {

inline std::function<void()> gBody;

inline void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  ITM_Startup();
  if (gBody) {
    gBody();
  }
}

using krn_testing::TemporaryRoot;

class Boot : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    mKernel.reset();
    gBody = nullptr;
  }
  // Boots (after shutting down an earlier boot) and runs `body` in the
  // start hook.
  void Start(std::function<void()> body) {
    mKernel.reset();
    gBody = std::move(body);
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  TemporaryRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Holds a producer lock of `hObject` for one scope.
class ProducerLock {
 public:
  explicit ProducerLock(DOB_HANDLE hObject) : mObject(hObject) {
    IDH_ProducerLockDataObject(mObject);
  }
  ~ProducerLock() { IDH_ProducerUnlockDataObject(mObject); }
  ProducerLock(const ProducerLock&) = delete;
  ProducerLock& operator=(const ProducerLock&) = delete;

 private:
  DOB_HANDLE mObject;
};

}  // namespace dob_test

// imm_testing.h - boots the system-services core on the virtual clock for
// the tests of the processing chain and runs a test body in the kernel's
// initialisation context, where producer and consumer locks need no wait,
// so a body can create data objects, feed result blocks and read the
// objects directly. Every boot gets a data root of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "dob.h"
#include "ibb_corr.h"
#include "idb.h"
#include "idh.h"
#include "imm.h"
#include "imp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace imm_testing {

inline std::function<void()> gBody;

inline void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  ITM_Startup();
  IMM_Init();
  IBB_CorrStartup();
  if (gBody) gBody();
}

class Boot : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    mKernel.reset();
    gBody = nullptr;
  }
  // Boots and runs `body` in the start hook.
  void Start(std::function<void()> body) {
    mKernel.reset();
    gBody = std::move(body);
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  }
  krn_testing::TemporaryRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Dispatches counted per counter number (the link's user parameter).
inline std::array<int, 8> gDispatches{};

// Counts the dispatches of one object in gDispatches[number] (an invoked
// link that the dispatcher acknowledges).
inline void CountDispatches(DOB_HANDLE hObject, std::uint32_t number) {
  gDispatches.at(number) = 0;
  const IDH_LINK_HANDLE hLink = IDH_CreateAndConnectConsumerLink(
      hObject, IDH_LM_SEQ, IDH_LO_OR,
      [](IDH_OBJECT_MASK, IDH_NOTIFICATION notification, std::uint32_t user) {
        if (notification == IDH_CONSUME) ++gDispatches.at(user);
      },
      number);
  IDH_ControlConsumerLink(hLink, ENABLE);
}

// Reads fields of an object under a consumer lock for one scope.
class ConsumerLock {
 public:
  explicit ConsumerLock(DOB_HANDLE hObject) : mObject(hObject) {
    IDH_ConsumerLockDataObject(mObject);
  }
  ~ConsumerLock() { IDH_ConsumerUnlockDataObject(mObject); }
  ConsumerLock(const ConsumerLock&) = delete;
  ConsumerLock& operator=(const ConsumerLock&) = delete;

 private:
  DOB_HANDLE mObject;
};

// Writes fields of an object under a producer lock for one scope.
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

}  // namespace imm_testing

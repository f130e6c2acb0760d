// dob_testing.h - boots the system-services core on the virtual clock and
// runs a test body in the kernel's initialisation context, where producer
// and consumer locks need no wait, so a body can create, lock, write and
// read data objects directly. Every test gets a data root of its own.
//
// The core is the start-up services, assertions (exiting on a failed
// one), the task manager, the data objects and their hand-over. A test of
// a sub above them starts its own subs at the head of the body.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dob.h"
#include "firmware_boot.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace dob_testing {

class CoreBoot : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override { mBoot.reset(); }
  // Boots (after shutting down an earlier boot) and runs `body` in the
  // start hook.
  void StartCore(std::function<void()> body) {
    using kvx_testing::BootPart;
    mBoot.reset();
    mBoot = std::make_unique<kvx_testing::FirmwareBoot>(
        std::initializer_list<BootPart>{BootPart::kServices, BootPart::kDataObjects},
        std::move(body), kvx_testing::BootOptions{.initOnly = true});
  }
  krn_testing::TemporaryRoot mRoot;
  std::unique_ptr<kvx_testing::FirmwareBoot> mBoot;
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

// Holds a consumer lock of `hObject` for one scope.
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

}  // namespace dob_testing

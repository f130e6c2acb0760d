// idh_link_testing.h - boots the system-services core on the virtual clock
// for the hand-over tests and keeps a log of what tasks did, with the time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "firmware_boot.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace idh_test {

inline std::vector<std::string> gLog;

// "<what>@<ms>" with the kernel clock in milliseconds.
inline void Log(const std::string& what) {
  gLog.push_back(what + "@" + std::to_string(KRN_RetrieveClock() * KRN_TICK_MS));
}

inline ITM_TASK_ID Task(ITM_TASK_ENTRY entry, const char* pName, std::uint8_t level,
                        std::uint32_t userValue = 0) {
  return ITM_CreateNormalTask(1024, level, entry, pName, userValue, nullptr, nullptr, 0,
                              KRN_ENABLE_PREEMPT);
}

// One production of an object: wait, lock, unlock, dispatch.
inline void Produce(DOB_HANDLE hObject) {
  IDH_WaitDataObject(hObject);
  IDH_ProducerLockDataObject(hObject);
  IDH_ProducerUnlockDataObject(hObject);
  IDH_DispatchDataObject(hObject);
}

class Boot : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gLog.clear();
  }
  void TearDown() override {
    mKernel = nullptr;
    mBoot.reset();
  }
  krn_testing::VirtualKernel& Start(std::function<void()> startUp) {
    mKernel = nullptr;
    mBoot.reset();
    using kvx_testing::BootPart;
    mBoot = std::make_unique<kvx_testing::FirmwareBoot>(
        std::initializer_list<BootPart>{BootPart::kServices, BootPart::kDataObjects},
        std::move(startUp));
    mKernel = &mBoot->Kernel();
    return *mKernel;
  }
  std::unique_ptr<kvx_testing::FirmwareBoot> mBoot;
  krn_testing::VirtualKernel* mKernel = nullptr;
};

}  // namespace idh_test

// idh_test_support.h - boots the system-services core on the virtual clock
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
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace idh_test {

inline std::function<void()> gStartUp;
inline std::vector<std::string> gLog;

// The phases the hand-over needs, in the order of SYS_Init, then the
// test's own start-up in the kernel's initialisation context.
inline void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  ITM_Startup();
  if (gStartUp) {
    gStartUp();
  }
}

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
    mKernel.reset();
    gStartUp = nullptr;
  }
  krn_testing::VirtualKernel& Start(std::function<void()> startUp) {
    gStartUp = std::move(startUp);
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    return *mKernel;
  }
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

}  // namespace idh_test

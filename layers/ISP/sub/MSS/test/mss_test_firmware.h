// mss_test_firmware.h - the firmware under the MSS tests: system services,
// board services, interrupts, serial ports and MSS itself. The body runs in
// the start hook, before the kernel's tasks; the tasks it creates run once
// the hook returns.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "cti.h"
#include "dob.h"
#include "drv_misc.h"
#include "drv_uart.h"
#include "hal_subs.h"
#include "idb.h"
#include "idh.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace mss_testing {

inline std::function<void()> gBody;

inline void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  CTI_Init();
  DRV_MiscInit();
  DRV_UartInit();
  IOS_Init();
  MSS_Init();
  ITM_Startup();
  DOB_Startup();
  CTI_Startup();
  IOS_Startup();
  MSS_Startup();
  if (gBody) gBody();
}

class Firmware : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override { mKernel.reset(); }
  krn_testing::VirtualKernel& Start(std::function<void()> body) {
    gBody = std::move(body);
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    return *mKernel;
  }
  krn_testing::TemporaryRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

}  // namespace mss_testing

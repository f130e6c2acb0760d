// mss_testing.h - the firmware under the serial-line tests: system services,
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
#include "firmware_boot.h"
#include "idh.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace mss_testing {

class Firmware : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    mKernel = nullptr;
    mBoot.reset();
  }
  krn_testing::VirtualKernel& Start(std::function<void()> body) {
    using kvx_testing::BootPart;
    mKernel = nullptr;
    mBoot.reset();
    mBoot = std::make_unique<kvx_testing::FirmwareBoot>(
        std::initializer_list<BootPart>{BootPart::kServices, BootPart::kDataObjects,
                                        BootPart::kCalibrationObject, BootPart::kClock,
                                        BootPart::kBoardServices, BootPart::kUart,
                                        BootPart::kSerialService, BootPart::kComPorts},
        std::move(body));
    mKernel = &mBoot->Kernel();
    return *mKernel;
  }
  krn_testing::TemporaryRoot mRoot;
  std::unique_ptr<kvx_testing::FirmwareBoot> mBoot;
  krn_testing::VirtualKernel* mKernel = nullptr;
};

}  // namespace mss_testing

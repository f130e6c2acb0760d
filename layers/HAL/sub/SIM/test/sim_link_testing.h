// sim_link_testing.h - a small firmware on the virtual clock for the
// tests of the key ring and the remote-procedure link, with the test thread
// as the window thread.
//
// The start hook brings up the pools, the task manager, the interrupt
// controller, the keyboard scan and the SIM sub's start-up ("KEY_TASK" and
// "RPCTASK") and a reader of the keyboard at the key processing's place.
// The window's pump lets the firmware run for the time it is given, so a
// wait of the window thread is virtual time for the firmware.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cti.h"
#include "drv_keys.h"
#include "hal_subs.h"
#include "host_text.h"
#include "idb.h"
#include "ios.h"
#include "ios_testing.h"
#include "itm.h"
#include "krn.h"
#include "krn_testing.h"
#include "sim_window.h"
#include "sys_subs.h"

namespace sim_link_test {

inline std::vector<std::uint8_t> sKeyboardBytes;
inline std::vector<std::string> sHostText;
inline std::function<void()> sExtraStartup;

inline void CollectText(const char* pText) { sHostText.emplace_back(pText); }

// Reads the keyboard as the key processing does. "KEY_TASK" takes one
// event per tick and sleeps in between, so the reader empties the pipe
// before the next event's bytes come.
inline void KeyboardReader(std::uint32_t, std::uint32_t) {
  for (;;) {
    std::uint8_t byte = 0;
    if (IOS_Read(IOS_H_KEYBOARD, &byte, 1, 0) == 1) sKeyboardBytes.push_back(byte);
  }
}

inline void Hook(void*) {
  SIN_Init();
  IDB_Init();
  // Lines of the HAL layer pass the trace filter.
  IDB_ControlLayerOutput(0x1000, ENABLE, IDB_TRACE);
  IDB_ControlSubsystemOutput(0x1000, ENABLE, IDB_TRACE);
  ITM_Init();
  ITM_Startup();
  CTI_Init();
  CTI_Startup();
  DRV_KeyInit();
  ios_KbdInit();
  ios_KbdStartup();
  SIM_Startup();
  ITM_CreateNormalTask(8192, 14, KeyboardReader, "KBMKYPRC", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
  if (sExtraStartup) sExtraStartup();
}

// The kernel task of that name, or null.
inline KRN_TASK* FindTask(const char* pName) {
  std::array<KRN_TASK*, 64> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), tasks.size());
  for (UNSIGNED i = 0; i < count; ++i) {
    if (std::strcmp(tasks[i]->name, pName) == 0) return tasks[i];
  }
  return nullptr;
}

class LinkTest : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sKeyboardBytes.clear();
    sHostText.clear();
    HostSetTextSink(CollectText);
  }
  void TearDown() override {
    kernel_.reset();
    SIM_SetWindowPump(nullptr);
    SIM_SetWindowPumpUntil(nullptr);
    HostSetTextSink(nullptr);
    sExtraStartup = nullptr;
  }
  // Boots the firmware and installs the window's pump.
  void Boot() {
    kernel_ = std::make_unique<krn_testing::VirtualKernel>(Hook);
    SIM_SetWindowPump([this](std::uint32_t ms) {
      ++pumpCalls_;
      pumpedMs_ += ms;
      if (onPump_) onPump_();
      kernel_->RunFor(ms);
    });
  }
  int TextLinesContaining(const std::string& part) const {
    int count = 0;
    for (const auto& line : sHostText) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

  std::unique_ptr<krn_testing::VirtualKernel> kernel_;
  int pumpCalls_ = 0;
  std::uint64_t pumpedMs_ = 0;
  std::function<void()> onPump_;
};

}  // namespace sim_link_test

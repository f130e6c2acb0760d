// app_boot.h - the whole firmware on the virtual clock for tests of the
// application's services: a helper task runs the test's calls as an
// application task does (holding "ISM_Sema") and presses the ON/OFF key,
// a frame an update pass asks for is taken at the next tick (as the
// window takes it at once), and the host's text output is collected.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "data_root.h"
#include "krn_testing.h"
#include "sim_lcd.h"

namespace app_test {

class AppBoot : public testing::Test {
 public:
  // Everything the host's text output received since SetUp.
  static std::string& HostText();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Boots the firmware; in simulator mode it starts in standby, otherwise
  // switched on. `afterStart` runs in the start hook after the layers'
  // start (before any task ran).
  void Boot(bool simulator, std::function<void()> afterStart = {});
  // Shuts the kernel down (every thread joined).
  void Stop();
  // Runs `call` in the helper task holding "ISM_Sema", then lets the
  // notification task dispatch what it notified.
  void Call(const std::function<void()>& call);
  // Presses ON/OFF and runs until the state is `state` (false after 5 s).
  bool PressOnOff(std::uint32_t state);
  // Runs until the notification task is idle with nothing pending (or the
  // instrument is off).
  void Settle();

  krn_testing::VirtualKernel& Kernel() { return *mKernel; }

  TemporaryDataRoot mRoot;

 private:
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

}  // namespace app_test

// firmware_core_exit_test.cpp - the exit around a switch-off for good (RI):
// the state reads OFF from the switch-off's start, while its power-down may
// still stop the sweep before it writes the files. An exit in that window
// reports the files saved only once they are written, as an exit after the
// power-down's end does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "apl.h"
#include "app_task_testing.h"
#include "firmware_core.h"
#include "ios_uart.h"
#include "sim_window.h"
#include "uim_testing.h"

namespace {

constexpr const char* kCableName = "Exit cable";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PC end of the remote line, in memory.
class Line {
 public:
  explicit Line(krn_testing::VirtualKernel& kernel) : mKernel(kernel) {}

  // Sends `bytes`; what came back once it holds `crs` CRs (or after 10 s).
  std::string Exchange(const std::string& bytes, int crs) {
    for (const char c : bytes) {
      while (IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c)) ==
             IOS_RECEIVE_BUFFER_FULL) {
        mKernel.RunFor(5);
      }
    }
    std::string answer;
    mKernel.RunUntil(
        [&] {
          std::uint8_t byte = 0;
          while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &byte) == OK) answer += static_cast<char>(byte);
          return std::count(answer.begin(), answer.end(), '\r') >= crs;
        },
        10000);
    return answer;
  }

 private:
  krn_testing::VirtualKernel& mKernel;
};

struct ExitCase {
  const char* name;
  bool afterThePowerDown;  // the exit comes after the power-down's end, not in its window
};

class ExitAtASwitchOff : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitAtASwitchOff, ReportsTheFilesSavedOnlyOnceTheyAreWritten) {
  uim_testing::HarnessOptions options;
  options.simulator = true;
  uim_testing::UiHarness ui(options);
  krn_testing::VirtualKernel& kernel = ui.Kernel();
  kvx_testing::AskOnOffPress();
  ASSERT_TRUE(kernel.RunUntil([] { return APL_GetState() == APL_STATE_ON; }, 10000));
  ASSERT_TRUE(ui.Settle());
  Line line(kernel);
  ASSERT_EQ(line.Exchange("\r", 1), "0\r");
  ASSERT_EQ(line.Exchange(std::string("PK\r\"") + kCableName +
                              "\",2010,6,15,12,30,45,\"exit test\",2.0e8,1.0e2,1.0e-01,1.0e3,2.5e-01\r",
                          2),
            "0\r0\r");

  // RI: the shutdown, a switch-off for good.
  ASSERT_EQ(line.Exchange("RI\r", 1), "0\r");
  ASSERT_TRUE(kernel.RunUntil([] { return APL_GetState() == APL_STATE_OFF; }, 10000));
  const std::filesystem::path flash = ui.Root() / "FLASH";
  if (GetParam().afterThePowerDown) {
    ASSERT_TRUE(kernel.RunUntil([] { return fwhost::SwitchedOffForGood(); }, 10000));
  } else {
    // The window this case is about: off, the power-down not yet at its end.
    ASSERT_FALSE(fwhost::SwitchedOffForGood());
    ASSERT_FALSE(std::filesystem::exists(flash / "cable.bin"));
  }

  SIM_SetWindowPump([&kernel](std::uint32_t ms) { kernel.RunFor(ms); });
  const fwhost::ExitSave save = fwhost::StopTasksAndSave();
  SIM_SetWindowPump(nullptr);
  EXPECT_TRUE(save.saved) << save.failure;
  EXPECT_TRUE(save.switchedOff);
  EXPECT_EQ(save.failure, "");
  ASSERT_TRUE(std::filesystem::exists(flash / "dset.bin"));
  EXPECT_NE(ReadFile(flash / "cable.bin").find(kCableName), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, ExitAtASwitchOff,
                         testing::Values(ExitCase{"WhileThePowerDownStopsTheSweep", false},
                                         ExitCase{"AfterThePowerDown", true}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

}  // namespace

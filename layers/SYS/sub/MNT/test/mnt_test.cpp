// mnt_test.cpp - the kernel's fatal-error hook.
#include "mnt.h"

#include <gtest/gtest.h>

#include "idb.h"
#include "itm.h"
#include "firmware_boot.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

// EXPECT_EXIT runs each call in a child process and matches its error output. The first pattern
// also checks the file name and line in front of the text.
TEST(MntKernelErrorHookDeathTest, KnownCodesBecomeAssertionsWithTheirText) {
  EXPECT_EXIT(MNT_KernelErrorHook(KRN_ERROR_TIMER_HISR), testing::ExitedWithCode(1),
              "ASSERT: \\(mnt_krn_error.cpp, [0-9]+\\): Error Creating Timer HISR");
  EXPECT_EXIT(MNT_KernelErrorHook(KRN_ERROR_TIMER_TASK), testing::ExitedWithCode(1),
              "Error Creating Timer task");
  EXPECT_EXIT(MNT_KernelErrorHook(KRN_ERROR_INTERRUPT), testing::ExitedWithCode(1),
              "Unhandled interrupt error");
}

TEST(MntKernelErrorHookDeathTest, AnUnknownCodeStopsWithoutAMessage) {
  // The pattern "^$" demands empty error output.
  EXPECT_EXIT(MNT_KernelErrorHook(99), testing::ExitedWithCode(1), "^$");
}

// Reports the overflow from inside a task, so that KRN_CurrentTask finds this one; the stack
// itself is not overrun.
void OverflowingTask(std::uint32_t, std::uint32_t) { MNT_KernelErrorHook(KRN_ERROR_STACK); }

TEST(MntKernelErrorHookDeathTest, AStackOverflowNamesTheRunningTask) {
  // This style starts the test program anew for the child, so the kernel boots in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        kvx_testing::FirmwareBoot boot({kvx_testing::BootPart::kServices}, [] {
          ITM_CreateNormalTask(512, 5, OverflowingTask, "OVERFLOW", 0, nullptr, nullptr, 0,
                               KRN_ENABLE_PREEMPT);
        });
        boot.Kernel().RunFor(100);
      },
      testing::ExitedWithCode(1), "\\): OVERFLOW\r");
}

}  // namespace

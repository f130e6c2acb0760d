// app_task_testing.h - a firmware task that plays an application task for
// whole-firmware tests: it runs the test's calls holding "ISM_Sema", as
// the application's own tasks do, and raises the ON/OFF interrupt as
// "RPCTASK" does for a key press.
#pragma once

#include <cstdint>
#include <functional>

#include "krn_testing.h"

namespace kvx_testing {

// Creates the task (priority 3); call from the start hook.
void CreateAppTestTask(const char* pName);
// Asks the task for one ON/OFF press.
void AskOnOffPress();
// Runs `call` in the task; false when it has not run within `maxMs` of
// firmware time.
bool RunAppCall(krn_testing::VirtualKernel& kernel, const std::function<void()>& call,
                std::uint32_t maxMs = 5000);

}  // namespace kvx_testing

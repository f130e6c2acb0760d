// itt_testing.h - the test tool's mode for tests that start the firmware
// more than once in one process.
#pragma once

namespace itt_testing {

// The mode a new process has: the next kernel start runs the test tool
// instead of the layers, until ITT_Init selects the application mode again.
void LeaveApplicationMode();

}  // namespace itt_testing

// itt_mode.cpp - the test tool's start and its application-mode flag.
#include "itt.h"
#include "krn.h"

namespace {
// 0 until ITT_Init: without it the test tool owns the start-up.
std::uint8_t sApplicationMode = 0;
std::uint8_t sUseKernelTask = 0;
KRN_TASK sControllerTask{};
KRN_TASK sTestTask{};
}  // namespace

void ITT_Init() {
  sApplicationMode = 1;
  sUseKernelTask = 1;
  sControllerTask = KRN_TASK{};
  sTestTask = KRN_TASK{};
}

std::uint8_t ITT_IsApplicationMode() { return sApplicationMode; }

void ITT_StartTestTool() {}

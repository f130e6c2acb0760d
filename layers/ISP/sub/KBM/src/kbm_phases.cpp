// kbm_phases.cpp - phase routines and setters of the KBM sub (key
// processing).
#include "ios_kbd.h"
#include "isp_subs.h"
#include "itm.h"
#include "kbm_local.h"
#include "sin.h"

namespace {

KBM_VARIABLES sKbm{};

}  // namespace

KBM_VARIABLES& kbm_Variables() { return sKbm; }

void kbm_ResetVariables() {
  sKbm.keyFunction = nullptr;
  sKbm.twoKeyFunction = nullptr;
  sKbm.timeoutFunction = nullptr;
  sKbm.keyTimeoutMs = KBM_DEFAULT_KEY_TIMEOUT_MS;
  sKbm.numericMode = 1;
  sKbm.alphaPending = 0;
  sKbm.currentLetter = 0;
  sKbm.lastAlphaKey = KEY_NOKEY;
}

void KBM_Init() { kbm_ResetVariables(); }

void KBM_Startup() {
  KBM_SetupTimeoutFunction(nullptr);
  KBM_SetupKeyTimeout(KBM_DEFAULT_KEY_TIMEOUT_MS);
  // A failure to create the task is fatal inside the task manager.
  ITM_CreateNormalTask(
      static_cast<std::uint32_t>(SIN_GetParameter(SIN_KBMKYPRC + SIN_TASK_STACK)),
      static_cast<std::uint8_t>(SIN_GetParameter(SIN_KBMKYPRC + SIN_TASK_LEVEL)),
      kbm_KeyProcessingTask, "KBMKYPRC", 0, nullptr, nullptr,
      static_cast<std::uint16_t>(SIN_GetParameter(SIN_KBMKYPRC + SIN_TASK_TIME_SLICE)),
      static_cast<std::uint8_t>(SIN_GetParameter(SIN_KBMKYPRC + SIN_TASK_PREEMPTION)));
}

KBM_KEY_FUNCTION KBM_SetupKeyFunction(KBM_KEY_FUNCTION function) {
  const KBM_KEY_FUNCTION previous = sKbm.keyFunction;
  sKbm.keyFunction = function;
  sKbm.twoKeyFunction = function;
  return previous;
}

void KBM_SetupTimeoutFunction(KBM_TIMEOUT_FUNCTION function) { sKbm.timeoutFunction = function; }

void KBM_SetupKeyTimeout(std::uint32_t milliseconds) {
  sKbm.keyTimeoutMs = milliseconds;
  // The task's wait in progress still runs with the old time-out: wake it.
  IOS_SignalKeyboardReaders();
}

std::uint32_t KBM_SetupNumericMode(std::uint32_t numericMode) {
  sKbm.numericMode = numericMode;
  return sKbm.numericMode;
}

std::uint32_t KBM_QueryNumericMode() { return sKbm.numericMode; }

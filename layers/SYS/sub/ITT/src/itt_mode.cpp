// itt_mode.cpp - the test tool's start, its two tasks and the hand-over of
// a command to the test task.
//
// The controller task "ITT_CTSK" runs the interpreter; each command runs in
// the test task "ITT_TTSK", so that the interpreter can time it out and go
// on after an expected assertion. The controller has the higher priority
// and blocks while the test task runs the command: the pending command and
// the argument table are never used by both at once.
#include <array>
#include <cstdint>
#include <cstring>

#include "idb.h"
#include "itt_local.h"
#include "sys_upcalls.h"

namespace {

constexpr UNSIGNED kStackSize = 122880;
constexpr std::size_t kStackFillSize = 65535;  // measured for unused stack
constexpr unsigned char kStackFill = 'S';
constexpr OPTION kControllerPriority = 2;
constexpr OPTION kTestTaskPriority = 3;
constexpr UNSIGNED kTimeSlice = 10;
constexpr KRN_EVENT_FLAGS kStartFlag = 0x1;

// 0 until ITT_Init: a test that boots the firmware without it drives the
// test tool itself.
std::uint8_t sApplicationMode = 0;
std::uint8_t sUseKernelTask = 0;
bool sCommandLineGiven = false;
KRN_TASK sControllerTask{};
KRN_TASK sTestTask{};
alignas(16) std::array<std::uint8_t, kStackSize> sControllerStack{};
alignas(16) std::array<std::uint8_t, kStackSize> sTestStack{};
ITT_COMMAND_HANDLER sPendingCommand = nullptr;
int sCommandResult = 0;  // the test task's last command's
ITT_END_HOOK sEndHook = nullptr;

void itt_FillStack(std::array<std::uint8_t, kStackSize>& stack) {
  std::memset(stack.data(), kStackFill, kStackFillSize);
}

void itt_ControllerEntry(UNSIGNED, void*) {
  const int exitCode = ITT_Interpreter();
  ITT_CloseFiles();
  SIM_Terminate();
  if (sEndHook != nullptr) {
    sEndHook(exitCode);
  }
}

void itt_TestTaskEntry(UNSIGNED, void*) {
  for (;;) {
    KRN_EVENT_FLAGS flags = 0;
    const STATUS status = ITT_WaitForSignals(&flags);
    if (status == KRN_TIMEOUT) {
      continue;  // nothing started: wait again
    }
    if (status != KRN_SUCCESS) {
      KRN_Sleep(1);  // reported; do not spin on a broken group
      continue;
    }
    if ((flags & kStartFlag) != 0 && sPendingCommand != nullptr) {
      const auto address = reinterpret_cast<std::uintptr_t>(sPendingCommand);
      IDB_Print("Executing ITT command; Function address = %04x%04x",
                static_cast<unsigned>((address >> 16) & 0xFFFF),
                static_cast<unsigned>(address & 0xFFFF));
      sCommandResult = sPendingCommand();
      ITT_SignalTestCompleted();
    }
  }
}

STATUS itt_CreateTestTask() {
  itt_FillStack(sTestStack);
  return KRN_CreateTask(&sTestTask, "ITT_TTSK", itt_TestTaskEntry, 0, nullptr, sTestStack.data(),
                        kStackSize, kTestTaskPriority, kTimeSlice, KRN_ENABLE_PREEMPT, KRN_START);
}

// The old test task is parked in its failed assertion for good: a fresh one
// starts from its entry, with the start flags cleared.
void itt_RestartTestTask() {
  KRN_TerminateTask(&sTestTask);
  ITT_ResetSignals();
  itt_FillStack(sTestStack);
  if (KRN_ResetTask(&sTestTask, 0, nullptr) == KRN_SUCCESS) {
    KRN_ResumeTask(&sTestTask);
  }
}

}  // namespace

void ITT_Init() {
  sApplicationMode = 1;
  sUseKernelTask = 1;
  sControllerTask = KRN_TASK{};
  sTestTask = KRN_TASK{};
}

std::uint8_t ITT_IsApplicationMode() { return sApplicationMode; }

void itt_ClearApplicationMode() {
  sApplicationMode = 0;
  sUseKernelTask = 0;
}

bool itt_UsesKernelTask() { return sUseKernelTask != 0; }

void ITT_SetEndHook(ITT_END_HOOK hook) { sEndHook = hook; }

int ITT_StartFromCommandLine(int argc, char** argv) {
  sApplicationMode = 0;
  sCommandLineGiven = true;
  sUseKernelTask = (argc > 1 && std::strcmp(argv[1], "-ittnkt") == 0) ? 0 : 1;
  itt_ResetConsole();
  if (argc > 2 && ITT_ParseOptions(argc - 2, argv + 2) != 0) {
    return 1;
  }
  ITT_ResetMenus();
  itt_ResetInterpreter();
  if (ITT_RegisterAllMenus() != 0) {
    ITT_OutputText("!Error: Menu initialisation failed");
    ITT_CloseFiles();
    return 1;
  }
  return 0;
}

void ITT_StartTestTool() {
  if (!sCommandLineGiven) {
    return;
  }
  ITT_ResetVariables();
  itt_FillStack(sControllerStack);
  STATUS status = KRN_CreateTask(&sControllerTask, "ITT_CTSK", itt_ControllerEntry, 0, nullptr,
                                 sControllerStack.data(), kStackSize, kControllerPriority,
                                 kTimeSlice, KRN_ENABLE_PREEMPT, KRN_START);
  if (status != KRN_SUCCESS) {
    itt_Output("Unable to create ITT Controller task, (%d)", static_cast<int>(status));
  }
  if (sUseKernelTask != 0) {
    status = itt_CreateTestTask();
    if (status != KRN_SUCCESS) {
      itt_Output("Unable to create ITT Test Task, (%d)", static_cast<int>(status));
    }
  }
  ITT_CreateSignals();
  // From now on an assertion in the test task ends only its command; one
  // anywhere else ends the run.
  IDB_EnterTestToolMode(sUseKernelTask != 0 ? &sTestTask : nullptr, ITT_SignalTestAborted);
}

bool itt_RunCommand(ITT_COMMAND_HANDLER handler, bool expectAssert, int* pResult) {
  if (sUseKernelTask == 0) {
    *pResult = handler();
    return true;
  }
  *pResult = 1;  // unless the test task completes the command
  sPendingCommand = handler;
  ITT_SignalTestStart();
  KRN_EVENT_FLAGS flags = 0;
  const STATUS status = ITT_WaitForTestCompletion(&flags);
  sPendingCommand = nullptr;
  if (status == KRN_SUCCESS && !ITT_IsTestAborted(flags)) {
    *pResult = sCommandResult;
  }
  if (status == KRN_TIMEOUT) {
    // The test task is still inside the command; its late completion would
    // be taken for the next command's, so the run ends here.
    ITT_OutputText("ITT Warning: Test aborted because of timeout.");
    return false;
  }
  if (status == KRN_SUCCESS && ITT_IsTestAborted(flags)) {
    if (!expectAssert) {
      ITT_OutputText("ITT Warning: Remaining commands ignored because of an assert");
      return false;
    }
    itt_RestartTestTask();
  }
  return true;
}

void ITT_Background() {}

CONTROL_TYPE ITT_Calibrate(CONTROL_TYPE control) { return control; }

void ITT_Shutdown() {
  if (KRN_SuspendTask(&sControllerTask) != KRN_SUCCESS) {
    ITT_OutputText("Unable to suspend ITT task");
  }
}

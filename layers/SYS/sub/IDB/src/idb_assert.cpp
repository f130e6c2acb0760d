// idb_assert.cpp - the failed-assertion path and the firmware stop.
#include <unistd.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_text.h"
#include "idb_local.h"
#include "krn.h"
#include "sys_upcalls.h"

namespace {

constexpr int kMaxCheckedTasks = 32;
constexpr int kMaxLinesPerFailure = 2;  // the assertion and one stack overflow
constexpr unsigned char kStackFill = 'S';

// Set until IDB_Init runs, so that code used without a firmware start
// (library unit tests) ends the process on a failed assertion.
std::uint8_t sExitOnAssertion = 1;
std::array<char, IDB_MESSAGE_SIZE> sAssertBuffer{};

// The messages of the failure being reported, for stderr on the exit path.
std::array<std::array<char, IDB_MESSAGE_SIZE>, kMaxLinesPerFailure> sFailureLines{};
int sNrOfFailureLines = 0;
bool sFailureInProgress = false;
// The halt's message, once the firmware has halted.
std::array<char, IDB_MESSAGE_SIZE> sHaltText{};
bool sHalted = false;

// Test-tool mode: the task whose failures end only its command.
bool sTestToolMode = false;
KRN_TASK* sTestTask = nullptr;
void (*sOnTestAbort)() = nullptr;

void idb_Report(const char* pText) {
  idb_StoreMessage(pText);
  HostOutputText(pText);
  if (sNrOfFailureLines < kMaxLinesPerFailure) {
    std::snprintf(sFailureLines[sNrOfFailureLines].data(), IDB_MESSAGE_SIZE, "%s", pText);
    ++sNrOfFailureLines;
  }
}

bool idb_StackIsIntact(const KRN_TASK& task) {
  if (task.pStackStart == nullptr || task.stackSize < 4) {
    return true;  // no firmware stack block to look at
  }
  const auto* pBytes = static_cast<const unsigned char*>(task.pStackStart);
  return pBytes[0] == kStackFill && pBytes[1] == kStackFill && pBytes[2] == kStackFill &&
         pBytes[3] == kStackFill;
}

// Reports the first task whose stack block no longer starts with 'S'.
void idb_CheckStacks() {
  if (KRN_Initialize_State == KRN_NOT_INITIALIZED) {
    return;
  }
  std::array<KRN_TASK*, kMaxCheckedTasks> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), kMaxCheckedTasks);
  for (UNSIGNED i = 0; i < count; ++i) {
    if (tasks[i] != nullptr && !idb_StackIsIntact(*tasks[i])) {
      std::snprintf(sAssertBuffer.data(), sAssertBuffer.size(), "stack overflow: %.*s",
                    KRN_MAX_NAME, tasks[i]->name);
      idb_Report(sAssertBuffer.data());
      return;
    }
  }
}

[[noreturn]] void idb_ExitProcess() {
  for (int i = 0; i < sNrOfFailureLines; ++i) {
    std::fprintf(stderr, "%s\n", sFailureLines[i].data());
  }
  std::fflush(stderr);
  // Wait for a key only on a console: a terminal to read the key from and
  // one that shows the message. Without one (a test, a pipe, the desktop
  // program) nobody could answer, so the process ends at once.
  if (isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0) {
    std::getchar();
  }
  SIM_Terminate();
  std::fflush(nullptr);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // libFuzzer saves the input on a deadly signal, never on _Exit.
  std::abort();
#else
  // No static destructors: other firmware threads may still be parked in
  // the kernel and use them.
  std::_Exit(1);
#endif
}

// Shows `pText` on the LCD and halts the firmware for good: every other
// task and then the calling task are suspended with interrupts locked. Host
// threads can still enter the kernel (the window keeps showing the screen)
// and the kernel can still be shut down.
[[noreturn]] void idb_HaltFirmware(const char* pText) {
  KRN_TASK* pSelf = KRN_CurrentTask();
  if (pSelf == nullptr || KRN_Initialize_State != KRN_END_INITIALIZE) {
    idb_ExitProcess();  // no task to halt
  }
  if (pText != nullptr) {
    GDR_ShowAssertionScreen(pText);
  }
  std::snprintf(sHaltText.data(), sHaltText.size(), "%s",
                pText != nullptr ? pText : "the firmware stopped");
  sHaltText[std::strcspn(sHaltText.data(), "\r")] = '\0';
  sHalted = true;
  std::array<KRN_TASK*, kMaxCheckedTasks> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), kMaxCheckedTasks);
  for (UNSIGNED i = 0; i < count; ++i) {
    if (tasks[i] != nullptr && tasks[i] != pSelf) {
      KRN_SuspendTask(tasks[i]);
    }
  }
  for (;;) {
    KRN_SuspendTask(pSelf);
  }
}

// The test task's failure: the message is out, so the firmware goes on
// (interrupts as before) while this task stays parked for good.
[[noreturn]] void idb_AbortTestTask(int interruptLevel) {
  KRN_TASK* pSelf = KRN_CurrentTask();
  sFailureInProgress = false;
  sNrOfFailureLines = 0;
  idb_RestoreInterrupts(interruptLevel);
  if (sOnTestAbort != nullptr) {
    sOnTestAbort();
  }
  for (;;) {
    KRN_SuspendTask(pSelf);
  }
}

// `pText`: the message for the screen, or null for none.
[[noreturn]] void idb_Stop(const char* pText) {
  if (sExitOnAssertion != 0 || sTestToolMode) {
    idb_ExitProcess();
  }
  idb_HaltFirmware(pText);
}

}  // namespace

void idb_FormatAssertText(char* pBuffer, std::size_t size, const char* pSourcePath, int line,
                          const char* pFormat, va_list args) {
  int length = std::snprintf(pBuffer, size, "ASSERT: (%s, %d): ", idb_FileName(pSourcePath), line);
  if (length < 0) {
    length = 0;
    pBuffer[0] = '\0';
  }
  const std::size_t room = size - 1;  // the carriage return always fits
  if (static_cast<std::size_t>(length) < room) {
    std::vsnprintf(pBuffer + length, room - length, pFormat, args);
  }
  std::size_t end = std::strlen(pBuffer);
  if (end > room - 1) {
    end = room - 1;
  }
  pBuffer[end] = '\r';
  pBuffer[end + 1] = '\0';
}

// A start after a halt in the same process: no failure in progress and no
// halt. The test tool's mode is entered before INIT and stays.
void idb_ResetAssert() {
  sExitOnAssertion = 0;
  sAssertBuffer.fill('\0');
  sFailureLines = {};
  sNrOfFailureLines = 0;
  sFailureInProgress = false;
  sHaltText.fill('\0');
  sHalted = false;
}

void IDB_SetExitOnAssertion(std::uint8_t flag) { sExitOnAssertion = flag; }

const char* IDB_GetHaltMessage() { return sHalted ? sHaltText.data() : nullptr; }

void IDB_AssertFailed(const char* pSourcePath, int line, const char* pFormat, ...) {
  if (sFailureInProgress) {
    idb_ExitProcess();  // failed again while reporting: nothing more to show
  }
  sFailureInProgress = true;
  const int interruptLevel = idb_LockInterrupts();

  va_list args;
  va_start(args, pFormat);
  idb_FormatAssertText(sAssertBuffer.data(), sAssertBuffer.size(), pSourcePath, line, pFormat,
                       args);
  va_end(args);
  idb_Report(sAssertBuffer.data());

  idb_CheckStacks();
  if (sTestToolMode && sTestTask != nullptr && KRN_CurrentTask() == sTestTask) {
    idb_AbortTestTask(interruptLevel);
  }
  idb_Stop(sAssertBuffer.data());
}

void idb_LeaveTestToolMode() {
  sTestToolMode = false;
  sTestTask = nullptr;
  sOnTestAbort = nullptr;
}

void IDB_EnterTestToolMode(KRN_TASK* pTestTask, void (*pOnAbort)()) {
  sTestToolMode = true;
  sTestTask = pTestTask;
  sOnTestAbort = pOnAbort;
}

void IDB_StopFirmware() {
  if (!sFailureInProgress) {
    sFailureInProgress = true;
    idb_LockInterrupts();
  }
  idb_Stop(nullptr);
}

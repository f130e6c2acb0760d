// The contexts kernel threads run in: a task's host stack ends on a guard
// page, and a task's thread ends exactly once, its frames destroyed, however
// it is stopped (deleted, reset, shut down) and whatever it was doing.
#include <fcntl.h>
#include <signal.h>
#include <alloca.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "krn_fiber.h"
#include "krn_test_support.h"

namespace {

using namespace krn_test;

// --- The guard ----------------------------------------------------------------

KRN_TASK sDeep;
std::uintptr_t sStackTop = 0;
std::array<char, 64 * 1024> sAlternateStack;

std::array<char, 1 << 20> sMaps;

std::uintptr_t ParseHex(const char*& p) {
  std::uintptr_t value = 0;
  for (;; ++p) {
    const char ch = *p;
    if (ch >= '0' && ch <= '9') {
      value = value * 16 + static_cast<std::uintptr_t>(ch - '0');
    } else if (ch >= 'a' && ch <= 'f') {
      value = value * 16 + static_cast<std::uintptr_t>(ch - 'a' + 10);
    } else {
      return value;
    }
  }
}

// Exits 3 when the fault lies in an inaccessible stretch of its own right
// below the mapping of the task's stack (its guard), 4 otherwise.
// Only system calls and plain code: it runs in the signal handler.
extern "C" void OnFault(int, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const int fd = open("/proc/self/maps", O_RDONLY);
  std::size_t length = 0;
  for (;;) {
    const ssize_t got = read(fd, sMaps.data() + length, sMaps.size() - 1 - length);
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  sMaps[length] = '\0';
  std::uintptr_t guardStart = 0;
  std::uintptr_t guardEnd = 0;
  bool guardFound = false;
  bool stackAbove = false;
  for (const char* p = sMaps.data(); *p != '\0';) {
    const std::uintptr_t start = ParseHex(p);
    ++p;  // '-'
    const std::uintptr_t end = ParseHex(p);
    ++p;  // ' '
    const bool inaccessible = p[0] == '-' && p[1] == '-' && p[2] == '-';
    if (start <= address && address < end && inaccessible) {
      guardStart = start;
      guardEnd = end;
      guardFound = true;
    }
    if (guardFound && start == guardEnd && start <= sStackTop && sStackTop < end) stackAbove = true;
    while (*p != '\0' && *p != '\n') ++p;
    if (*p == '\n') ++p;
  }
  const bool onGuard = guardFound && stackAbove && guardEnd - guardStart == KRN_FIBER_GUARD_BYTES;
  _exit(onGuard ? 3 : 4);
}

// Deeper than any stack: the bound only keeps the compiler from calling
// the recursion endless.
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth > (1 << 30)) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

void DeepTask(UNSIGNED, void*) {
  int top = 0;
  sStackTop = reinterpret_cast<std::uintptr_t>(&top);
  // The handler needs a stack of its own: the task's is used up.
  stack_t alternate{};
  alternate.ss_sp = sAlternateStack.data();
  alternate.ss_size = sAlternateStack.size();
  sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
  Note(std::to_string(Recurse(0)));
}

void DeepHook(void*) { CreateTask(&sDeep, "deep", DeepTask, 5); }

class KernelFiber : public KernelTest {};

TEST_F(KernelFiber, DeepRecursionInATaskStopsOnItsGuard) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        krn_testing::VirtualKernel kernel(DeepHook);
        kernel.RunUntilIdle();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

// --- Stack use ------------------------------------------------------------------

KRN_TASK sLight;
KRN_TASK sHeavy;
KRN_TASK sIdle;

// Touches `bytes` of stack below its caller's frame.
void UseStack(std::size_t bytes) {
  volatile char* area = static_cast<char*>(alloca(bytes));
  for (std::size_t i = 0; i < bytes; i += 64) area[i] = 1;
  area[0] = 1;
}

void LightTask(UNSIGNED, void*) { UseStack(1024); }
void HeavyTask(UNSIGNED, void*) { UseStack(256 * 1024); }

void UseHook(void*) {
  CreateTask(&sLight, "light", LightTask, 5);
  CreateTask(&sHeavy, "heavy", HeavyTask, 5);
  CreateTask(&sIdle, "idle", LightTask, 5, 0, nullptr, 0, KRN_ENABLE_PREEMPT, KRN_NO_START);
}

TEST_F(KernelFiber, StackUseIsWhatTheTaskRanOnToTheDeepestWord) {
  krn_testing::VirtualKernel kernel(UseHook);
  EXPECT_TRUE(kernel.RunUntilIdle());
  const UNSIGNED light = KRN_TaskStackUsed(&sLight);
  const UNSIGNED heavy = KRN_TaskStackUsed(&sHeavy);
  EXPECT_GE(light, 1024u);
  EXPECT_LT(light, 256u * 1024);
  EXPECT_GE(heavy, 256u * 1024);
  EXPECT_LT(heavy - light, 256u * 1024 + 16 * 1024);
  EXPECT_EQ(KRN_TaskStackUsed(&sIdle), 0u);  // never run
  KRN_TASK unknown{};
  EXPECT_EQ(KRN_TaskStackUsed(&unknown), 0u);
}

// --- Ending a task's thread ------------------------------------------------------

enum class End { DELETE, RESET, SHUTDOWN };
// What the task's thread is doing when it is ended.
enum class State {
  NEVER_RUN,  // created suspended, never switched to
  WAITING,    // parked in a semaphore wait
  BORROWED,   // its stack runs a HISR that waits for an outside thread
  ORPHANED,   // ended by the HISR that runs on its stack
};
// Who ends it: the test's thread, a thread of its own, another task, the HISR.
enum class Caller { TEST, OUTSIDE, TASK, HISR };

struct EndCase {
  const char* name;
  State state;
  End end;
  Caller caller;
};

KRN_TASK sVictim;
KRN_TASK sKiller;
KRN_HISR sHisr;
KRN_SEMAPHORE sNever;
char sHisrStack[256];
EndCase sCase{};
int sFrames = 0;
std::thread sOutside;

struct Frame {
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame() { ++sFrames; }
};

void Victim(UNSIGNED argc, void*) {
  Frame frame;
  Note("start" + std::to_string(argc));
  if (argc == 0) {
    if (sCase.state == State::WAITING) KRN_ObtainSemaphore(&sNever, KRN_SUSPEND);
    if (sCase.state == State::BORROWED || sCase.state == State::ORPHANED) KRN_ActivateHisr(&sHisr);
    Note("never");
  }
}

void CreateVictim(UNSIGNED argc, OPTION start) {
  CreateTask(&sVictim, "victim", Victim, 5, argc, nullptr, 0, KRN_ENABLE_PREEMPT, start);
}

// Ends the victim as the case says (delete or reset) and starts it again
// with argument 1.
void EndAndRestart() {
  KRN_TerminateTask(&sVictim);
  if (sCase.end == End::DELETE) {
    Note(KRN_DeleteTask(&sVictim) == KRN_SUCCESS ? "deleted" : "delete!");
    CreateVictim(1, KRN_START);
  } else {
    Note(KRN_ResetTask(&sVictim, 1, nullptr) == KRN_SUCCESS ? "reset" : "reset!");
    KRN_ResumeTask(&sVictim);
  }
}

void FromOutside() {
  KRN_OutsideSection hold;
  EndAndRestart();
}

void Hisr() {
  if (sCase.state == State::ORPHANED) {
    EndAndRestart();
    return;
  }
  // Each call is a scheduling point: the one after the outside thread
  // asked for the processor parks this run for good.
  sOutside = std::thread(FromOutside);
  for (;;) KRN_RetrieveClock();
}

void Killer(UNSIGNED, void*) {
  if (sCase.caller == Caller::TASK) EndAndRestart();
}

void EndHook(void*) {
  KRN_CreateSemaphore(&sNever, "never", 0, KRN_FIFO);
  KRN_CreateHisr(&sHisr, "hisr", Hisr, 2, sHisrStack, sizeof sHisrStack);
  CreateVictim(0, sCase.state == State::NEVER_RUN ? KRN_NO_START : KRN_START);
  CreateTask(&sKiller, "killer", Killer, 9);
}

class KernelTaskEnd : public KernelTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(KernelTaskEnd, DestroysTheTasksFramesOnceAndTheNextStartWorks) {
  sCase = GetParam();
  sFrames = 0;
  const int ranBefore = (sCase.state == State::NEVER_RUN) ? 0 : 1;
  {
    krn_testing::VirtualKernel kernel(EndHook);
    EXPECT_TRUE(kernel.RunUntilIdle());
    if (sCase.caller == Caller::TEST && sCase.end != End::SHUTDOWN) EndAndRestart();
    if (sCase.end != End::SHUTDOWN) {
      EXPECT_TRUE(kernel.RunUntilIdle());
      if (sOutside.joinable()) sOutside.join();
      // The old thread's frame went once, the new run's own at its end.
      EXPECT_EQ(sFrames, ranBefore + 1);
      EXPECT_EQ(Log().back(), "start1");
    }
  }
  if (sOutside.joinable()) sOutside.join();
  EXPECT_EQ(Joined().find("never"), std::string::npos) << Joined();
  EXPECT_EQ(sFrames, (sCase.end == End::SHUTDOWN) ? ranBefore : ranBefore + 1);
  // A fresh kernel runs the task again from the start.
  Log().clear();
  sFrames = 0;
  sCase.state = State::WAITING;
  sCase.caller = Caller::TEST;
  {
    krn_testing::VirtualKernel kernel(EndHook);
    EXPECT_TRUE(kernel.RunUntilIdle());
    EXPECT_EQ(Joined(), "start0");
  }
  EXPECT_EQ(sFrames, 1);
}

std::string CaseName(const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Kernel, KernelTaskEnd,
    ::testing::Values(EndCase{"NeverRunDeletedByTheTest", State::NEVER_RUN, End::DELETE, Caller::TEST},
                      EndCase{"NeverRunResetByATask", State::NEVER_RUN, End::RESET, Caller::TASK},
                      EndCase{"NeverRunShutDown", State::NEVER_RUN, End::SHUTDOWN, Caller::TEST},
                      EndCase{"WaitingDeletedByTheTest", State::WAITING, End::DELETE, Caller::TEST},
                      EndCase{"WaitingResetByTheTest", State::WAITING, End::RESET, Caller::TEST},
                      EndCase{"WaitingDeletedByATask", State::WAITING, End::DELETE, Caller::TASK},
                      EndCase{"WaitingResetByATask", State::WAITING, End::RESET, Caller::TASK},
                      EndCase{"WaitingShutDown", State::WAITING, End::SHUTDOWN, Caller::TEST},
                      EndCase{"BorrowedDeletedFromOutside", State::BORROWED, End::DELETE, Caller::OUTSIDE},
                      EndCase{"BorrowedResetFromOutside", State::BORROWED, End::RESET, Caller::OUTSIDE},
                      EndCase{"OrphanedByItsHisrDelete", State::ORPHANED, End::DELETE, Caller::HISR},
                      EndCase{"OrphanedByItsHisrReset", State::ORPHANED, End::RESET, Caller::HISR}),
    CaseName);

}  // namespace

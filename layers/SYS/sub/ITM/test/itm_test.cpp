// itm_test.cpp - normal tasks, priorities, sleeps, identity and the stack
// watch.
#include "itm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host_text.h"
#include "idb.h"
#include "itm_local.h"
#include "firmware_boot.h"
#include "krn_testing.h"
#include "sin.h"
#include "sys_subs.h"

namespace {

// Runs the task layer on a virtual kernel and checks what its normal tasks do: their order,
// sleeps, start and end routines, stacks, state changes and fatal exits. Apart from the conversion
// test, a test hands Boot a start-up function that creates the tasks, and most then drive the
// kernel by hand with RunUntilIdle or RunFor. The task bodies leave their trace in gEvents, which
// SetUp empties, and the test compares that list once the kernel call returns. Fatal cases run in
// a child process, so their events do not reach the parent's list.
std::vector<std::string> gEvents;

class Itm : public testing::Test {
 protected:
  void SetUp() override {
    // The threadsafe style starts the test binary anew for a death test and runs the test up to
    // its EXPECT_EXIT, rather than going on in a fork of a process that may hold other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gEvents.clear();
  }
  // Starts a fresh firmware with the given start-up function. The returned reference and mKernel
  // point into mBoot, so they hold until the next Boot or the end of the test.
  krn_testing::VirtualKernel& Boot(std::function<void()> startUp) {
    mKernel = nullptr;
    // The old firmware is destroyed first; the assignment below alone would build the new one
    // while the old one still existed.
    mBoot.reset();
    using kvx_testing::BootPart;
    mBoot = std::make_unique<kvx_testing::FirmwareBoot>(
        std::initializer_list<BootPart>{BootPart::kServices}, std::move(startUp));
    mKernel = &mBoot->Kernel();
    return *mKernel;
  }
  std::unique_ptr<kvx_testing::FirmwareBoot> mBoot;
  krn_testing::VirtualKernel* mKernel = nullptr;
};

// Fixes the arguments a plain test task does not vary: a 512-byte stack, no start or end routine,
// and preemption enabled.
ITM_TASK_ID Create(ITM_TASK_ENTRY entry, const char* pName, std::uint8_t level,
                   std::uint32_t userValue = 0) {
  return ITM_CreateNormalTask(512, level, entry, pName, userValue, nullptr, nullptr, 0,
                              KRN_ENABLE_PREEMPT);
}

TEST(ItmConversions, LevelsAndTimeSlices) {
  struct Level {
    std::uint8_t level;
    OPTION priority;
  };
  // The pairs fit 256 - 16 x level: level 9 gives 256 - 144 = 112. A higher level is a lower
  // kernel number.
  for (const Level& c : {Level{9, 112}, Level{12, 64}, Level{1, 240}, Level{15, 16}}) {
    EXPECT_EQ(ITM_KernelPriority(c.level), c.priority) << int(c.level);
  }
  struct Slice {
    std::uint16_t ms;
    UNSIGNED ticks;
  };
  // Zero stays 0; the other rows fit ms / 20 rounded down, plus 1: 19 gives 0 + 1 = 1, 20 gives 1
  // + 1 = 2 and 100 gives 5 + 1 = 6. Sleeps follow another rule, see SleepTicks.
  for (const Slice& c : {Slice{0, 0}, Slice{10, 1}, Slice{19, 1}, Slice{20, 2}, Slice{100, 6}}) {
    EXPECT_EQ(ITM_TimeSliceTicks(c.ms), c.ticks) << c.ms;
  }
}

void RecordName(std::uint32_t, std::uint32_t) {
  char name[KRN_MAX_NAME + 1];
  ITM_GetCurrentTaskName(name);
  gEvents.emplace_back(name);
}

TEST_F(Itm, AHigherLevelRunsFirst) {
  // The order of creation differs from the order by level, so running tasks in the order they were
  // created would fail here.
  Boot([] {
    Create(RecordName, "LOW", 5);
    Create(RecordName, "HIGH", 9);
    Create(RecordName, "MIDDLE", 7);
  });
  mKernel->RunUntilIdle();
  EXPECT_THAT(gEvents, testing::ElementsAre("HIGH", "MIDDLE", "LOW"));
}

TEST_F(Itm, AChangedLevelTakesEffectInTheKernel) {
  Boot([] {
    const ITM_TASK_ID low = Create(RecordName, "LOW", 5);
    Create(RecordName, "HIGH", 9);
    // Level 12 lifts LOW above HIGH's 9 before either has run, so the expected order turns round.
    ITM_SetTaskPriority(low, 12);
  });
  mKernel->RunUntilIdle();
  EXPECT_THAT(gEvents, testing::ElementsAre("LOW", "HIGH"));
}

// Measures sleeps on the kernel clock. A tick is 20 ms (1000 ms gives 50), so 40 gives 2, while 19
// would round down to 0 and is raised to 1.
void SleepTicks(std::uint32_t, std::uint32_t) {
  for (std::uint16_t ms : {0, 19, 40, 1000}) {
    const UNSIGNED before = KRN_RetrieveClock();
    ITM_SleepMilliseconds(ms);
    gEvents.push_back(std::to_string(ms) + ":" + std::to_string(KRN_RetrieveClock() - before));
  }
}

TEST_F(Itm, SleepsRoundDownToTicksButAtLeastOne) {
  Boot([] { Create(SleepTicks, "SLEEPER", 5); });
  mKernel->RunUntilIdle();
  EXPECT_THAT(gEvents, testing::ElementsAre("0:1", "19:1", "40:2", "1000:50"));
}

// The 77 left in *pArgument is what Entry and End later receive as their argument.
void Start(std::uint32_t userValue, std::uint32_t* pArgument) {
  gEvents.push_back("start " + std::to_string(userValue));
  *pArgument = 77;
}
void Entry(std::uint32_t userValue, std::uint32_t argument) {
  const ITM_TASK_ID self = ITM_GetCurrentTaskId();
  gEvents.push_back("entry " + std::to_string(userValue) + " " + std::to_string(argument) + " id " +
                    std::to_string(self.taskType) + "/" + std::to_string(self.taskIndex));
}
void End(std::uint32_t userValue, std::uint32_t argument) {
  gEvents.push_back("end " + std::to_string(userValue) + " " + std::to_string(argument));
}

TEST_F(Itm, ATaskRunsStartEntryAndEndAndThenCountsAsStopped) {
  ITM_TASK_ID id{};
  Boot([&] {
    Create(RecordName, "FIRST", 3);
    id = ITM_CreateNormalTask(512, 5, Entry, "SHELL", 42, Start, End, 0, KRN_ENABLE_PREEMPT);
  });
  EXPECT_EQ(id.taskType, ITM_TT_NORMAL);
  EXPECT_EQ(id.taskIndex, 1);
  // A created task already counts as running before the kernel is told to run.
  EXPECT_EQ(itm_QueryTaskState(id), ITM_STATE_RUNNING);
  mKernel->RunUntilIdle();
  // SHELL's level 5 beats FIRST's 3, so its three routines finish before FIRST runs. Its id reads
  // 2/1 because FIRST, created earlier, holds slot 0.
  EXPECT_THAT(gEvents,
              testing::ElementsAre("start 42", "entry 42 77 id 2/1", "end 42 77", "FIRST"));
  EXPECT_EQ(itm_QueryTaskState(id), ITM_STATE_STOPPED);
  // Outside a task there is no id and no name.
  EXPECT_EQ(ITM_GetCurrentTaskId().taskIndex, ITM_TASK_ID_INVALID);
  char name[KRN_MAX_NAME + 1];
  ITM_GetCurrentTaskName(name);
  EXPECT_STREQ(name, "Unkown");
}

TEST_F(Itm, EveryStackComesFromPoolStackFilledWithS) {
  Boot([] {
    ITM_CreateNormalTask(1536, 5, RecordName, "BIG", 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
  });
  const KRN_TASK& task = itm_GetTables().pNormal[0].taskControlBlock;
  ASSERT_EQ(task.stackSize, 1536u);
  const auto* pPoolStart = static_cast<const unsigned char*>(itm_StackPool()->pStart);
  const auto* pStack = static_cast<const unsigned char*>(task.pStackStart);
  EXPECT_GE(pStack, pPoolStart);
  EXPECT_LE(pStack + task.stackSize, pPoolStart + itm_StackPool()->poolSize);
  // The test never runs the kernel itself, so the task has not used its stack and the fill must be
  // whole.
  for (UNSIGNED i = 0; i < task.stackSize; ++i) {
    ASSERT_EQ(pStack[i], 'S') << "byte " << i;
  }
  EXPECT_EQ(std::string(itm_StackPool()->name), "Stack");
  EXPECT_EQ(itm_StackPool()->poolSize, 33792u);
}

// Never returns, so the task lives until it is stopped or destroyed, and the number of events
// tells how often it ran.
void Counter(std::uint32_t, std::uint32_t) {
  for (;;) {
    gEvents.push_back("tick");
    ITM_SleepMilliseconds(100);
  }
}

TEST_F(Itm, ControlSuspendsResumesAndRestartsAStoppedTask) {
  ITM_TASK_ID id{};
  Boot([&] { id = Create(Counter, "COUNTER", 5); });
  // 50 ms is shorter than the 100 ms sleep, so just the first tick is recorded.
  mKernel->RunFor(50);
  EXPECT_EQ(gEvents.size(), 1u);

  ITM_ControlTask(id, SUSPEND);
  EXPECT_EQ(itm_QueryTaskState(id), ITM_STATE_SUSPENDED);
  mKernel->RunFor(1000);
  EXPECT_EQ(gEvents.size(), 1u);

  ITM_ControlTask(id, RESUME);
  EXPECT_EQ(itm_QueryTaskState(id), ITM_STATE_RUNNING);
  mKernel->RunFor(300);
  // The test does not fix how many ticks follow the resume, so the count is kept as the base for
  // the checks after STOP and START.
  const std::size_t afterResume = gEvents.size();
  EXPECT_GT(afterResume, 1u);

  ITM_ControlTask(id, STOP);
  EXPECT_EQ(itm_QueryTaskState(id), ITM_STATE_STOPPED);
  mKernel->RunFor(1000);
  EXPECT_EQ(gEvents.size(), afterResume);

  ITM_ControlTask(id, START);  // from its entry again, at once
  EXPECT_EQ(itm_QueryTaskState(id), ITM_STATE_RUNNING);
  mKernel->RunFor(10);
  EXPECT_EQ(gEvents.size(), afterResume + 1);
  // The expected text is a regular expression, so the parentheses and bars of the assertion are
  // escaped.
  EXPECT_EXIT(ITM_ControlTask(id, ENABLE), testing::ExitedWithCode(1),
              "\\(control == SUSPEND \\) \\|\\| \\(control == STOP \\)");
}

TEST_F(Itm, DestroyReturnsTheStackAndFreesTheSlot) {
  ITM_TASK_ID id{};
  Boot([&] { id = Create(Counter, "COUNTER", 5); });
  mKernel->RunFor(50);
  // Read while the task still holds its block, so the rise after the destroy is exactly that
  // block: 512 bytes plus the pool's overhead.
  const UNSIGNED availableWithTask = itm_StackPool()->available;
  ITM_DestroyTask(id);
  EXPECT_EQ(itm_StackPool()->available, availableWithTask + 512 + KRN_POOL_BLOCK_OVERHEAD);
  mKernel->RunFor(1000);
  EXPECT_EQ(gEvents.size(), 1u);
  // The slot is free again: the next task takes index 0.
  EXPECT_EQ(Create(RecordName, "NEXT", 5).taskIndex, 0);
}

void DestroySelf(std::uint32_t, std::uint32_t) { ITM_DestroyTask(ITM_GetCurrentTaskId()); }

TEST_F(Itm, ATaskCannotDestroyItself) {
  // Boot stands inside the statement, so the kernel that dies belongs to the child process.
  EXPECT_EXIT(
      {
        Boot([] { Create(DestroySelf, "SELF", 5); });
        mKernel->RunFor(100);
      },
      testing::ExitedWithCode(1), "ITM_DestroyTask: cannot commit harikiri...");
}

TEST_F(Itm, FourteenNormalTasksFitAndTheFifteenthIsFatal) {
  // The fifteenth creation happens in the start-up function, so the exit comes within Boot and no
  // run is needed.
  EXPECT_EXIT(Boot([] {
                for (int i = 0; i < 14; ++i) {
                  Create(RecordName, "T", 5);
                }
                Create(RecordName, "ONEMORE", 5);
              }),
              testing::ExitedWithCode(1), "No more normal tasks can be created...");
}

TEST_F(Itm, ATaskWithFewerThan100UnusedStackBytesIsFatal) {
  Boot([] { Create(Counter, "DEEP", 5); });
  mKernel->RunFor(50);
  const KRN_TASK& task = itm_GetTables().pNormal[0].taskControlBlock;
  // 99 'S' bytes left at the low end of the block.
  std::memset(static_cast<unsigned char*>(task.pStackStart) + 99, 0, 1);
  // Clearing offset 99 leaves the fill at offsets 0 to 98, one byte short of the 100 required.
  EXPECT_EXIT(
      {
        for (int i = 0; i < 4; ++i) {
          ITM_CheckStacks();
        }
      },
      testing::ExitedWithCode(1), "Task DEEP out of stack");
}

std::vector<std::string> gPrinted;
void CapturePrint(const char* pText) { gPrinted.emplace_back(pText); }

TEST_F(Itm, TheStackReportShowsTheHighestUseSeen) {
  Boot([] { Create(Counter, "USER", 5); });
  mKernel->RunFor(50);
  const KRN_TASK& task = itm_GetTables().pNormal[0].taskControlBlock;
  // The stack grows down: use shows at the high end of the block.
  auto* pTop = static_cast<unsigned char*>(task.pStackEnd) - 112;
  // The use is written by hand, from pTop to the byte before pStackEnd, which is the 112 the
  // report must show.
  std::memset(pTop, 0, 112);
  ITM_CheckStacks();
  std::memset(pTop + 12, 'S', 100);
  ITM_CheckStacks();  // less use now: the maximum stays
  gPrinted.clear();
  HostSetTextSink(CapturePrint);
  ITM_ReportStackUsage();
  // Without this, output of later tests would still go to gPrinted.
  HostSetTextSink(nullptr);
  EXPECT_THAT(gPrinted, testing::ElementsAre("Task: USER\tUsed stack size\t=\t112\t"));
}

}  // namespace

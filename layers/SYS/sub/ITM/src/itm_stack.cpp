// itm_stack.cpp - the stack watch.
//
// Host threads run on stacks of their own, so the firmware stack block of a
// task shows what the firmware wrote into it; the watch reads that block.
#include <array>
#include <cstdint>

#include "idb.h"
#include "itm_local.h"

namespace {

constexpr int kNrOfWatchedTasks = 32;
constexpr std::uint32_t kMinFreeStack = 100;
constexpr unsigned char kStackFill = 'S';

std::array<std::uint32_t, kNrOfWatchedTasks> sHighestUse{};
std::uint8_t sWatchPosition = 0;

// Unused bytes: the 'S' bytes from the low end of the block.
std::uint32_t itm_UnusedStack(const KRN_TASK& task) {
  const auto* pBytes = static_cast<const unsigned char*>(task.pStackStart);
  std::uint32_t count = 0;
  while (count < task.stackSize && pBytes[count] == kStackFill) {
    ++count;
  }
  return count;
}

}  // namespace

void itm_ResetStackWatch() {
  sHighestUse.fill(0);
  sWatchPosition = 0;
}

void ITM_CheckStacks() {
  std::array<KRN_TASK*, kNrOfWatchedTasks> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), kNrOfWatchedTasks);
  if (count == 0) {
    return;
  }
  if (sWatchPosition >= count) {
    sWatchPosition = 0;
  }
  const KRN_TASK* pTask = tasks[sWatchPosition];
  if (pTask != nullptr && pTask->pStackStart != nullptr) {
    const std::uint32_t unused = itm_UnusedStack(*pTask);
    const std::uint32_t used = pTask->stackSize - unused;
    if (used > sHighestUse[sWatchPosition]) {
      sHighestUse[sWatchPosition] = used;
    }
    IDB_ASSERT_MSG(unused >= kMinFreeStack, "Task %s out of stack", pTask->name);
  }
  sWatchPosition = static_cast<std::uint8_t>(sWatchPosition + 1u >= count ? 0 : sWatchPosition + 1);
}

void ITM_ReportStackUsage() {
  std::array<KRN_TASK*, kNrOfWatchedTasks> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), kNrOfWatchedTasks);
  for (UNSIGNED i = 0; i < count; ++i) {
    IDB_Print("Task: %.*s\tUsed stack size\t=\t%ld\t", KRN_MAX_NAME, tasks[i]->name,
              static_cast<long>(sHighestUse[i]));
  }
}

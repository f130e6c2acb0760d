// sin_background.cpp - state and control of the background task "BackGrnd".
//
// The loop itself is the SYS layer's SYS_BackgroundAllLayers; it reads this
// state on every pass. The fields are plain: the firmware runs one thread
// at a time.
#include "idb.h"
#include "sin.h"
#include "sys.h"

namespace {
// Stays invalid until SIN_CreateBackgroundTask stores the created task, which therefore has to
// happen before a change of mode uses this identity.
ITM_TASK_ID sTaskId{ITM_TT_NORMAL, ITM_TASK_ID_INVALID};
std::int32_t sMode = SIN_NO_BURST_BACKGROUND_TASK;
std::uint8_t sNoBurstLevel = 0;
std::uint8_t sBurstLevel = 0;
std::uint16_t sInterval = 0;
std::uint8_t sEnabled = 0;
}  // namespace

// Mode, levels and interval are set before the task is created, so the loop finds them complete
// however early it first runs. The task starts at the level without burst, which agrees with
// sMode, and stays disabled until SIN_ControlBackground enables it.
void SIN_CreateBackgroundTask() {
  const auto stackSize = static_cast<std::uint32_t>(SIN_GetParameter(SIN_BACKGROUND_STACK));
  const auto timeSlice = static_cast<std::uint16_t>(SIN_GetParameter(SIN_BACKGROUND_TIME_SLICE));
  const auto preemption = static_cast<std::uint8_t>(SIN_GetParameter(SIN_BACKGROUND_PREEMPTION));
  sNoBurstLevel = static_cast<std::uint8_t>(SIN_GetParameter(SIN_BACKGROUND_LEVEL));
  sBurstLevel = static_cast<std::uint8_t>(SIN_GetParameter(SIN_BACKGROUND_BURST_LEVEL));
  sInterval = static_cast<std::uint16_t>(SIN_GetParameter(SIN_BACKGROUND_INTERVAL));
  sMode = SIN_NO_BURST_BACKGROUND_TASK;
  sEnabled = 0;
  sTaskId = ITM_CreateNormalTask(stackSize, sNoBurstLevel, SYS_BackgroundAllLayers, "BackGrnd", 0,
                                 nullptr, nullptr, timeSlice, preemption);
  IDB_ASSERT_MSG(sTaskId.taskIndex != ITM_TASK_ID_INVALID, "background task creation failed");
}

void SIN_SetBackgroundTaskMode(std::int32_t taskType) {
  IDB_ASSERT((taskType == SIN_BURST_BACKGROUND_TASK) || (taskType == SIN_NO_BURST_BACKGROUND_TASK));
  // An unchanged mode leaves the task's priority alone.
  if (taskType == sMode) {
    return;
  }
  sMode = taskType;
  // With the present table, burst mode gives level 1 and the return from it level 9.
  ITM_SetTaskPriority(sTaskId, sMode == SIN_NO_BURST_BACKGROUND_TASK ? sNoBurstLevel : sBurstLevel);
}

// Replaces the table's 500 ms until the task is created again.
void SIN_SetBackgroundInterval(std::uint16_t milliseconds) { sInterval = milliseconds; }

// Every value other than ENABLE disables.
void SIN_ControlBackground(CONTROL_TYPE control) { sEnabled = control == ENABLE ? 1 : 0; }

std::int32_t SIN_GetBackgroundTaskMode() { return sMode; }

std::uint16_t SIN_GetBackgroundInterval() { return sInterval; }

bool SIN_IsBackgroundEnabled() { return sEnabled != 0; }

ITM_TASK_ID SIN_GetBackgroundTaskId() { return sTaskId; }

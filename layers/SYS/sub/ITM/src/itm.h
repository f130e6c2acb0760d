// itm.h - the task manager: firmware tasks made from the system parameters.
//
// Every normal and repetitive task is one kernel task whose firmware stack
// block comes from pool "Stack", filled with 'S' so that the stack watch can
// see how much of it was used. A priority level p becomes kernel priority
// 256 - 16 p, so a higher level is more urgent.
#pragma once

#include <cstdint>

#include "dob.h"
#include "idh.h"
#include "krn.h"
#include "kvx_types.h"

enum ITM_TASK_TYPE : std::uint8_t {
  ITM_TT_REPETITIVE = 0,
  ITM_TT_VIRT_CONSUMER = 1,
  ITM_TT_NORMAL = 2,
};

inline constexpr std::uint8_t ITM_TASK_ID_INVALID = 0xFF;

// 16 bits: taskType in the low byte, taskIndex (slot of that kind) in the
// high byte.
struct ITM_TASK_ID {
  std::uint8_t taskType;
  std::uint8_t taskIndex;
  friend constexpr bool operator==(ITM_TASK_ID, ITM_TASK_ID) = default;
};
static_assert(sizeof(ITM_TASK_ID) == 2);

// Entry of a task: (user value, argument). The start routine runs once
// before it and may set the argument; the end routine runs after a normal
// task's entry has returned.
using ITM_TASK_ENTRY = void (*)(std::uint32_t userValue, std::uint32_t argument);
using ITM_START_ROUTINE = void (*)(std::uint32_t userValue, std::uint32_t* pArgument);
using ITM_END_ROUTINE = void (*)(std::uint32_t userValue, std::uint32_t argument);

// Normal task states.
inline constexpr std::uint8_t ITM_STATE_RESET = 0;
inline constexpr std::uint8_t ITM_STATE_RUNNING = 1;
inline constexpr std::uint8_t ITM_STATE_SUSPENDED = 2;
inline constexpr std::uint8_t ITM_STATE_STOPPED = 3;  // stopped or finished

// Kernel priority of a priority level: 256 - 16 x level (level 9 gives 112).
constexpr OPTION ITM_KernelPriority(std::uint8_t priorityLevel) {
  return 256u - 16u * priorityLevel;
}

// Kernel time slice of a slice in milliseconds: none for 0, else ms / 20 + 1
// ticks.
constexpr UNSIGNED ITM_TimeSliceTicks(std::uint16_t timeSliceMs) {
  return timeSliceMs == 0 ? 0u : timeSliceMs / KRN_TICK_MS + 1u;
}

// Creates a normal task in the first free slot and starts it at once.
// `preemption` is KRN_ENABLE_PREEMPT or KRN_DISABLE_PREEMPT. Every failure
// (no slot, no stack, kernel error) is fatal.
ITM_TASK_ID ITM_CreateNormalTask(std::uint32_t stackSize, std::uint8_t priorityLevel,
                                 ITM_TASK_ENTRY pTaskEntry, const char* pName,
                                 std::uint32_t userValue, ITM_START_ROUTINE pStartRoutine,
                                 ITM_END_ROUTINE pEndRoutine, std::uint16_t timeSliceMs,
                                 std::uint8_t preemption);

// RESET, STOP, START, RESUME or SUSPEND a normal or repetitive task; for a
// virtual consumer see the end of this header.
void ITM_ControlTask(ITM_TASK_ID taskID, CONTROL_TYPE control);

// Returns a task's stack, removes its kernel task and frees its slot; a
// task cannot destroy itself.
void ITM_DestroyTask(ITM_TASK_ID taskID);

// Changes a task's priority level.
void ITM_SetTaskPriority(ITM_TASK_ID taskID, std::uint8_t priorityLevel);

// Sleeps ms x 50 / 1000 ticks, at least one.
void ITM_SleepMilliseconds(std::uint16_t milliseconds);

// The running task's id; index ITM_TASK_ID_INVALID outside a task made here.
ITM_TASK_ID ITM_GetCurrentTaskId();

// Writes the running task's kernel name (at most 8 characters and the
// terminator) into `pBuffer`, or "Unkown" outside a task.
void ITM_GetCurrentTaskName(char* pBuffer);

// One step of the stack watch: measures the stack use of the next kernel
// task; fewer than 100 unused bytes are fatal ("Task <name> out of stack").
void ITM_CheckStacks();

// Prints the highest stack use seen, one line per kernel task.
void ITM_ReportStackUsage();

// ---------------------------------------------------------------------------
// Virtual consumer tasks
//
// A virtual consumer task has no kernel task of its own: it is a consumer
// of data objects (idh.h) whose function runs either in a consumer task
// group's task (concurrent: the group's task serves several consumers, one
// at a time, through a message FIFO) or directly in the producing task
// (sequential). Several consume notifications that arrive before the group
// runs a consumer collapse into one call.

inline constexpr std::uint8_t ITM_SM_SEQUENTIAL = 0;
inline constexpr std::uint8_t ITM_SM_CONCURRENT = 1;
inline constexpr std::uint8_t ITM_SO_PROD_BLOCKED = 0;
inline constexpr std::uint8_t ITM_SO_INTERLEAVED = 1;

// Creates a consumer task group: a normal task `pName` that reads the
// group's FIFO "ConFifo<n>". The FIFO holds `fifoMessageCount` messages, and
// at least one for every virtual consumer the table can hold, so a consume
// notification always finds room. Returns the group index.
std::uint8_t ITM_CreateConsumerTaskGroup(std::uint8_t fifoMessageCount, std::uint32_t stackSize,
                                         std::uint8_t priorityLevel, std::uint16_t timeSliceMs,
                                         std::uint8_t preemption, const char* pName);

// Creates a virtual consumer task with an enabled consumer link: link mode
// 1 for ITM_SM_SEQUENTIAL; for ITM_SM_CONCURRENT mode 2 (ITM_SO_INTERLEAVED)
// or 3 (ITM_SO_PROD_BLOCKED), served by group `groupIndex`. The function is
// called with (objects, notification, userData). Level, time slice and
// pre-emption are stored only: the consumer runs at its group's settings.
ITM_TASK_ID ITM_CreateConsumerTask(std::uint8_t priorityLevel,
                                   IDH_CONSUMER_FUNCTION pConsumerFunction, std::uint32_t userData,
                                   std::uint16_t timeSliceMs, std::uint8_t preemption,
                                   std::uint8_t syncMode, std::uint8_t syncOption,
                                   std::uint8_t groupIndex, IDH_LOGICAL_OPERATION linkOperation);
// Connects a data object to the consumer's link.
void ITM_ConnectConsumerTask(ITM_TASK_ID taskID, DOB_HANDLE hObject);
// Stops the consumer, then disconnects the object from its link.
void ITM_DisconnectConsumerTask(ITM_TASK_ID taskID, DOB_HANDLE hObject);
// ITM_CreateConsumerTask, then ITM_ConnectConsumerTask (for the test
// commands).
ITM_TASK_ID ITM_CreateAndConnectConsumerTask(std::uint8_t priorityLevel,
                                             IDH_CONSUMER_FUNCTION pConsumerFunction,
                                             std::uint32_t userData, std::uint16_t timeSliceMs,
                                             std::uint8_t preemption, std::uint8_t syncMode,
                                             std::uint8_t syncOption, std::uint8_t groupIndex,
                                             IDH_LOGICAL_OPERATION linkOperation,
                                             DOB_HANDLE hObject);
// ITM_ControlTask, ITM_DestroyTask and ITM_SetTaskPriority take virtual
// consumers too: STOP or DISABLE stops one (waiting, at most 10 s, for a
// call in progress to end) and disables its link, START or ENABLE starts it
// again; a busy or queued consumer is destroyed when its call has ended;
// its priority level is only stored.

// Registers the test menu "ITM"; returns 0.
int ITM_RegisterTestMenu();

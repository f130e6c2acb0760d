// itm_tasks.cpp - normal and repetitive tasks: creation, the task shell,
// control, destruction, priority, sleep and the running task's identity.
#include <cstdint>
#include <cstring>

#include "idb.h"
#include "itm_consumer_local.h"
#include "itm_local.h"
#include "sin.h"

namespace {

constexpr IDB_TRACE_CODE kItmTraceCode = 0x0500;
// Must equal the fill byte that itm_stack.cpp counts. With another value there, the watch would
// find 0 unused bytes and assert for each task whose stack it looks at.
constexpr unsigned char kStackFill = 'S';

// Zero until itm_BuildTables has run. itm_FindRecord and ITM_GetCurrentTaskId test the table
// pointers for null, so an early lookup gives an assert or the invalid id instead of a wild read.
itm_Tables sTables{};
KRN_PROTECT sProtection{};
KRN_MEMORY_POOL sStackPool{};
KRN_EVENT_GROUP sStopRunEvents{};

// Holds the protection record for one scope.
class itm_Protected {
 public:
  itm_Protected() { KRN_Protect(&sProtection); }
  ~itm_Protected() { KRN_Unprotect(); }
  itm_Protected(const itm_Protected&) = delete;
  itm_Protected& operator=(const itm_Protected&) = delete;
};

bool itm_IsNormalOrRepetitive(ITM_TASK_ID taskID) {
  return taskID.taskType == ITM_TT_NORMAL || taskID.taskType == ITM_TT_REPETITIVE;
}

// Repetitive task: waits until one period after its last call.
void itm_WaitForPeriod(itm_RepetitiveRecord& record) {
  UNSIGNED delay = 0;
  {
    itm_Protected guard;
    // Unsigned arithmetic keeps this right when the clock wraps. Last call 100, period 50, now 120
    // gives 30 ticks to wait; now 170 gives 0xFFFFFFEC, which the test below takes as a deadline
    // already passed.
    delay = record.lastCallTicks + record.periodTicks - KRN_RetrieveClock();
  }
  if (delay < 0x80000000u && delay != 0) {
    KRN_Sleep(delay);
  }
  // The next period counts from the actual time of this call, so a late call moves the later ones
  // and missed periods are not made up.
  itm_Protected guard;
  record.lastCallTicks = KRN_RetrieveClock();
}

// Kernel entry of every task made here.
void itm_TaskShell(UNSIGNED, void*) {
  const ITM_TASK_ID taskID = ITM_GetCurrentTaskId();
  IDB_ASSERT(taskID.taskIndex != ITM_TASK_ID_INVALID);
  itm_TaskRecord* pRecord = itm_FindRecord(taskID);
  IDB_ASSERT_MSG(pRecord->pTaskEntry != nullptr, "NULL normal function, taskID ");
  if (pRecord->pStartRoutine != nullptr) {
    // The start routine gets the address of the argument and can set it; the entry and the end
    // routine then receive that value. Without a start routine a normal task keeps the 0 from its
    // cleared record.
    pRecord->pStartRoutine(pRecord->userValue, &pRecord->argument);
  }
  if (taskID.taskType == ITM_TT_REPETITIVE) {
    itm_RepetitiveRecord& repetitive = sTables.pRepetitive[taskID.taskIndex];
    // This loop has no exit, so the end routine and the STOPPED state below are reached by normal
    // tasks only.
    for (;;) {
      itm_WaitForPeriod(repetitive);
      pRecord->pTaskEntry(pRecord->userValue, pRecord->argument);
    }
  }
  pRecord->pTaskEntry(pRecord->userValue, pRecord->argument);
  if (pRecord->pEndRoutine != nullptr) {
    pRecord->pEndRoutine(pRecord->userValue, pRecord->argument);
  }
  // Written last, so a later START or RESUME sees that the task has finished and resets it before
  // resuming.
  pRecord->state = ITM_STATE_STOPPED;
}

}  // namespace

itm_Tables& itm_GetTables() { return sTables; }
KRN_PROTECT* itm_Protection() { return &sProtection; }
KRN_MEMORY_POOL* itm_StackPool() { return &sStackPool; }
KRN_EVENT_GROUP* itm_StopRunEvents() { return &sStopRunEvents; }

void itm_BuildTables() {
  sProtection = KRN_PROTECT{};
  // One extra normal slot per consumer task group: each group's task is a
  // normal task.
  sTables.nrOfNormal = static_cast<std::uint32_t>(SIN_GetParameter(SIN_NR_OF_NORMAL_TASKS) +
                                                  SIN_GetParameter(SIN_NR_OF_TASK_GROUPS));
  sTables.pNormal = static_cast<itm_TaskRecord*>(
      SIN_AllocStaticMemory(sTables.nrOfNormal * sizeof(itm_TaskRecord)));
  sTables.pRepetitive = static_cast<itm_RepetitiveRecord*>(SIN_AllocStaticTable(
      SIN_NR_OF_REPETITIVE_TASKS, sizeof(itm_RepetitiveRecord), &sTables.nrOfRepetitive));
}

// The index is checked against the table of its own type, since normal index 0 and repetitive
// index 0 are different tasks. For a repetitive id the result points at the embedded task part, so
// callers handle both kinds alike.
itm_TaskRecord* itm_FindRecord(ITM_TASK_ID taskID) {
  IDB_ASSERT(itm_IsNormalOrRepetitive(taskID));
  if (taskID.taskType == ITM_TT_NORMAL) {
    IDB_ASSERT_MSG(sTables.pNormal != nullptr && taskID.taskIndex < sTables.nrOfNormal,
                   "Illegal taskID");
    return &sTables.pNormal[taskID.taskIndex];
  }
  IDB_ASSERT_MSG(sTables.pRepetitive != nullptr && taskID.taskIndex < sTables.nrOfRepetitive,
                 "Illegal taskID");
  return &sTables.pRepetitive[taskID.taskIndex].task;
}

std::uint8_t itm_QueryTaskState(ITM_TASK_ID taskID) {
  IDB_ASSERT_MSG(itm_IsNormalOrRepetitive(taskID), "%s",
                 "(taskID.taskType == ITM_TT_NORMAL )|| (taskID.taskType == ITM_TT_REPETITIVE )");
  return itm_FindRecord(taskID)->state;
}

ITM_TASK_ID ITM_CreateNormalTask(std::uint32_t stackSize, std::uint8_t priorityLevel,
                                 ITM_TASK_ENTRY pTaskEntry, const char* pName,
                                 std::uint32_t userValue, ITM_START_ROUTINE pStartRoutine,
                                 ITM_END_ROUTINE pEndRoutine, std::uint16_t timeSliceMs,
                                 std::uint8_t preemption) {
  IDB_ASSERT(NULL != pTaskEntry);
  std::uint32_t i = 0;
  itm_TaskRecord* pRecord = nullptr;
  {
    itm_Protected guard;
    // A null pTaskEntry marks a free slot. The search and the claim share one guard, so two
    // creators cannot pick the same slot. With slots 0 and 1 taken and 2 free, the new task gets
    // index 2.
    while (i < sTables.nrOfNormal && sTables.pNormal[i].pTaskEntry != nullptr) {
      ++i;
    }
    IDB_ASSERT_MSG(i < sTables.nrOfNormal, "No more normal tasks can be created...");
    IDB_ASSERT(i <= UINT8_MAX);
    pRecord = &sTables.pNormal[i];
    *pRecord = itm_TaskRecord{};
    pRecord->pTaskEntry = pTaskEntry;
    pRecord->userValue = userValue;
    pRecord->pStartRoutine = pStartRoutine;
    pRecord->pEndRoutine = pEndRoutine;
    // Set before the kernel knows the task: KRN_START lets it run at once, and a write after the
    // creation could replace the STOPPED of a task that had already finished.
    pRecord->state = ITM_STATE_RUNNING;
  }
  const ITM_TASK_ID taskID{ITM_TT_NORMAL, static_cast<std::uint8_t>(i)};

  void* pStack = nullptr;
  STATUS status = KRN_AllocateMemory(&sStackPool, &pStack, stackSize, KRN_NO_SUSPEND);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "stack memory not allocated, result : %d", status);
  // Filled before the task exists, because the stack watch counts the bytes still untouched. If
  // 300 of 1024 bytes keep the fill, it takes 724 as used.
  std::memset(pStack, kStackFill, stackSize);
  pRecord->pStack = pStack;

  // The running task finds its own id in these two fields.
  pRecord->taskControlBlock.appField1 = taskID.taskType;
  pRecord->taskControlBlock.appField2 = taskID.taskIndex;
  status = KRN_CreateTask(&pRecord->taskControlBlock, pName, itm_TaskShell, 0, nullptr, pStack,
                          stackSize, ITM_KernelPriority(priorityLevel),
                          ITM_TimeSliceTicks(timeSliceMs), preemption, KRN_START);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "Task creation failed, result : %d", status);
  return taskID;
}

void ITM_ControlTask(ITM_TASK_ID taskID, CONTROL_TYPE control) {
  if (taskID.taskType == ITM_TT_VIRT_CONSUMER) {
    itm_ControlConsumerTask(taskID, control);
    return;
  }
  IDB_ASSERT_MSG(itm_IsNormalOrRepetitive(taskID), "Invalid task id");
  IDB_TRACE_LINE(kItmTraceCode, "Control task used for normal/repetitive task...");
  itm_TaskRecord* pRecord = itm_FindRecord(taskID);
  KRN_TASK* pTask = &pRecord->taskControlBlock;
  // The state is written before the kernel call: a task that stops or
  // suspends itself does not come back to write it.
  switch (control) {
    case RESET:
      pRecord->state = ITM_STATE_RESET;
      KRN_ResetTask(pTask, 0, nullptr);
      break;
    case STOP:
      pRecord->state = ITM_STATE_STOPPED;
      KRN_TerminateTask(pTask);
      break;
    case START:
    case RESUME: {
      // The old state is read before it is overwritten. A finished task has to be reset so that it
      // begins at the shell again; after RESET or SUSPEND a plain resume is enough.
      const bool finished = pRecord->state == ITM_STATE_STOPPED;
      pRecord->state = ITM_STATE_RUNNING;
      if (finished) {
        KRN_ResetTask(pTask, 0, nullptr);
      }
      KRN_ResumeTask(pTask);
      break;
    }
    case SUSPEND:
      pRecord->state = ITM_STATE_SUSPENDED;
      KRN_SuspendTask(pTask);
      break;
    default:
      IDB_FATAL("%s",
                "(control == SUSPEND ) || (control == STOP ) || (control == RESET ) || "
                "(control == RESUME ) || (control == START )");
  }
}

void ITM_DestroyTask(ITM_TASK_ID taskID) {
  if (itm_IsNormalOrRepetitive(taskID)) {
    const ITM_TASK_ID self = ITM_GetCurrentTaskId();
    IDB_ASSERT_MSG(!(self == taskID), "ITM_DestroyTask: cannot commit harikiri...");
  }
  IDB_ASSERT_MSG(itm_IsNormalOrRepetitive(taskID) || taskID.taskType == ITM_TT_VIRT_CONSUMER, "%s",
                 "( taskID.taskType == ITM_TT_REPETITIVE ) || ( taskID.taskType == ITM_TT_NORMAL ) "
                 "|| ( taskID.taskType == ITM_TT_VIRT_CONSUMER )");
  if (taskID.taskType == ITM_TT_VIRT_CONSUMER) {
    itm_DestroyConsumerTask(taskID);
    return;
  }

  itm_TaskRecord* pRecord = itm_FindRecord(taskID);
  ITM_END_ROUTINE pEndRoutine = nullptr;
  std::uint32_t userValue = 0;
  std::uint32_t argument = 0;
  {
    itm_Protected guard;
    IDB_TRACE_LINE(kItmTraceCode, "Destroy task used for normal/repetitive tasks");
    STATUS status = KRN_DeallocateMemory(pRecord->pStack);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "Free stackspace failed, result : %d", status);
    status = KRN_TerminateTask(&pRecord->taskControlBlock);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "Destroy kernel task, result : %d", status);
    status = KRN_DeleteTask(&pRecord->taskControlBlock);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "terminate task failed, result : %d", status);
    // Copied out before the record is cleared, since the end routine runs later, in the caller's
    // task and without the guard. Clearing sets pTaskEntry to null and so frees the slot, which
    // another creator may then take.
    pEndRoutine = pRecord->pEndRoutine;
    userValue = pRecord->userValue;
    argument = pRecord->argument;
    *pRecord = itm_TaskRecord{};
  }
  // Called outside the protection: an end routine may wait.
  if (pEndRoutine != nullptr) {
    pEndRoutine(userValue, argument);
  }
}

void ITM_SetTaskPriority(ITM_TASK_ID taskID, std::uint8_t priorityLevel) {
  if (taskID.taskType == ITM_TT_VIRT_CONSUMER) {
    itm_SetConsumerPriority(taskID, priorityLevel);
    return;
  }
  IDB_ASSERT_MSG(itm_IsNormalOrRepetitive(taskID), "Invalid task id");
  KRN_TASK* pTaskControlBlock = &itm_FindRecord(taskID)->taskControlBlock;
  IDB_ASSERT(pTaskControlBlock != NULL);
  KRN_ChangePriority(pTaskControlBlock, ITM_KernelPriority(priorityLevel));
}

void ITM_SleepMilliseconds(std::uint16_t milliseconds) {
  // Multiplied before dividing, and the rest is cut off. At 100 ticks per second, for example, 25
  // ms gives 2 ticks, and 5 ms gives 0, which is raised to 1 so that even a request of 0 ms
  // sleeps.
  UNSIGNED ticks = static_cast<UNSIGNED>(milliseconds) * KRN_TICKS_PER_SECOND / 1000u;
  if (ticks == 0) {
    ticks = 1;
  }
  KRN_Sleep(ticks);
}

// The id is read from the task block's two application fields and checked
// against the table, so that a task the kernel runs for someone else (made
// directly on the kernel, with fields of its own) is not taken for one of
// ours.
ITM_TASK_ID ITM_GetCurrentTaskId() {
  constexpr ITM_TASK_ID kInvalid{ITM_TT_NORMAL, ITM_TASK_ID_INVALID};
  KRN_TASK* pCurrent = KRN_CurrentTask();
  // The range test comes before the narrowing to eight bits, where 256 would turn into 0. A null
  // pointer means that no task is running, as during start-up.
  if (pCurrent == nullptr || pCurrent->appField2 > UINT8_MAX) {
    return kInvalid;
  }
  const ITM_TASK_ID candidate{static_cast<std::uint8_t>(pCurrent->appField1),
                              static_cast<std::uint8_t>(pCurrent->appField2)};
  // The address comparison decides: fields that happen to hold a valid type and index still fail
  // when the running control block is not the one in that slot.
  if (candidate.taskType == ITM_TT_NORMAL && sTables.pNormal != nullptr &&
      candidate.taskIndex < sTables.nrOfNormal &&
      &sTables.pNormal[candidate.taskIndex].taskControlBlock == pCurrent) {
    return candidate;
  }
  if (candidate.taskType == ITM_TT_REPETITIVE && sTables.pRepetitive != nullptr &&
      candidate.taskIndex < sTables.nrOfRepetitive &&
      &sTables.pRepetitive[candidate.taskIndex].task.taskControlBlock == pCurrent) {
    return candidate;
  }
  return kInvalid;
}

// pBuffer must have room for KRN_MAX_NAME + 1 characters. A name that fills the whole field may
// have no terminator, so strnlen limits the length and the end mark is added here.
void ITM_GetCurrentTaskName(char* pBuffer) {
  const KRN_TASK* pCurrent = KRN_CurrentTask();
  if (pCurrent == nullptr) {
    std::strcpy(pBuffer, "Unkown");
    return;
  }
  const std::size_t length = strnlen(pCurrent->name, KRN_MAX_NAME);
  std::memcpy(pBuffer, pCurrent->name, length);
  pBuffer[length] = '\0';
}

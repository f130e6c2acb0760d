// itm_local.h - the task manager's tables, shared by the files of the sub.
//
// All tables are read and changed under the one protection record; it is
// left before any call that may wait.
#pragma once

#include <cstdint>

#include "itm.h"
#include "krn.h"

// Normal task record (the first fields of a repetitive task record too).
struct itm_TaskRecord {
  ITM_TASK_ENTRY pTaskEntry;  // null while the slot is free
  KRN_TASK taskControlBlock;
  std::uint32_t userValue;
  ITM_START_ROUTINE pStartRoutine;
  ITM_END_ROUTINE pEndRoutine;
  void* pStack;
  std::uint32_t argument;
  std::uint8_t state;
};

struct itm_RepetitiveRecord {
  itm_TaskRecord task;
  std::uint32_t lastCallTicks;
  std::uint32_t periodTicks;
};

struct itm_Tables {
  itm_TaskRecord* pNormal;
  std::uint32_t nrOfNormal;
  itm_RepetitiveRecord* pRepetitive;
  std::uint32_t nrOfRepetitive;
};

itm_Tables& itm_GetTables();
KRN_PROTECT* itm_Protection();
KRN_MEMORY_POOL* itm_StackPool();
KRN_EVENT_GROUP* itm_StopRunEvents();

// Builds the tables from the static pool; clears the stack watch.
void itm_BuildTables();
void itm_ResetStackWatch();

// The record of a normal or repetitive id; asserts "Illegal taskID".
itm_TaskRecord* itm_FindRecord(ITM_TASK_ID taskID);

// The state of a normal or repetitive task.
std::uint8_t itm_QueryTaskState(ITM_TASK_ID taskID);

// sin.h - system parameters, memory pools and the background task.
//
// One constant table of 81 signed 32-bit parameters sizes every task, task
// table and pool. Three pools serve the firmware: "staticMem" (tables that
// live for the whole run, never freed), "scratchMem" (short-lived buffers)
// and "pngMem" (the screen-capture writer's working memory). Every failure
// here is a fatal assertion: no allocation returns null.
#pragma once

#include <cstdint>

#include "itm.h"
#include "kvx_types.h"

inline constexpr std::uint32_t SIN_MAX_PARAMETER_INDEX = 81;

// Rows of the parameter table. Task rows come in groups of four: stack
// size, time slice in ms, pre-emption, priority level (row + 0 to + 3).
enum SIN_PARAMETER : std::uint32_t {
  SIN_FS_AREA_START = 0,  // area row: see SIN_GetParameterArea
  SIN_FS_AREA_SIZE = 1,
  SIN_STATIC_MEM_SIZE = 2,
  SIN_STATIC_MEM_START = 3,  // area row
  SIN_SCRATCH_MEM_SIZE = 4,
  SIN_SCRATCH_MEM_START = 5,  // area row
  SIN_PNG_MEM_SIZE = 6,
  SIN_PNG_MEM_START = 7,  // area row
  SIN_HISR_P1_STACK = 8,
  SIN_HISR_P1_PRIORITY = 9,
  SIN_HISR_P2_STACK = 10,
  SIN_HISR_P2_PRIORITY = 11,
  SIN_NR_OF_NORMAL_TASKS = 14,
  SIN_NR_OF_REPETITIVE_TASKS = 15,
  SIN_NR_OF_CONSUMER_TASKS = 16,
  SIN_NR_OF_TASK_GROUPS = 17,
  SIN_STACK_POOL_SIZE = 18,
  SIN_BACKGROUND_STACK = 19,
  SIN_BACKGROUND_TIME_SLICE = 20,
  SIN_BACKGROUND_PREEMPTION = 21,
  SIN_BACKGROUND_LEVEL = 22,
  SIN_BACKGROUND_BURST_LEVEL = 23,
  SIN_BACKGROUND_INTERVAL = 24,
  SIN_SACTASK = 25,
  SIN_KBMKYPRC = 29,
  SIN_CPLMTASK = 33,
  SIN_PIMMTASK = 37,
  SIN_VIM_CTG_FIFO = 41,
  SIN_VIM_CTG = 42,
  SIN_VIM_CONSUMER = 46,  // slice, pre-emption, level (three rows)
  SIN_ISM_TASK = 49,
  SIN_PSPTASK = 53,
  SIN_SIC_CTG_FIFO = 57,
  SIN_SIC_CTG = 58,
  SIN_SIC_CONSUMER = 62,  // slice, pre-emption, level (three rows)
  SIN_SIMTASK = 65,
  SIN_RPCTASK = 69,
  SIN_RELOTASK = 73,
  SIN_STATE_TASK = 77,
};

// Offsets within a task row group.
inline constexpr std::uint32_t SIN_TASK_STACK = 0;
inline constexpr std::uint32_t SIN_TASK_TIME_SLICE = 1;
inline constexpr std::uint32_t SIN_TASK_PREEMPTION = 2;
inline constexpr std::uint32_t SIN_TASK_LEVEL = 3;

// The value of a row; an index of 81 or more is fatal. An area row holds
// the area's offset within the firmware's reserved memory block.
std::int32_t SIN_GetParameter(std::uint32_t parameterIdent);

// The address of the area an area row (0, 3, 5 or 7) stands for. The table
// keeps 32-bit values, so addresses are resolved here instead of being
// stored in it.
void* SIN_GetParameterArea(std::uint32_t parameterIdent);

// Creates the three pools over their areas; run once before any INIT.
void SIN_CreatePools();

// Zeroed memory from "staticMem". Static memory is never returned, so an
// allocation that does not fit is fatal at once ("error allocating static
// memory"), also after start-up: waiting would never end.
void* SIN_AllocStaticMemory(std::uint32_t size);

// Sets *pNrOfElements to the parameter's value and returns zeroed static
// memory for that many elements.
void* SIN_AllocStaticTable(std::uint32_t parameterIdent, std::uint16_t elementSize,
                           std::uint32_t* pNrOfElements);

// Zeroed memory from "scratchMem"; waits for memory only when `mayWait` is
// set and the kernel has finished initialising.
void* SIN_AllocScratchMemory(std::uint16_t size, std::uint8_t mayWait);
STATUS SIN_FreeScratchMemory(void* pMemory);

// Zeroed memory from "pngMem"; waits for memory once the kernel has
// finished initialising.
void* SIN_AllocPngMemory(std::uint32_t size);
STATUS SIN_FreePngMemory(void* pMemory);

// ---------------------------------------------------------------------------
// Background task "BackGrnd"

inline constexpr std::int32_t SIN_NO_BURST_BACKGROUND_TASK = 0;
inline constexpr std::int32_t SIN_BURST_BACKGROUND_TASK = 1;

// Creates "BackGrnd" from parameters 19 to 24, mode 0, not enabled.
void SIN_CreateBackgroundTask();
// Mode 0 sleeps the interval before each cycle at level parameter 22; mode
// 1 runs without pause at level parameter 23.
void SIN_SetBackgroundTaskMode(std::int32_t taskType);
void SIN_SetBackgroundInterval(std::uint16_t milliseconds);
// ENABLE lets the background phases run also in test-tool mode; any other
// control stops them there.
void SIN_ControlBackground(CONTROL_TYPE control);

// What the background loop reads.
std::int32_t SIN_GetBackgroundTaskMode();
std::uint16_t SIN_GetBackgroundInterval();
bool SIN_IsBackgroundEnabled();
ITM_TASK_ID SIN_GetBackgroundTaskId();

// Registers the test menu "SIN" ("MAIN", "EXECBACKGROUND"); returns 0.
int SIN_RegisterTestMenu();

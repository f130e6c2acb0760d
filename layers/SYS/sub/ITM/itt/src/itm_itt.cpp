// itm_itt.cpp - the test menu "ITM": tasks and consumer task groups made
// from scripts. Task entries and consumer functions are the test bodies of
// the menu "IDH" (idh_itt.h); their records become the user values.
#include <cstdio>

#include "idh_itt.h"
#include "itm.h"
#include "itt.h"
#include "sys_subs.h"

namespace {

// Script commands that create, connect and destroy tasks through the task manager. Each handler
// reads its parameters by position, stops with an error text if one is missing or does not fit,
// and otherwise makes one ITM call. Handlers that create something write its id or group index
// back through parameter 1, and later commands take that value as input. A concurrent consumer
// therefore needs its group created first, and connecting or destroying needs the id from an
// earlier create. The menu table at the end ties the command names to the handlers.
std::uint8_t sMainOnceFlags = 0;

constexpr const char* kWrongArguments = "Error: wrong number of parameters or wrong types";
constexpr std::size_t kNameBuffer = 9 + 2;  // 8 characters kept by the string reader

constexpr ITT_KEYWORD kPreemption[] = {
    {"KRN_ENABLE_PREEMPT", KRN_ENABLE_PREEMPT}, {"KRN_DISABLE_PREEMPT", KRN_DISABLE_PREEMPT}, {"", 0}};
constexpr ITT_KEYWORD kScheduleModes[] = {
    {"ITM_SM_SEQUENTIAL", ITM_SM_SEQUENTIAL}, {"ITM_SM_CONCURRENT", ITM_SM_CONCURRENT}, {"", 0}};
constexpr ITT_KEYWORD kScheduleOrders[] = {{"ITM_SO_PROD_BLOCKED", ITM_SO_PROD_BLOCKED},
                                           {"ITM_SO_INTERLEAVED", ITM_SO_INTERLEAVED},
                                           {"", 0}};

// ITM has no calibrate and no shutdown routine: CALIBRATE only reads its
// control and SHUTDOWN does nothing.
int itm_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{ITM_Init, ITM_Startup, ITM_Background, nullptr,
                                                nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// Packs an id into the 16-bit number a script can hold, type in the low byte and slot in the high
// byte. A normal task (type 2) in slot 3 gives 2 | (3 << 8) = 0x0302, or 770. itm_TaskId undoes
// this, so the two must change together.
std::uint16_t itm_IdValue(ITM_TASK_ID id) {
  return static_cast<std::uint16_t>(id.taskType | (id.taskIndex << 8));
}

bool itm_GetPointer(int position, void** pOut) {
  return ITT_GetParameter(ITT_PT_POINTER, position, pOut) == 0;
}

// Continues the caller's chain of checks: once *pOk is false the parameter is not read, and a
// failed read clears *pOk. The result is then not a usable setting, so callers test the flag
// before using it.
std::uint8_t itm_GetPreemption(int position, bool* pOk) {
  std::uint32_t preemption = 0;
  *pOk = *pOk && ITT_GetParameter(ITT_PT_ENUMERATION, position, &preemption, kPreemption) == 0;
  return static_cast<std::uint8_t>(preemption);
}

// "CreateNormalTask @>id stack level entry name record start end slice preemption":
// the entry must be a test body; start and end routines are none ("NULL").
int itm_CreateNormalTaskCommand() {
  std::uint32_t stackSize = 0;
  std::uint8_t level = 0;
  void* pEntry = nullptr;
  char name[kNameBuffer] = {};
  void* pRecord = nullptr;
  void* pStart = nullptr;
  void* pEnd = nullptr;
  std::uint16_t timeSlice = 0;
  // Reading starts at position 2 because position 1 is the output. The chain stops at the first
  // failure, leaving later variables at their zero or null defaults.
  bool ok = ITT_GetParameter(ITT_PT_UINT32, 2, &stackSize) == 0 &&
            ITT_GetParameter(ITT_PT_UINT8, 3, &level) == 0 && itm_GetPointer(4, &pEntry) &&
            ITT_GetParameter(ITT_PT_STRING, 5, name, sizeof name) == 0 &&
            itm_GetPointer(6, &pRecord) && itm_GetPointer(7, &pStart) &&
            itm_GetPointer(8, &pEnd) && ITT_GetParameter(ITT_PT_UINT16, 9, &timeSlice) == 0;
  const std::uint8_t preemption = itm_GetPreemption(10, &ok);
  // Looked up before the check below, so a pointer that is not a known test body gives null and is
  // rejected there instead of being started as a task.
  const IDH_TEST_TASK_ENTRY entry = IDH_FindTestTaskEntry(pEntry);
  if (!ok || entry == nullptr || pStart != nullptr || pEnd != nullptr) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  const ITM_TASK_ID id = ITM_CreateNormalTask(stackSize, level, entry, name,
                                              IDH_TestRecordValue(pRecord), nullptr, nullptr,
                                              timeSlice, preemption);
  // Without a valid slot index nothing is written, and the script's variable keeps its old value.
  if (id.taskIndex != ITM_TASK_ID_INVALID) {
    const std::uint16_t value = itm_IdValue(id);
    ITT_SetParameter(ITT_PT_UINT16, 1, &value);
  }
  return 0;
}

// "CreateConsumerTaskGroup @>id fifo stack level slice preemption name"
int itm_CreateConsumerTaskGroupCommand() {
  std::uint8_t fifoCount = 0;
  std::uint32_t stackSize = 0;
  std::uint8_t level = 0;
  std::uint16_t timeSlice = 0;
  char name[kNameBuffer] = {};
  bool ok = ITT_GetParameter(ITT_PT_UINT8, 2, &fifoCount) == 0 &&
            ITT_GetParameter(ITT_PT_UINT32, 3, &stackSize) == 0 &&
            ITT_GetParameter(ITT_PT_UINT8, 4, &level) == 0 &&
            ITT_GetParameter(ITT_PT_UINT16, 5, &timeSlice) == 0;
  const std::uint8_t preemption = itm_GetPreemption(6, &ok);
  if (!ok || ITT_GetParameter(ITT_PT_STRING, 7, name, sizeof name) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The count is only a minimum: ITM raises it to the size of the consumer table if that is
  // larger, so a script asking for 1 message may get a longer FIFO.
  const std::uint8_t group =
      ITM_CreateConsumerTaskGroup(fifoCount, stackSize, level, timeSlice, preemption, name);
  ITT_SetParameter(ITT_PT_UINT8, 1, &group);
  return 0;
}

// "CreateConsumerTask @>id level function record slice preemption object mode order group":
// a virtual consumer with the test consumer function, connected to the object.
int itm_CreateConsumerTaskCommand() {
  std::uint8_t level = 0;
  void* pFunction = nullptr;
  void* pRecord = nullptr;
  std::uint16_t timeSlice = 0;
  void* pObject = nullptr;
  std::uint32_t mode = 0;
  std::uint32_t order = 0;
  std::uint8_t group = 0;
  bool ok = ITT_GetParameter(ITT_PT_UINT8, 2, &level) == 0 && itm_GetPointer(3, &pFunction) &&
            itm_GetPointer(4, &pRecord) && ITT_GetParameter(ITT_PT_UINT16, 5, &timeSlice) == 0;
  const std::uint8_t preemption = itm_GetPreemption(6, &ok);
  // Starts from ok, so a bad preemption keyword also stops these reads.
  ok = ok && itm_GetPointer(7, &pObject) &&
       ITT_GetParameter(ITT_PT_ENUMERATION, 8, &mode, kScheduleModes) == 0 &&
       ITT_GetParameter(ITT_PT_ENUMERATION, 9, &order, kScheduleOrders) == 0 &&
       ITT_GetParameter(ITT_PT_UINT8, 10, &group) == 0;
  const IDH_CONSUMER_FUNCTION function = IDH_FindTestConsumerFunction(pFunction);
  if (!ok || function == nullptr || pObject == nullptr) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  // The order matters only for ITM_SM_CONCURRENT, where the group must already exist or ITM
  // asserts. The link operation is fixed to IDH_LO_OR, as the command has no parameter for it.
  const ITM_TASK_ID id = ITM_CreateAndConnectConsumerTask(
      level, function, IDH_TestRecordValue(pRecord), timeSlice, preemption,
      static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(order), group, IDH_LO_OR,
      static_cast<DOB_HANDLE>(pObject));
  const std::uint16_t value = itm_IdValue(id);
  ITT_SetParameter(ITT_PT_UINT16, 1, &value);
  return 0;
}

// Reverse of itm_IdValue: 0x0302 becomes type 2, slot 3. Nothing is validated here; the ITM call
// that receives the id has to judge it.
ITM_TASK_ID itm_TaskId(std::uint16_t value) {
  return ITM_TASK_ID{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

// Adds an object to the link of an existing virtual consumer. The id of any other kind of task, or
// of a free slot, ends in ITM's "Invalid task id" assertion, not in the error text.
int itm_ConnectConsumerTaskCommand() {
  std::uint16_t value = 0;
  void* pObject = nullptr;
  if (ITT_GetParameter(ITT_PT_UINT16, 1, &value) != 0 || !itm_GetPointer(2, &pObject) ||
      pObject == nullptr) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  ITM_ConnectConsumerTask(itm_TaskId(value), static_cast<DOB_HANDLE>(pObject));
  return 0;
}

int itm_DestroyTaskCommand() {
  std::uint16_t value = 0;
  if (ITT_GetParameter(ITT_PT_UINT16, 1, &value) != 0) {
    ITT_OutputText("Error: Task ID expected");
    return 0;
  }
  // For a virtual consumer that is busy or has a queued message, this only marks it; its slot is
  // freed later, once that call or message has been handled.
  ITM_DestroyTask(itm_TaskId(value));
  return 0;
}

int itm_StackUsageCommand() {
  ITM_ReportStackUsage();
  return 0;
}

// The null row closes the list, so new commands go above it.
constexpr ITT_MENU_ITEM kItmItems[] = {
    {itm_MainCommand, "MAIN", "Main Functions"},
    {itm_CreateNormalTaskCommand, "CreateNormalTask", ""},
    {itm_CreateConsumerTaskGroupCommand, "CreateConsumerTaskGroup", ""},
    {itm_CreateConsumerTaskCommand, "CreateConsumerTask", ""},
    {itm_ConnectConsumerTaskCommand, "ConnectConsumerTask", ""},
    {itm_DestroyTaskCommand, "DestroyTask", ""},
    {itm_StackUsageCommand, "StackUsage", ""},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kItmMenu{kItmItems, "ITM", "Main Functions"};

}  // namespace

int ITM_RegisterTestMenu() { return ITT_AddMenu(&kItmMenu); }

// itt_signal.cpp - the hand-over between the interpreter and the test task,
// and the test time-out.
//
// "ITTTSYNC" carries start and abort to the test task, "ITTTSYNT" completion
// and abort back to the interpreter. Only one firmware thread runs at a
// time, so the time-out needs no lock.
#include <utility>

#include "idb.h"
#include "itt_local.h"

namespace {

constexpr KRN_EVENT_FLAGS kStart = 0x1;      // ITTTSYNC
constexpr KRN_EVENT_FLAGS kCompleted = 0x1;  // ITTTSYNT
constexpr KRN_EVENT_FLAGS kAborted = 0x2;    // both
constexpr IDB_TRACE_CODE kTraceCode = 0x0A00;

KRN_EVENT_GROUP sToTestTask{};
KRN_EVENT_GROUP sToInterpreter{};
UNSIGNED sTestTimeout = KRN_SUSPEND;

STATUS itt_Wait(KRN_EVENT_GROUP* pGroup, KRN_EVENT_FLAGS* pFlags) {
  const STATUS status =
      KRN_GetEvents(pGroup, kStart | kAborted, KRN_OR_CONSUME, pFlags, sTestTimeout);
  if (status != KRN_SUCCESS && status != KRN_TIMEOUT) {
    itt_Output("ITT Error: ITT_WaitForSignals:KRN_GetEvents, status = %d", static_cast<int>(status));
  }
  return status;
}

}  // namespace

void ITT_CreateSignals() {
  for (auto [pGroup, pName] : {std::pair{&sToTestTask, "ITTTSYNC"},
                               std::pair{&sToInterpreter, "ITTTSYNT"}}) {
    *pGroup = KRN_EVENT_GROUP{};  // the test tool starts once per kernel start
    const STATUS status = KRN_CreateEventGroup(pGroup, pName);
    if (status != KRN_SUCCESS) {
      IDB_TRACE_LINE(kTraceCode, "; ITT Error: ITT_CreateSignals:KRN_CreateEventGroup, status = %d",
                     static_cast<int>(status));
    }
  }
}

void ITT_SignalTestStart() { KRN_SetEvents(&sToTestTask, kStart, KRN_OR); }

void ITT_SignalTestCompleted() {
  const STATUS status = KRN_SetEvents(&sToInterpreter, kCompleted, KRN_OR);
  if (status != KRN_SUCCESS) {
    itt_Output("; ITT Error: ITT_SignalTestCompleted:KRN_SetEvent, status = %d",
               static_cast<int>(status));
  }
}

void ITT_SignalTestAborted() {
  STATUS status = KRN_SetEvents(&sToTestTask, kAborted, KRN_OR);
  if (status == KRN_SUCCESS) {
    status = KRN_SetEvents(&sToInterpreter, kAborted, KRN_OR);
  }
  if (status != KRN_SUCCESS) {
    itt_Output("; ITT Error: ITT_SignalTestAborted:KRN_SetEvent, status = %d",
               static_cast<int>(status));
  }
}

STATUS ITT_WaitForSignals(KRN_EVENT_FLAGS* pFlags) { return itt_Wait(&sToTestTask, pFlags); }

STATUS ITT_WaitForTestCompletion(KRN_EVENT_FLAGS* pFlags) {
  return itt_Wait(&sToInterpreter, pFlags);
}

bool ITT_IsTestAborted(KRN_EVENT_FLAGS flags) { return (flags & kAborted) != 0; }

void ITT_ResetSignals() {
  const STATUS status = KRN_SetEvents(&sToTestTask, ~(kStart | kAborted), KRN_AND);
  if (status != KRN_SUCCESS) {
    itt_Output("; ITT Error: ITT_ResetSignals:KRN_SetEvents, status = %d", static_cast<int>(status));
  }
}

UNSIGNED ITT_MillisecondsToTicks(std::uint32_t milliseconds) {
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(milliseconds) * KRN_TICKS_PER_SECOND / 1000;
  return ticks == 0 ? 1 : static_cast<UNSIGNED>(ticks);
}

void ITT_SetTestTimeout(std::uint32_t milliseconds) {
  sTestTimeout = milliseconds == 0 ? KRN_SUSPEND : ITT_MillisecondsToTicks(milliseconds);
}

UNSIGNED ITT_GetTestTimeout() { return sTestTimeout; }

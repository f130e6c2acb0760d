// sac_task.cpp - the sweep task "SACTASK": the event group "SacEvents",
// the commands other tasks send through it, the sweep list and the runs of
// the list, its sweeps and their subsweeps.
//
// A command clears both acknowledgements, sets its event and waits: start,
// continue and zeroing for "received" (set as soon as the task's main wait
// takes the command), stop and hold for "done" (set once the task has
// acted). While a list runs, the task does not look at its main wait: the
// wait of the running subsweep takes a stop or hold, and a start or
// continue stays pending until the task is back at its main wait.
#include <array>

#include "drv_dcon.h"
#include "drv_misc.h"
#include "drv_sim.h"
#include "idb.h"
#include "itm.h"
#include "sac_local.h"
#include "sac_pow.h"
#include "sin.h"

namespace {

constexpr UNSIGNED kReceivedTimeout = 150;  // ticks
// Longer than the wait for "received", because "done" comes only after the running subsweep has
// ended or held and the call chain has unwound to sac_Task.
constexpr UNSIGNED kDoneTimeout = 250;      // ticks

KRN_EVENT_GROUP sSacEvents{};

std::array<SAC_HANDLE, SAC_MAX_NR_SWEEPS> sSweepList{};
std::int32_t sExecState = EXEC_STATE_IDLE;
// Keeps its value over a hold, together with sCurrentSubsweep, so that a continue re-enters the
// list at the same place.
SAC_HANDLE sCurrentSweep = SAC_ILLEGAL_SWEEP_HANDLE;
SAC_SUBSWEEP sCurrentSubsweep = sac_INVALID_SUBSWEEP;
// 0 repeats the list until a stop or hold.
std::uint8_t sNrOfSweeps = 0;
std::uint8_t sSweepCounter = 0;
SAC_LIST_END_CALLBACK sListEndCallback = nullptr;
ITM_TASK_ID sSacTaskId = {ITM_TT_NORMAL, ITM_TASK_ID_INVALID};

void sac_Command(KRN_EVENT_FLAGS event, KRN_EVENT_FLAGS acknowledgement, UNSIGNED timeout) {
  // Must come before the event is posted: an acknowledgement left by an earlier command would end
  // the wait at once. The wait below reads without consuming, so such leftovers are normal.
  sac_ClearEvents(SAC_EV_ACK_DONE | SAC_EV_ACK_RECEIVED);
  sac_PostEvents(event);
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = KRN_GetEvents(&sSacEvents, acknowledgement, KRN_OR, &events, timeout);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
}

void sac_LockAllSweeps(std::int32_t lock) {
  for (const SAC_HANDLE hSweep : sSweepList) {
    if (hSweep != SAC_ILLEGAL_SWEEP_HANDLE) sac_SetSweepLock(hSweep, lock);
  }
}

sac_RunResult sac_RunSubsweep(SAC_SUBSWEEP hSub, bool newStart) {
  switch (sac_QuerySubsweepType(hSub)) {
    case SSWP_TYPE_FREQ_TRACE:
    case SSWP_TYPE_TIME_TRACE:
      return sac_RunTraceSubsweep(hSub, newStart);
    case SSWP_TYPE_AUDIO:
      return sac_RunAudioSubsweep(hSub, newStart);
    case SSWP_TYPE_FREQ:
      // Takes no newStart: a new start and a continue run this type alike.
      return sac_RunFreqSubsweep(hSub);
    case SSWP_TYPE_POW:
      return sac_RunPowSubsweep(hSub, newStart);
    default:
      IDB_FATAL("FALSE");
  }
}

// Runs hSweep from its first subsweep, or with newStart false from the one a hold left in
// sCurrentSubsweep. Only that first subsweep sees the continue; the ones after it start anew.
sac_RunResult sac_RunSweep(SAC_HANDLE hSweep, bool newStart) {
  IDB_ASSERT_MSG(newStart || (sCurrentSubsweep != sac_INVALID_SUBSWEEP),
                 "newStart || (sCurrentSubsweep != sac_INVALID_SUBSWEEP)");
  const bool traceEnabled = sac_QuerySamTraceEnable(hSweep) != 0;
  if (newStart) {
    sCurrentSubsweep = sac_GetFirstSubsweep();
    // Loads detector, burst size and point count of this sweep and rewinds the trace indices, so
    // it has to precede the first subsweep. A continue skips it and keeps the points already
    // stored.
    sac_ResetTraceResults(hSweep);
    if (sac_QueryInput(hSweep) == INPUTSOURCE_POWERSENSOR) {
      DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
    } else {
      DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
      DRV_SetFrontendSubmode(static_cast<std::uint32_t>(sac_QueryFrontendSubmode(hSweep)));
      DRV_DconPrepareSweep();
    }
    DRV_SimInitSweep();
    KRN_Sleep(1);
  }
  bool subStart = newStart;
  for (;;) {
    if (sCurrentSubsweep == sac_INVALID_SUBSWEEP) {
      // Flushes the points behind the last full burst. With 25 points and bursts of 10, the
      // boundaries are indices 9, 19 and 29; the last is never reached, so points 20 to 24 go out
      // here, with the callback's end flag set.
      if (traceEnabled) sac_ReportAllTraceResults();
      IDB_ASSERT_MSG(!traceEnabled || sac_AllTracePointsStored(),
                     "!sac_QuerySamTraceEnable( hSweep) || (sTraceResults.CurrentSample == "
                     "sTraceResults.TotalData)");
      return RUN_COMPLETED;
    }
    const std::int32_t type = sac_QuerySubsweepType(sCurrentSubsweep);
    // The points up to the marker reach the callback before the marker work.
    if (traceEnabled && ((type == SSWP_TYPE_AUDIO) || (type == SSWP_TYPE_FREQ))) {
      sac_ReportAllTraceResults();
    }
    const sac_RunResult result = sac_RunSubsweep(sCurrentSubsweep, subStart);
    subStart = true;
    // Points not yet reported are dropped; the next new start rewinds the bookkeeping.
    if (result == RUN_STOPPED) return RUN_STOPPED;
    // sCurrentSubsweep stays on the held subsweep, for a continue or for sac_StopHeldSweepList.
    if (result == RUN_HELD) {
      if (traceEnabled) sac_ReportAllTraceResults();
      return RUN_HELD;
    }
    sCurrentSubsweep = sac_GetNextSubsweep(sCurrentSubsweep);
  }
}

sac_RunResult sac_RunSweepListOnce(bool newStart) {
  IDB_ASSERT_MSG(newStart || (sCurrentSweep != SAC_ILLEGAL_SWEEP_HANDLE),
                 "newStart || (sCurrentSweep != SAC_ILLEGAL_SWEEP_HANDLE)");
  if (newStart) sCurrentSweep = sSweepList[0];
  bool sweepStart = newStart;
  for (;;) {
    if (sCurrentSweep == SAC_ILLEGAL_SWEEP_HANDLE) {
      // Runs in "SACTASK" after every completed round, not just the last, while the sweeps are
      // still locked and the state is still EXEC_STATE_RUNNING. A stop or hold does not get here.
      if (sListEndCallback != nullptr) sListEndCallback();
      return RUN_COMPLETED;
    }
    const sac_RunResult result = sac_RunSweep(sCurrentSweep, sweepStart);
    sweepStart = true;
    if (result != RUN_COMPLETED) return result;
    std::uint32_t index = 0;
    while (sSweepList[index] != sCurrentSweep) ++index;
    // A full list has no empty entry behind its last sweep, so the index check ends the round
    // there.
    sCurrentSweep =
        (index + 1 < SAC_MAX_NR_SWEEPS) ? sSweepList[index + 1] : SAC_ILLEGAL_SWEEP_HANDLE;
  }
}

void sac_RunSweepList(bool newStart) {
  IDB_ASSERT_MSG(!sac_SweepListIsEmpty(), "!sac_SweepListIsEmpty()");
  IDB_ASSERT_MSG((newStart && (sExecState == EXEC_STATE_IDLE)) ||
                     (!newStart && (sExecState == EXEC_STATE_HOLD)),
                 "( newStart && (sExecState == EXEC_STATE_IDLE)) || (!newStart && (sExecState "
                 "== EXEC_STATE_HOLD))");
  sac_LockAllSweeps(SWP_LOCK_RUN);
  sExecState = EXEC_STATE_RUNNING;
  // A continue keeps the count: with sNrOfSweeps 3 and a hold in the second round, the counter
  // stays 1, and the rest of that round plus one more follow.
  if (newStart) sSweepCounter = 0;
  bool roundStart = newStart;
  for (;;) {
    const sac_RunResult result = sac_RunSweepListOnce(roundStart);
    roundStart = true;
    if (result == RUN_COMPLETED) {
      // Read anew after each round, so a changed number takes effect at the end of the round in
      // progress.
      if (sNrOfSweeps == 0) continue;
      ++sSweepCounter;
      if (sSweepCounter < sNrOfSweeps) continue;
      sac_LockAllSweeps(SWP_LOCK_RELEASE);
      sExecState = EXEC_STATE_IDLE;
      return;
    }
    if (result == RUN_STOPPED) {
      sac_LockAllSweeps(SWP_LOCK_RELEASE);
      sExecState = EXEC_STATE_IDLE;
      return;
    }
    // Only RUN_HELD is left here.
    sac_LockAllSweeps(SWP_LOCK_HOLD);
    sExecState = EXEC_STATE_HOLD;
    return;
  }
}

// Ends what the held subsweep left active, chosen by its type, since no subsweep code is running
// to take the stop. A trace piece already ended at the hold makes sac_EndTraceSubsweep return at
// once.
void sac_StopHeldSweepList() {
  IDB_ASSERT_MSG(sCurrentSubsweep != sac_INVALID_SUBSWEEP,
                 "sCurrentSubsweep != sac_INVALID_SUBSWEEP");
  switch (sac_QuerySubsweepType(sCurrentSubsweep)) {
    case SSWP_TYPE_FREQ_TRACE:
    case SSWP_TYPE_TIME_TRACE:
      sac_EndTraceSubsweep();
      break;
    case SSWP_TYPE_AUDIO:
      sac_StopAudioSubsweep();
      break;
    case SSWP_TYPE_FREQ:
      break;
    case SSWP_TYPE_POW:
      sac_EndHeldPowSubsweep(sCurrentSubsweep);
      break;
    default:
      IDB_FATAL("FALSE");
  }
  sac_LockAllSweeps(SWP_LOCK_RELEASE);
  sExecState = EXEC_STATE_IDLE;
}

void sac_Task(std::uint32_t, std::uint32_t) {
  IDB_ASSERT_MSG(KRN_Initialize_State == KRN_END_INITIALIZE,
                 "KRN_Initialize_State==KRN_END_INITIALIZE");
  for (;;) {
    KRN_EVENT_FLAGS events = 0;
    // Takes all pending user events in one go. If several are set, the order of the branches below
    // decides and the others are gone.
    const STATUS status = sac_TakeEvents(sac_USER_EVENTS, KRN_SUSPEND, &events);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
    sac_PostEvents(SAC_EV_ACK_RECEIVED);
    // A stop or hold that finds nothing to do matches no branch but is still acknowledged as done,
    // so its sender returns.
    if ((events & SAC_EV_STOP) && (sExecState == EXEC_STATE_HOLD)) {
      sac_StopHeldSweepList();
    } else if ((events & SAC_EV_CONTINUE) && (sExecState != EXEC_STATE_IDLE)) {
      // At this point the state is idle or held, never running, so "not idle" means held.
      sac_RunSweepList(false);
    } else if (events & SAC_EV_START) {
      // Needs the idle state: a held list has to be stopped first, or the assertion in
      // sac_RunSweepList fails.
      sac_RunSweepList(true);
    }
    // Releases the sender of a stop or hold: the subsweep's wait consumed the event, and its
    // result came back through the sweep and list runs to here.
    sac_PostEvents(SAC_EV_ACK_DONE);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Events

KRN_EVENT_GROUP* sac_Events() { return &sSacEvents; }

// Consumes only requested events and leaves others pending. The result is zeroed first, so callers
// can test its bits after a timeout too.
STATUS sac_TakeEvents(KRN_EVENT_FLAGS requested, UNSIGNED suspend, KRN_EVENT_FLAGS* pEvents) {
  *pEvents = 0;
  return KRN_GetEvents(&sSacEvents, requested, KRN_OR_CONSUME, pEvents, suspend);
}

// Peeks without consuming: the trace report loop breaks off on a pending command, and its next
// sac_TakeEvents then receives it.
bool sac_CommandPending(KRN_EVENT_FLAGS commands) {
  KRN_EVENT_FLAGS events = 0;
  return KRN_GetEvents(&sSacEvents, commands, KRN_OR, &events, KRN_NO_SUSPEND) == KRN_SUCCESS;
}

// Also called from the sample HISR, so it must not block.
void sac_PostEvents(KRN_EVENT_FLAGS events) {
  const STATUS status = KRN_SetEvents(&sSacEvents, events, KRN_OR);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
}

void sac_ClearEvents(KRN_EVENT_FLAGS events) {
  const STATUS status = KRN_SetEvents(&sSacEvents, ~events, KRN_AND);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == KRN_SUCCESS");
}

// A wait that ends without an event is normal, as when the settling time passes undisturbed.
void sac_AssertWaitStatus(STATUS status) {
  IDB_ASSERT_MSG(
      (status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT) || (status == KRN_TIMEOUT),
      "(status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT) || (status == KRN_TIMEOUT)");
}

SAC_HANDLE sac_CurrentSweep() { return sCurrentSweep; }

std::int32_t sac_GetExecState() { return sExecState; }

// ---------------------------------------------------------------------------
// Phases

void sac_InitExec() {
  // The array starts out as zeros, and 0 lies in the range SAC_AddSweepToList accepts as a handle;
  // the fill marks the slots empty.
  sSweepList.fill(SAC_ILLEGAL_SWEEP_HANDLE);
  sExecState = EXEC_STATE_IDLE;
  sCurrentSweep = SAC_ILLEGAL_SWEEP_HANDLE;
  sCurrentSubsweep = sac_INVALID_SUBSWEEP;
  sNrOfSweeps = 0;
  sSweepCounter = 0;
  sListEndCallback = nullptr;
  sSacTaskId = {ITM_TT_NORMAL, ITM_TASK_ID_INVALID};
  sac_InitTraceResults();
  sac_InitCounter();
  sac_InitPowerBridge();
}

void sac_StartupExec() {
  // System parameters of "SACTASK".
  constexpr std::uint32_t kParamStack = 25;
  constexpr std::uint32_t kParamTimeSlice = 26;
  constexpr std::uint32_t kParamPreemption = 27;
  constexpr std::uint32_t kParamPriority = 28;
  sac_StartupAudio();
  sac_StartupPowerBridge();
  // Must precede the task's creation, as the task waits on this group first.
  const STATUS status = KRN_CreateEventGroup(&sSacEvents, "SacEvents");
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status==KRN_SUCCESS");
  sSacTaskId = ITM_CreateNormalTask(static_cast<std::uint32_t>(SIN_GetParameter(kParamStack)),
                                    static_cast<std::uint8_t>(SIN_GetParameter(kParamPriority)),
                                    sac_Task, "SACTASK", 0, nullptr, nullptr,
                                    static_cast<std::uint16_t>(SIN_GetParameter(kParamTimeSlice)),
                                    static_cast<std::uint8_t>(SIN_GetParameter(kParamPreemption)));
  IDB_ASSERT_MSG(sSacTaskId.taskIndex != ITM_TASK_ID_INVALID,
                 "sSacTaskId.taskIndex!= ITM_TASK_ID_INVALID");
}

// ---------------------------------------------------------------------------
// Sweep list

bool sac_SweepListIsEmpty() { return sSweepList[0] == SAC_ILLEGAL_SWEEP_HANDLE; }

// The list must not change while it runs or is held: the step to the next sweep searches it for
// the current one.
void SAC_ClearSweepList() { sSweepList.fill(SAC_ILLEGAL_SWEEP_HANDLE); }

// Fills the first empty slot, which keeps the entries packed from index 0; the run and the empty
// check rely on that.
void SAC_AddSweepToList(SAC_HANDLE hNewSweep) {
  IDB_ASSERT_MSG(hNewSweep < SAC_MAX_NR_SWEEPS, "hNewSweep < SAC_MAX_NR_SWEEPS");
  std::uint32_t sweepNr = 0;
  while ((sweepNr < SAC_MAX_NR_SWEEPS) && (sSweepList[sweepNr] != SAC_ILLEGAL_SWEEP_HANDLE)) {
    ++sweepNr;
  }
  IDB_ASSERT_MSG(sweepNr < SAC_MAX_NR_SWEEPS, "sweepNr < SAC_MAX_NR_SWEEPS");
  sSweepList[sweepNr] = hNewSweep;
}

void SAC_SetNrOfSweeps(std::uint8_t n) { sNrOfSweeps = n; }

// The callback must not send commands: it runs in the task that would have to acknowledge them, so
// the wait would time out and assert.
void SAC_SetSweepListEndCallback(SAC_LIST_END_CALLBACK pCallback) { sListEndCallback = pCallback; }

// ---------------------------------------------------------------------------
// Commands

void SAC_StartSweepList() { sac_Command(SAC_EV_START, SAC_EV_ACK_RECEIVED, kReceivedTimeout); }
void SAC_StopSweepList() { sac_Command(SAC_EV_STOP, SAC_EV_ACK_DONE, kDoneTimeout); }
void SAC_HoldSweep() { sac_Command(SAC_EV_HOLD, SAC_EV_ACK_DONE, kDoneTimeout); }
// Returning does not mean that sweeping has resumed: the acknowledgement precedes the state check,
// and with an idle list the command has no effect.
void SAC_ContinueSweep() { sac_Command(SAC_EV_CONTINUE, SAC_EV_ACK_RECEIVED, kReceivedTimeout); }
void SAC_ZeroPowerSensor() { sac_Command(sac_ZERO_PSP, SAC_EV_ACK_RECEIVED, kReceivedTimeout); }

// drv_sim_task.cpp - task "SIMTASK" and the commands that drive it.
//
// The task plays the data controller: a state machine that waits for the
// command events of "SimEvents", answers each wait or poll with EV_ACK,
// announces its idle state with EV_IDLE and a hold with EV_HELD. The
// commands run in the caller's task: they clear the answers, set their
// event and wait for the answer they need.
//
// A held sweep waits for resume or stop without a time-out: the firmware
// must not stop because a sweep stayed held for a long time.
#include <algorithm>

#include "cti.h"
#include "drv_misc.h"
#include "drv_sim_local.h"
#include "idb.h"
#include "itm.h"
#include "lib_time.h"
#include "sin.h"

namespace {

// System parameters of "SIMTASK".
constexpr std::uint32_t kParamStack = 65;
constexpr std::uint32_t kParamTimeSlice = 66;
constexpr std::uint32_t kParamPreemption = 67;
constexpr std::uint32_t kParamPriority = 68;

constexpr UNSIGNED kAckTimeout = 500;   // ticks
constexpr UNSIGNED kIdleTimeout = 350;  // ticks
constexpr std::uint32_t kTriggerWaitSeconds = 3;
constexpr UNSIGNED kPowConnectFirstWait = 50;
constexpr UNSIGNED kPowConnectSecondWait = 40;
constexpr UNSIGNED kPowConnectReadTicks = 2;
constexpr UNSIGNED kPowActiveReadTicks = 10;

KRN_EVENT_GROUP sSimEvents{};
ITM_TASK_ID sSimTaskId = {ITM_TT_NORMAL, ITM_TASK_ID_INVALID};
drv_SimState sSimState = SIM_STATE_IDLE;
LIB_TIME sSimTriggerDeadline{};

void task_SetEvents(KRN_EVENT_FLAGS flags) {
  const STATUS status = KRN_SetEvents(&sSimEvents, flags, KRN_OR);
  IDB_ASSERT(status == KRN_SUCCESS);
}

void task_ClearEvents(KRN_EVENT_FLAGS flags) {
  const STATUS status = KRN_SetEvents(&sSimEvents, ~flags, KRN_AND);
  IDB_ASSERT(status == KRN_SUCCESS);
}

// Waits for any of `requested`, consuming them; returns the status and the
// events found.
STATUS task_Take(KRN_EVENT_FLAGS requested, UNSIGNED suspend, KRN_EVENT_FLAGS* pEvents) {
  *pEvents = 0;
  return KRN_GetEvents(&sSimEvents, requested, KRN_OR_CONSUME, pEvents, suspend);
}

// A command: clear the answers, set the event, wait for the answer.
void task_Command(KRN_EVENT_FLAGS event, KRN_EVENT_FLAGS clear, KRN_EVENT_FLAGS answer,
                  UNSIGNED timeout) {
  task_ClearEvents(clear);
  task_SetEvents(event);
  if (answer == 0) return;
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = KRN_GetEvents(&sSimEvents, answer, KRN_OR, &events, timeout);
  IDB_ASSERT(status == KRN_SUCCESS);
}

void task_ClearPowerSensorConnected() {
  DRV_MiscRegisters().INPUT_STATUS &= static_cast<std::uint16_t>(~DRV_SIM_POW_CONNECTED_MSK);
}

void task_Idle() {
  task_SetEvents(EV_IDLE);
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = task_Take(ALL_EXT_EVENTS, KRN_SUSPEND, &events);
  IDB_ASSERT(status == KRN_SUCCESS);
  task_SetEvents(EV_ACK);
  if (events & EV_START_COUNT) {
    drv_SimCount();
  } else if (events & EV_START_SWP) {
    drv_SimPrepareSweep();
    LIB_TIME now{};
    CTI_GetElapsedTime(&now);
    sSimTriggerDeadline = LIB_TimeAdd(now, LIB_TimeMake(kTriggerWaitSeconds, 0));
    sSimState = drv_SimGetProgress().triggered ? SIM_STATE_SWEEP : SIM_STATE_WAIT_TRIGGER;
  } else if (events & EV_START_POW) {
    drv_SimPowerSensorReset();
    sSimState = SIM_STATE_POW_CONNECT;
  } else {
    IDB_ASSERT((events & (EV_STOP_SWP | EV_HOLD_SWP | EV_RESUME_SWP | EV_STOP_POW | EV_SW_TRIGGER)) != 0);
    // A stray stop of the power sensor still leaves it disconnected.
    if (events & EV_STOP_POW) task_ClearPowerSensorConnected();
  }
}

void task_WaitTrigger() {
  KRN_EVENT_FLAGS events = 0;
  // A clock set back while the wait was held leaves the deadline far ahead:
  // never wait longer than the wait is long.
  const UNSIGNED ticks =
      std::min(LIB_TimeTicksUntil(sSimTriggerDeadline), kTriggerWaitSeconds * KRN_TICKS_PER_SECOND);
  const STATUS status = task_Take(EV_SW_TRIGGER | EV_HOLD_SWP | EV_STOP_SWP,
                                  (ticks == 0) ? KRN_NO_SUSPEND : ticks, &events);
  IDB_ASSERT((status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT) || (status == KRN_TIMEOUT));
  task_SetEvents(EV_ACK);
  if ((status != KRN_SUCCESS) || (events & EV_SW_TRIGGER)) {
    sSimState = SIM_STATE_SWEEP;
  } else if (events & EV_STOP_SWP) {
    sSimState = SIM_STATE_IDLE;
  } else {
    IDB_ASSERT((events & EV_HOLD_SWP) != 0);
    sSimState = SIM_STATE_HOLD_TRIGGER;
  }
}

// Both hold states: wait for resume or stop.
void task_Hold(drv_SimState resumeState) {
  task_SetEvents(EV_HELD);
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = task_Take(EV_RESUME_SWP | EV_STOP_SWP, KRN_SUSPEND, &events);
  IDB_ASSERT(status == KRN_SUCCESS);
  task_SetEvents(EV_ACK);
  if (events & EV_STOP_SWP) {
    sSimState = SIM_STATE_IDLE;
  } else {
    IDB_ASSERT((events & EV_RESUME_SWP) != 0);
    sSimState = resumeState;
  }
}

void task_Sweep() {
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = task_Take(EV_HOLD_SWP | EV_STOP_SWP, KRN_NO_SUSPEND, &events);
  IDB_ASSERT((status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT));
  task_SetEvents(EV_ACK);
  if (status != KRN_SUCCESS) {
    if (drv_SimSweepStep()) sSimState = SIM_STATE_IDLE;
  } else if (events & EV_STOP_SWP) {
    sSimState = SIM_STATE_IDLE;
  } else {
    IDB_ASSERT((events & EV_HOLD_SWP) != 0);
    sSimState = SIM_STATE_HOLD_SWEEP;
  }
}

// Polls for the stop of the power sensor; true when it came.
bool task_PowerSensorStopped() {
  KRN_EVENT_FLAGS events = 0;
  const STATUS status = task_Take(EV_STOP_POW, KRN_NO_SUSPEND, &events);
  IDB_ASSERT((status == KRN_SUCCESS) || (status == KRN_NOT_PRESENT));
  if (status != KRN_SUCCESS) return false;
  IDB_ASSERT((events & EV_STOP_POW) != 0);
  task_ClearPowerSensorConnected();
  sSimState = SIM_STATE_IDLE;
  return true;
}

void task_PowerConnect() {
  if (task_PowerSensorStopped()) return;
  drv_SimWait(kPowConnectFirstWait);
  DRV_MiscRegisters().INPUT_STATUS |= DRV_SIM_POW_CONNECTED_MSK;
  drv_SimWait(kPowConnectSecondWait);
  bool cmdRcvd = false;
  drv_SimReadCommand(&cmdRcvd, kPowConnectReadTicks);
  // The protocol opens the link with an empty line.
  if (cmdRcvd && (drv_SimCommandLine()[0] == '\n')) {
    drv_SimSendIdleFrame();
    sSimState = SIM_STATE_POW_ACTIVE;
  }
}

void task_PowerActive() {
  if (task_PowerSensorStopped()) return;
  bool cmdRcvd = false;
  drv_SimReadCommand(&cmdRcvd, kPowActiveReadTicks);
  if (cmdRcvd) {
    drv_SimDispatchCommand(drv_SimCommandLine());
  } else {
    drv_SimSendIdleFrame();
  }
}

void drv_SimTask(std::uint32_t /*userValue*/, std::uint32_t /*argument*/) {
  IDB_ASSERT_MSG(KRN_Initialize_State == KRN_END_INITIALIZE,
                 "KRN_Initialize_State==KRN_END_INITIALIZE");
  sSimState = SIM_STATE_IDLE;
  for (;;) {
    switch (sSimState) {
      case SIM_STATE_IDLE:
        task_Idle();
        break;
      case SIM_STATE_WAIT_TRIGGER:
        task_WaitTrigger();
        break;
      case SIM_STATE_HOLD_TRIGGER:
        task_Hold(SIM_STATE_WAIT_TRIGGER);
        break;
      case SIM_STATE_SWEEP:
        task_Sweep();
        break;
      case SIM_STATE_HOLD_SWEEP:
        task_Hold(SIM_STATE_SWEEP);
        break;
      case SIM_STATE_POW_CONNECT:
        task_PowerConnect();
        break;
      case SIM_STATE_POW_ACTIVE:
        task_PowerActive();
        break;
      default:
        IDB_FATAL("FALSE");
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------

KRN_EVENT_GROUP* drv_SimEvents() { return &sSimEvents; }

KRN_EVENT_FLAGS drv_SimWait(UNSIGNED ticks) {
  KRN_EVENT_FLAGS events = 0;
  const STATUS status =
      KRN_GetEvents(&sSimEvents, EV_STOP_SWP | EV_HOLD_SWP | EV_STOP_POW, KRN_OR, &events, ticks);
  IDB_ASSERT((status == KRN_SUCCESS) || (status == KRN_TIMEOUT) || (status == KRN_NOT_PRESENT));
  return (status == KRN_SUCCESS) ? (events & (EV_STOP_SWP | EV_HOLD_SWP | EV_STOP_POW)) : 0;
}

void drv_SimRaiseDataInterrupt() {
  CTI_RaiseInterrupt(CTI_HISR_PRIORITY_2, CTI_SRC_SWEEP_DATA);
  DRV_StrobeDataInterrupt();
}

void DRV_SimInit() {
  sSimTaskId.taskIndex = ITM_TASK_ID_INVALID;
  sSimState = SIM_STATE_IDLE;
  drv_SimResetSweep();
  drv_SimResetScenarios();
  drv_SimPowerSensorInit();
  // The noise starts from the same draw at every start; a host that wants
  // another sequence seeds it after this.
  drv_SimResetRandom();
}

void DRV_SimStartup() {
  const STATUS status = KRN_CreateEventGroup(&sSimEvents, "SimEvents");
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status==KRN_SUCCESS");
  sSimTaskId = ITM_CreateNormalTask(
      static_cast<std::uint32_t>(SIN_GetParameter(kParamStack)),
      static_cast<std::uint8_t>(SIN_GetParameter(kParamPriority)), drv_SimTask, "SIMTASK", 0,
      nullptr, nullptr, static_cast<std::uint16_t>(SIN_GetParameter(kParamTimeSlice)),
      static_cast<std::uint8_t>(SIN_GetParameter(kParamPreemption)));
  IDB_ASSERT_MSG(sSimTaskId.taskIndex != ITM_TASK_ID_INVALID,
                 "sSimTaskId.taskIndex!= ITM_TASK_ID_INVALID");
}

void DRV_SimStartSweep() { task_Command(EV_START_SWP, EV_IDLE | EV_ACK, EV_ACK, kAckTimeout); }
void DRV_SimStopSweep() { task_Command(EV_STOP_SWP, EV_IDLE | EV_ACK, EV_IDLE, kIdleTimeout); }

void DRV_SimHoldSweep() {
  task_Command(EV_HOLD_SWP, EV_IDLE | EV_ACK | EV_HELD, EV_IDLE | EV_HELD, kIdleTimeout);
}

void DRV_SimResumeSweep() { task_Command(EV_RESUME_SWP, EV_IDLE | EV_ACK, EV_ACK, kAckTimeout); }
void DRV_SimStartCount() { task_Command(EV_START_COUNT, EV_IDLE | EV_ACK, EV_ACK, kAckTimeout); }
void DRV_SimTrigger() { task_Command(EV_SW_TRIGGER, EV_IDLE | EV_ACK, 0, 0); }

void DRV_SimStartPowerSensor() {
  task_Command(EV_START_POW, EV_IDLE | EV_ACK, EV_ACK, kAckTimeout);
}

void DRV_SimStopPowerSensor() {
  task_Command(EV_STOP_POW, EV_IDLE | EV_ACK, EV_IDLE, kIdleTimeout);
}

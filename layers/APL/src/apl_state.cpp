// apl_state.cpp - the instrument's power state: the task "State", its
// transitions, the ON/OFF key and the warm-up.
#include <array>

#include "apl.h"
#include "apl_local.h"
#include "cti.h"
#include "drv_misc.h"
#include "drv_power.h"
#include "idb.h"
#include "ics.h"
#include "imc.h"
#include "isc.h"
#include "ism.h"
#include "itm.h"
#include "krn.h"
#include "sin.h"
#include "sys.h"
#include "uim.h"

namespace {

// Which supply a row needs.
enum class apl_SUPPLY : std::uint8_t { ANY, EXTERNAL, BATTERY };

// Rows are tried from the top and the first fit wins, so the order within one state is its event
// priority. A state and event that depend on the supply need both an EXTERNAL and a BATTERY row,
// as APL_STATE_ON with APL_EV_POWER_OFF has.
struct apl_ROW {
  std::uint32_t state;
  std::uint32_t events;  // any of them selects the row
  apl_SUPPLY supply;
  apl_TRANSITION transition;
};

using enum apl_ACTION;

// Rows of one state in their test order.
constexpr std::array<apl_ROW, 12> kTransitions{{
    {APL_STATE_INIT, APL_EV_POWER_ON, apl_SUPPLY::ANY, {{SWITCH_ON, NONE}, APL_STATE_ON}},
    {APL_STATE_INIT, APL_EV_STANDBY, apl_SUPPLY::ANY, {{NONE, NONE}, APL_STATE_STANDBY}},
    {APL_STATE_INIT, APL_EV_SERVICE, apl_SUPPLY::ANY,
     {{SWITCH_ON, STATE_MESSAGE}, APL_STATE_SERVICE}},
    {APL_STATE_ON, APL_EV_POWER_OFF, apl_SUPPLY::EXTERNAL, {{SWITCH_OFF, NONE}, APL_STATE_STANDBY}},
    {APL_STATE_ON, APL_EV_POWER_OFF, apl_SUPPLY::BATTERY, {{SWITCH_OFF, POWER_OFF}, APL_STATE_OFF}},
    {APL_STATE_ON, APL_EV_SERVICE, apl_SUPPLY::ANY, {{STATE_MESSAGE, NONE}, APL_STATE_SERVICE}},
    {APL_STATE_ON, APL_EV_SHUTDOWN, apl_SUPPLY::ANY, {{SWITCH_OFF, POWER_STANDBY}, APL_STATE_OFF}},
    {APL_STATE_SERVICE, APL_EV_POWER_ON | APL_EV_POWER_OFF | APL_EV_SHUTDOWN, apl_SUPPLY::ANY,
     {{SWITCH_OFF, POWER_STANDBY}, APL_STATE_OFF}},
    {APL_STATE_STANDBY, APL_EV_POWER_ON, apl_SUPPLY::ANY, {{WAIT_500_MS, SWITCH_ON}, APL_STATE_ON}},
    {APL_STATE_STANDBY, APL_EV_SERVICE, apl_SUPPLY::ANY,
     {{SWITCH_ON, STATE_MESSAGE}, APL_STATE_SERVICE}},
    {APL_STATE_STANDBY, APL_EV_SHUTDOWN, apl_SUPPLY::ANY, {{POWER_STANDBY, NONE}, APL_STATE_OFF}},
    {APL_STATE_STANDBY, APL_EV_SUPPLY_REMOVED, apl_SUPPLY::ANY, {{POWER_OFF, NONE}, APL_STATE_OFF}},
}};

// The task "State" waits for these flags only; an event missing here would never wake it.
constexpr std::uint32_t kAllEvents = APL_EV_POWER_ON | APL_EV_POWER_OFF | APL_EV_SERVICE |
                                     APL_EV_SHUTDOWN | APL_EV_STANDBY | APL_EV_SUPPLY_REMOVED;
// 500 ms at 20 ms a tick.
constexpr UNSIGNED kSwitchOnDelayTicks = 25;
// At one background round every 500 ms, 3600 rounds last 30 minutes and 7200 rounds an hour.
constexpr std::uint32_t kShortWarmUpRounds = 3600;
constexpr std::uint32_t kLongWarmUpRounds = 7200;

// Written by "State" (and by INIT); read without a lock by the ON/OFF key's
// routine and by the background task.
std::uint32_t sState = APL_STATE_INIT;
// Set up by the task "State", then counted down by the background rounds.
apl_WARM_UP sWarmUp{};
KRN_EVENT_GROUP sEventGroup{};

void apl_CheckStatus(STATUS status) {
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == (STATUS)KRN_SUCCESS");
}

// ANY leaves the switch and fits with or without external power.
bool apl_SupplyFits(apl_SUPPLY supply, bool externalPowerConnected) {
  switch (supply) {
    case apl_SUPPLY::EXTERNAL:
      return externalPowerConnected;
    case apl_SUPPLY::BATTERY:
      return !externalPowerConnected;
    case apl_SUPPLY::ANY:
      break;
  }
  return true;
}

void apl_Run(apl_ACTION action) {
  switch (action) {
    case NONE:
      break;
    case SWITCH_ON:
      IMC_LeaveStandby();
      UIM_PowerOn();
      break;
    // The reverse order of SWITCH_ON: the user interface goes down before the measurement control.
    case SWITCH_OFF:
      UIM_PowerOff();
      IMC_EnterStandby();
      break;
    case STATE_MESSAGE:
      ISM_ShowStateMessage();
      break;
    // The task sleeps here with the ISM semaphore still held, as apl_StateTask releases it only
    // after the last action.
    case WAIT_500_MS:
      KRN_Sleep(kSwitchOnDelayTicks);
      break;
    case POWER_OFF:
      SYS_ShutdownAllLayers();
      DRV_PowerOff();
    case POWER_STANDBY:
      SYS_ShutdownAllLayers();
      DRV_PowerStandby();
      break;
  }
}

// The start decides the first event: the wake-up source, or a warm-up.
void apl_PostStartEvent() {
  const std::uint8_t wakeUpSource = DRV_GetWakeUpSource();
  if (wakeUpSource == 0) DRV_PowerOff();
  // With both warm-ups set, the short one wins.
  if (ICS_GetWarmUpShort() != 0 || ICS_GetWarmUpLong() != 0) {
    APL_PostEvent(APL_EV_SERVICE);
    sWarmUp.countdown = ICS_GetWarmUpShort() != 0 ? kShortWarmUpRounds : kLongWarmUpRounds;
    // Set last: apl_WarmUpRound does nothing while this is 0, so the background task can't meet an
    // active warm-up whose countdown is still 0 and show the ready box at once.
    sWarmUp.active = 1;
  } else {
    const bool onOffKey = wakeUpSource == 1 || wakeUpSource == 3;
    APL_PostEvent(onOffKey ? APL_EV_POWER_ON : APL_EV_STANDBY);
  }
}

void apl_StateTask(std::uint32_t, std::uint32_t) {
  apl_PostStartEvent();
  for (;;) {
    KRN_EVENT_FLAGS events = 0;
    // Takes all pending flags at once and clears them. Events posted while a transition runs stay
    // in the group for the next pass.
    apl_CheckStatus(KRN_GetEvents(&sEventGroup, kAllEvents, KRN_OR_CONSUME, &events, KRN_SUSPEND));
    // Taken only after the wait, so an idle task doesn't hold it, and kept until both actions are
    // done.
    ISM_ObtainSemaphore();
    const apl_TRANSITION transition =
        apl_Transition(sState, events, ISC_IsExternalPowerConnected() != 0);
    // Written before the actions, so a key press during a slow switch-on already counts as one in
    // APL_STATE_ON and posts APL_EV_POWER_OFF.
    sState = transition.next;
    for (apl_ACTION action : transition.actions) apl_Run(action);
    ISM_ReleaseSemaphore();
  }
}

// The ON/OFF key's high-level interrupt client.
void apl_PowerKeyHandler() {
  // Only posts an event, as the actions may sleep and that is not possible at interrupt level.
  switch (sState) {
    case APL_STATE_INIT:
    case APL_STATE_STANDBY:
      APL_PostEvent(APL_EV_POWER_ON);
      break;
    case APL_STATE_ON:
    case APL_STATE_SERVICE:
      APL_PostEvent(APL_EV_POWER_OFF);
      break;
    case APL_STATE_OFF:
      break;
    default:
      IDB_FATAL("wrong state (%d)", static_cast<int>(sState));
  }
}

}  // namespace

// Example: in APL_STATE_ON on battery, APL_EV_POWER_OFF and APL_EV_SERVICE together give
// APL_STATE_OFF, because the power-off row stands first; the service event is lost.
apl_TRANSITION apl_Transition(std::uint32_t state, std::uint32_t flags,
                              bool externalPowerConnected) {
  IDB_ASSERT_MSG(state <= APL_STATE_OFF, "wrong event (%d)", static_cast<int>(flags));
  for (const apl_ROW& row : kTransitions) {
    if (row.state == state && (row.events & flags) != 0 &&
        apl_SupplyFits(row.supply, externalPowerConnected)) {
      return row.transition;
    }
  }
  // APL_STATE_OFF has no row, so every event ends here and the state is final.
  return {{NONE, NONE}, state};
}

// Once countdown is 0, blink runs 0, 2, 1, 0 from round to round, giving READY, STATE_MESSAGE,
// NONE and READY again.
apl_WARM_UP_STEP apl_WarmUpStep(apl_WARM_UP& warmUp) {
  if (warmUp.countdown > 0) {
    --warmUp.countdown;
    return {1, apl_WARM_UP_BOX::BUSY};
  }
  apl_WARM_UP_BOX box = apl_WARM_UP_BOX::NONE;
  if (warmUp.blink % 4 == 0) {
    // Reloaded before the decrement below, which would otherwise wrap the unsigned 0.
    warmUp.blink = 3;
    box = apl_WARM_UP_BOX::READY;
  } else if (warmUp.blink % 2 == 0) {
    box = apl_WARM_UP_BOX::STATE_MESSAGE;
  }
  --warmUp.blink;
  return {2, box};
}

void apl_InitState() {
  sState = APL_STATE_INIT;
  sWarmUp.active = 0;
  sWarmUp.countdown = 0;
}

// The event group comes first, since both the new task and the key's routine use it.
void apl_StartState() {
  apl_CheckStatus(KRN_CreateEventGroup(&sEventGroup, "APL_EvGr"));
  const auto parameter = [](std::uint32_t offset) {
    return SIN_GetParameter(SIN_STATE_TASK + offset);
  };
  ITM_CreateNormalTask(static_cast<std::uint32_t>(parameter(SIN_TASK_STACK)),
                       static_cast<std::uint8_t>(parameter(SIN_TASK_LEVEL)), apl_StateTask,
                       "State", 0, nullptr, nullptr,
                       static_cast<std::uint16_t>(parameter(SIN_TASK_TIME_SLICE)),
                       static_cast<std::uint8_t>(parameter(SIN_TASK_PREEMPTION)));
  ISM_DisableKeyHook();
  CTI_RegisterClient(apl_PowerKeyHandler, CTI_SRC_ONOFF_KEY, CTI_HISR);
}

void apl_WarmUpRound() {
  // Only apl_InitState clears the flag, so the ready blinking goes on after the countdown has
  // ended.
  if (sWarmUp.active == 0) return;
  const apl_WARM_UP_STEP step = apl_WarmUpStep(sWarmUp);
  DRV_SetAuxOutputMode(step.auxOutputMode);
  switch (step.box) {
    case apl_WARM_UP_BOX::NONE:
      break;
    case apl_WARM_UP_BOX::BUSY:
      ISM_ShowWarmingUpBusy();
      break;
    case apl_WARM_UP_BOX::READY:
      ISM_ShowWarmingUpReady();
      break;
    case apl_WARM_UP_BOX::STATE_MESSAGE:
      ISM_ShowStateMessage();
      break;
  }
}

std::uint32_t APL_GetState() { return sState; }

// Flags add up until the task takes them, so the same event posted twice before that acts once.
void APL_PostEvent(std::uint32_t flags) {
  apl_CheckStatus(KRN_SetEvents(&sEventGroup, flags, KRN_OR));
}

void APL_ForgetState() { apl_InitState(); }

// Rounds down: 3600 rounds read as 1800, the last single round as 0.
std::uint32_t APL_GetWarmUpCount() { return sWarmUp.countdown >> 1; }

// apl_local.h - the decisions of the task "State" and of the warm-up, kept
// apart from their effects.
#pragma once

#include <array>
#include <cstdint>

// What a power transition does, in order.
enum class apl_ACTION : std::uint8_t {
  NONE,
  SWITCH_ON,      // IMC_LeaveStandby, UIM_PowerOn
  SWITCH_OFF,     // UIM_PowerOff, IMC_EnterStandby
  STATE_MESSAGE,  // ISM_ShowStateMessage
  WAIT_500_MS,    // 25 kernel ticks
  POWER_OFF,      // SYS_ShutdownAllLayers, DRV_PowerOff
  POWER_STANDBY,  // SYS_ShutdownAllLayers, DRV_PowerStandby
};

struct apl_TRANSITION {
  std::array<apl_ACTION, 2> actions;  // NONE fills the rest
  std::uint32_t next;                 // the state written before the actions run
};

// The transition for the events `flags` taken together in `state`: the
// first event of the state's test order that has a row acts, the others
// are dropped; with none, nothing happens and the state stays. An unknown
// state is fatal.
apl_TRANSITION apl_Transition(std::uint32_t state, std::uint32_t flags,
                              bool externalPowerConnected);

// The warm-up's counters.
struct apl_WARM_UP {
  std::uint8_t active;     // the instrument started in warm-up
  std::uint32_t countdown; // background rounds left
  std::uint32_t blink;     // drives the "Warming up Ready" blinking
};

enum class apl_WARM_UP_BOX : std::uint8_t { NONE, BUSY, READY, STATE_MESSAGE };

struct apl_WARM_UP_STEP {
  std::uint32_t auxOutputMode;  // 1 on while counting, 2 toggling afterwards
  apl_WARM_UP_BOX box;          // what to show this round
};

// One background round of an active warm-up: counts down while rounds are
// left, then shows the ready box, the state's message and nothing, over and
// over.
apl_WARM_UP_STEP apl_WarmUpStep(apl_WARM_UP& warmUp);

// The state's parts of the layer phases.
void apl_InitState();    // INIT: state INITIAL, no warm-up
void apl_StartState();   // STARTUP: "APL_EvGr", task "State", key hook off, ON/OFF client
void apl_WarmUpRound();  // end of every BACKGROUND: one warm-up round while active

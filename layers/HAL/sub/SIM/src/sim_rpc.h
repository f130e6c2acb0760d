// sim_rpc.h - the remote-procedure link: the window thread runs a function
// in the firmware's task "RPCTASK" and waits for its end.
//
// The window thread is no kernel task and may not call firmware code that
// needs the kernel; the ON/OFF key uses this link to raise the power-key
// interrupt. One call is in flight at a time. The link is not ready until
// "RPCTASK" has made its first pass; it then takes the first call within
// 10 ticks and later ones within one.
#pragma once

#include <cstdint>

using SIM_REMOTE_FUNCTION = void (*)();

// How long the window thread waits for the link and the call together
// before it gives up, and its wait step (sim_window.h).
inline constexpr std::uint32_t SIM_REMOTE_CALL_MAX_WAIT_MS = 10000;
inline constexpr std::uint32_t SIM_REMOTE_CALL_WAIT_STEP_MS = 1;

// Window thread: runs `function` in "RPCTASK" and returns true when it has
// finished. The window keeps processing its events meanwhile; a second call
// from one of them waits for the first and then runs. The wait ends with
// false (and a trace line) after SIM_REMOTE_CALL_MAX_WAIT_MS or when the
// window is closing; a call that "RPCTASK" has not taken by then is
// withdrawn and never runs. Once the window is closing a call returns false
// at once.
bool SIM_RemoteCall(SIM_REMOTE_FUNCTION function);

// The SIM sub's start-up: creates "RPCTASK" from system parameters 69 to 72.
void SIM_CreateRpcTask();

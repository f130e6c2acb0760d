// sim_window_local.h - the window thread's wait step, shared by the key
// ring and the remote-procedure link.
#pragma once

#include <cstdint>

// Trace code of the SIM sub's lines (the HAL layer; the sub has no code of
// its own).
inline constexpr std::uint16_t sim_TRACE_CODE = 0x1000;

// Runs the window's pump for `milliseconds`.
void sim_WindowWait(std::uint32_t milliseconds);
// True once SIM_CloseWindowWaits has been called.
bool sim_IsWindowClosing();

// sim_window_local.h - the window thread's wait step, shared by the key
// ring and the remote-procedure link.
#pragma once

#include <cstdint>
#include <functional>

// Trace code of the SIM sub's lines (the HAL layer; the sub has no code of
// its own).
inline constexpr std::uint16_t sim_TRACE_CODE = 0x1000;

// Runs the window's pump for `milliseconds`.
void sim_WindowWait(std::uint32_t milliseconds);
// Lets up to `milliseconds` pass until `done()` holds, through the pump
// that waits for a condition or in steps of `stepMs`; returns the time that
// passed, at least one step.
std::uint32_t sim_WindowWaitUntil(std::uint32_t milliseconds, std::uint32_t stepMs,
                                  const std::function<bool()>& done);
// True once SIM_CloseWindowWaits has been called, until the next start.
bool sim_IsWindowClosing();
// A new start of the firmware in the same process: the window's waits
// wait again.
void sim_OpenWindowWaits();

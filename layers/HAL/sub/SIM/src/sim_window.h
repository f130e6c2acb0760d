// sim_window.h - how the window thread waits for the firmware.
//
// The window thread (the front end, or a test playing it) is no kernel
// task. It never waits while it holds the kernel's processor: where it has
// to wait for the firmware (a full key ring, a pending remote call), it
// leaves the processor, processes its own window events through the pump
// below, and tries again. Every such wait ends: after a bounded time, or at
// once when the window is closing.
#pragma once

#include <cstdint>
#include <functional>

// One wait step of the window thread: process the pending window events
// and let about `milliseconds` pass. The default sleeps on the host.
using SIM_WINDOW_PUMP = std::function<void(std::uint32_t milliseconds)>;

// Installs the window's pump (an empty function: the default). Call from
// the window thread.
void SIM_SetWindowPump(SIM_WINDOW_PUMP pump);

// A wait of the window thread that ends as soon as `done()` holds: let up
// to `milliseconds` pass and return how many did. `done` reads only
// atomics and may run on another host thread while the firmware is parked.
// A driver of the virtual clock installs one so that a wait for the
// firmware is one run of the clock, not a run per wait step.
using SIM_WINDOW_PUMP_UNTIL =
    std::function<std::uint32_t(std::uint32_t milliseconds, const std::function<bool()>& done)>;

// Installs it (an empty function: wait steps of the pump above). Call from
// the window thread.
void SIM_SetWindowPumpUntil(SIM_WINDOW_PUMP_UNTIL pump);

// The window is closing: every wait of the window thread ends at once, and
// later calls do not wait until the firmware starts again (SIM's STARTUP). The process can then always end, even when the
// firmware has halted.
void SIM_CloseWindowWaits();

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

// The window is closing: every wait of the window thread ends at once, and
// later calls do not wait. The process can then always end, even when the
// firmware has halted.
void SIM_CloseWindowWaits();

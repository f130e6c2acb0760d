// host_beep.h - a short tone on the host's sound device.
#pragma once

#include <cstdint>

// Requests a tone of `frequencyHz` lasting `durationMs` and returns at once.
// A worker thread plays it on the host's default sound device; without a
// device (or without the sound library) nothing is heard. A request that
// arrives while a tone is still playing replaces any tone not yet started.
// May be called from any thread, including firmware threads: it never waits.
void HOST_Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// host_beep.h - a short tone on the host's sound device.
#pragma once

#include <cstdint>

// Lets later beeps sound on the host's default sound device. Until it is
// called, HOST_Beep is silent and nothing opens a device: the window
// program calls it at start; the headless program and the tests never do.
// Without a device the beeps stay silent, and the first one says so in one
// line on standard error; the sound library itself prints nothing.
void HOST_EnableSound();

// Requests a tone of `frequencyHz` lasting `durationMs` and returns at once.
// A worker thread plays it; a request that arrives while a tone is still
// playing replaces any tone not yet started. May be called from any
// thread, including firmware threads: it never waits.
void HOST_Beep(std::uint32_t frequencyHz, std::uint32_t durationMs);

// Waits until every tone requested so far has played or failed to (a test
// that checks what a beep does, or a program that must not end mid-tone).
void HOST_WaitForBeeps();

// host_beep_testing.h - what the tests of the host tone need: a player of
// their own instead of the sound library, and the start's state again
// (the tone's worker, its enable switch and its one line of silence are
// process-wide, and one test process runs many cases).
#pragma once

#include <cstdint>
#include <functional>

namespace host_beep_testing {

// Plays the tones of a worker started later through `player` (an empty
// function: the sound library). Called on the worker's thread.
void SetPlayer(std::function<void(std::uint32_t frequencyHz, std::uint32_t durationMs)> player);

// What the program's exit does to the worker, then the start's state: the
// worker is told to end, `whileJoining` runs, and the worker is joined
// (a tone still playing ends first; a pending one is dropped). Sound is
// off again and its silence not yet reported. Call while no other thread
// requests tones.
void Reset(const std::function<void()>& whileJoining = {});

}  // namespace host_beep_testing

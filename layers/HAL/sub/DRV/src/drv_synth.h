// drv_synth.h - the synthesizer driver (local oscillator, RF front end,
// tracking generator).
#pragma once

#include <cstdint>

// Called by the board when it enters (1) or leaves (0) the front-end
// measurement mode.
void DRV_SyncEnable(std::uint8_t on);

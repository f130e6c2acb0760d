// sim_lcd_reference.h - the tests' reference composition of an LCD frame.
#pragma once

#include <cstdint>

namespace sim_reference {

// Composes the frame from the controller's state into `pTargetImage`
// (76,800 bytes, row after row, top row first), pixel by pixel.
void ComposeFrame(std::uint8_t* pTargetImage);

}  // namespace sim_reference

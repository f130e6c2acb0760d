// sim_lcd_local.h - the composition shared by the simulated LCD's files.
#pragma once

#include <cstdint>

// Composes a frame from the controller's state into the frame buffer and
// copies it into `pTargetImage` (row after row, top row first).
void sim_ComposeFrame(std::uint8_t* pTargetImage);

// Colour-table index of frame pixel (x, row); row 0 is the top row.
std::uint8_t sim_FramePixel(int x, int row);

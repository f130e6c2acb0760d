// sim_lcd_local.h - the composition shared by the simulated LCD's files.
#pragma once

#include <cstdint>

// Composes a frame from the controller's state into the frame buffer and
// copies it into `pTargetImage` (row after row, top row first). The frame
// is composed only when the controller's registers or its plane or trace
// memory changed since the last composed frame; the frame buffer is copied
// either way. True when it composed.
bool sim_ComposeFrame(std::uint8_t* pTargetImage);

// Colour-table index of frame pixel (x, row); row 0 is the top row.
std::uint8_t sim_FramePixel(int x, int row);

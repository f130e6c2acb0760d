// sim_lcd_local.h - the composition shared by the simulated LCD's files.
#pragma once

#include <cstdint>

// Takes the frame the controller shows now: its registers and copies of its
// plane and trace memory become the inputs of the frame, composed later.
// When they equal the inputs of the frame taken before, nothing is copied
// and the frame stays as it was. True when they differ (the content may).
bool sim_TakeFrameInputs();
// Whether a take now would find the inputs of the frame taken before (false
// before the first take): reads the controller and compares, copying
// nothing.
bool sim_FrameInputsUnchanged();
// No frame taken: the next take's inputs differ from none.
void sim_ForgetFrameInputs();

// The frame of the last taken inputs (76,800 colour-table indices, row 0 at
// the top), composed now if it was not composed since the take.
const std::uint8_t* sim_ComposedFrame();

// Colour-table index of pixel (x, row) of that frame; row 0 is the top row.
std::uint8_t sim_FramePixel(int x, int row);

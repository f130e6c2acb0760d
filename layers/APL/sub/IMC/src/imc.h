// imc.h - instrument control: the measurement setup and the persistent
// datasets and cable models.
//
// So far only what the front end calls: the cable-model name of the live
// measurement setup and the shutdown step that writes the instrument
// control's files. Both run in a firmware task ("RPCTASK" for the front
// end), never on the window thread.
#pragma once

#include <cstddef>

// Characters of a cable-model name; the setup's field holds them and a
// terminator.
inline constexpr std::size_t APL_CABLE_MODEL_CHAR_NR = 15;

// Writes `CableModel` (at most APL_CABLE_MODEL_CHAR_NR characters) into the
// live measurement setup.
void IMC_msSetCableModel(const char* CableModel);

// The instrument control's shutdown step: writes the cable-model file and
// the dataset file. The front end calls it when the program ends, after the
// other firmware tasks have stopped.
void IMC_Stop();

// imc_dtf_local.h - inside the instrument control: the calibration steps of
// distance to fault, which its mode runs first in every pass.
#pragma once

#include <cstdint>

// The settings a finished calibration was made with.
struct imc_DTF_REFERENCE {
  double startFreq = 0.0;
  double stopFreq = 0.0;
  double cableLength = 0.0;
};

// INIT: no settings saved, no step running, no reference.
void imc_dtfCalInit();
// The step of the pending action report: saves or gives back the settings
// the step overrides, sets the block mode and the sweep-end callback.
void imc_dtfApplyCalibrationStep();
const imc_DTF_REFERENCE& imc_dtfGetCalibrationReference();
// Whether a step runs over settings of its own, with the user's saved:
// the window is the step's until it gives the user's back.
bool imc_dtfStepHoldsWindow();
// The type leaves (switched off, another type, a preset, a dataset) while
// a step may run: the step is given up and the user's settings it saved
// come back.
void imc_dtfAbandonStep();
// Whether a calibration started in another mode is still in progress (a
// step runs, or the pause before the load): the mode has changed under it.
bool imc_dtfCalibrationOfOtherMode();
// The display of a distance-to-fault measurement mode: the distance with
// the calibration's reference, or without it before there is one; the
// reflection normalised by the calibration, or the plain analyser before
// it; the plain analyser in the spectrum display, which has no other.
std::int32_t imc_dtfDisplay(std::int32_t measMode, bool calibrated);

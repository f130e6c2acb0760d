// imc_calibration.cpp - the calibration-lost callbacks that the screens
// register, and their calls from the tracking-generator and
// distance-to-fault modes.
#include "imc_calibration.h"

#include "imc_modes_local.h"

namespace {
IMC_CALIBRATION_LOST_CALLBACK sTransmissionLost = nullptr;
IMC_CALIBRATION_LOST_CALLBACK sDtfLost = nullptr;
}  // namespace

void IMC_SetCalibrationLostCallback(IMC_CALIBRATION_LOST_CALLBACK callback) {
  sTransmissionLost = callback;
}

void IMC_SetDtfCalibrationLostCallback(IMC_CALIBRATION_LOST_CALLBACK callback) {
  sDtfLost = callback;
}

// A screen that is not open has registered nothing: no call then.
void imc_CallCalibrationLost() {
  if (sTransmissionLost != nullptr) sTransmissionLost();
}

void imc_CallDtfCalibrationLost() {
  if (sDtfLost != nullptr) sDtfLost();
}

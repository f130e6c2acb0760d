// imc_calibration.h - what the calibration screens register with the
// tracking-generator and distance-to-fault measurements: the function called
// when a setting change voids a calibration.
//
// The steps themselves are asked for with the action requests of
// imc_settings.h (IMC_msStartTransmissionCal ... IMC_msAbortDtfLoadCal);
// the mode notifies IMC_REPORT_ACTION_READY, _READY2 or _READY3 when a
// step has ended, and the states read through IMC_fcGetTransmissionCalState,
// IMC_fcGetReflectionCalState and IMC_fcGetDtfCalState. The power sensor's
// error callback is IMC_SetPowerSensorErrorCallback (imc_settings.h).
#pragma once

// Called without arguments in "ISM_TASK" under "ISM_Sema"; null: none.
using IMC_CALIBRATION_LOST_CALLBACK = void (*)();

// Tracking generator: called when a change of the start or stop frequency
// or of the RF input voids the transmission or reflection calibration.
void IMC_SetCalibrationLostCallback(IMC_CALIBRATION_LOST_CALLBACK callback);
// Distance to fault: called when the distance-to-fault calibration is
// voided.
void IMC_SetDtfCalibrationLostCallback(IMC_CALIBRATION_LOST_CALLBACK callback);

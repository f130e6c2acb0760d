// imc.h - instrument control: the measurement setup, the datasets and the
// cable models, kept in the FLASH folder's "dset.bin" and "cable.bin".
//
// The front end calls the cable-model name of the live measurement setup
// and the shutdown step that writes the instrument control's files; both
// run in a firmware task, "RPCTASK" for the front end, never on the window
// thread. The notification service and the application state call the
// rest.
#pragma once

#include <string>

#include "imc_cable.h"
#include "imc_calibration.h"
#include "imc_dataset.h"
#include "imc_dtf.h"
#include "imc_focus_getters.h"
#include "imc_frequency.h"
#include "imc_manager.h"
#include "imc_markers.h"
#include "imc_measurement_time.h"
#include "imc_presets.h"
#include "imc_settings.h"
#include "imc_standards.h"
#include "imc_setup.h"
#include "ism.h"

// Writes `CableModel` (at most APL_CABLE_MODEL_CHAR_NR characters) into the
// live measurement setup.
void IMC_msSetCableModel(const char* CableModel);

// The instrument control's shutdown step: writes the cable-model file and
// the dataset file. The layer's SHUTDOWN phase calls it, and the front end
// when the program ends, after the other firmware tasks have stopped.
void IMC_Stop();

// Why the files do not safely hold the session: a sentence per file not
// written (what was not saved, the step that failed on which path and why,
// and that the previous file is kept; or a file kept since the start) or
// written without reaching the disk, a line each; empty when each file
// was written (or none was saved yet and none is kept). The caller holds the processor
// or runs in a firmware task.
std::string IMC_GetSaveFailure();
// The same sentences for a save that could not run at all, for `reason`:
// one per file a save writes, each naming the file, a line each. The caller
// holds the processor or runs in a firmware task.
std::string IMC_DescribeUnsaved(const std::string& reason);

// Sets the RAM markers of the setup, the dataset pool and the cable table
// to 0, so that the next start loads their defaults.
void IMC_ClearRamMarkers();

// Subscriber 0 of the notification service: its start in "ISM_TASK" and
// its report handler.
void IMC_StartNotification();
void IMC_Notification(ISM_REPORT_SET reports);

// The application state switches the measurement off when the instrument
// goes to standby and on again when it is switched on.
void IMC_EnterStandby();
void IMC_LeaveStandby();

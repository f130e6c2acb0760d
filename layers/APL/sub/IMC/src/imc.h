// imc.h - instrument control: the measurement setup and the persistent
// datasets and cable models.
//
// So far what the front end calls (the cable-model name of the live
// measurement setup and the shutdown step that writes the instrument
// control's files; both run in a firmware task, "RPCTASK" for the front
// end, never on the window thread) and what the notification service and
// the application state call.
#pragma once

#include <cstddef>

#include "ism.h"

// Characters of a cable-model name; the setup's field holds them and a
// terminator.
inline constexpr std::size_t APL_CABLE_MODEL_CHAR_NR = 15;

// Writes `CableModel` (at most APL_CABLE_MODEL_CHAR_NR characters) into the
// live measurement setup.
void IMC_msSetCableModel(const char* CableModel);

// The instrument control's shutdown step: writes the cable-model file and
// the dataset file. The layer's SHUTDOWN phase calls it, and the front end
// when the program ends, after the other firmware tasks have stopped.
void IMC_Stop();

// Subscriber 0 of the notification service: its start in "ISM_TASK" and
// its report handler.
void IMC_StartNotification();
void IMC_Notification(ISM_REPORT_SET reports);

// The application state switches the measurement off when the instrument
// goes to standby and on again when it is switched on.
void IMC_EnterStandby();
void IMC_LeaveStandby();

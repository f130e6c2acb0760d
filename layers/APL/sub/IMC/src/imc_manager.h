// imc_manager.h - the measurement manager: which measurement type runs,
// the preset, the activation and recall of datasets, standby, and what the
// live measurement offers the user interface and the remote commands.
//
// A change reaches the measurement through the notification pass of
// IMC_Notification (imc.h): the setters notify, the pass carries out the
// type change, applies the settings to the building blocks and accepts
// the program model once per burst.
#pragma once

#include <cstdint>

#include "dob.h"
#include "imc_dataset.h"
#include "lib_time.h"

// How the next change of the measurement type is carried out.
enum IMC_PROCEDURE : std::uint8_t {
  IMC_PROC_CHANGE = 0,   // the user chose another type: it adapts the settings
  IMC_PROC_PRESET = 1,   // the preset setup
  IMC_PROC_RESTORE = 2,  // a dataset is activated
  IMC_PROC_RESUME = 3,   // switched on: the settings stay
  IMC_PROC_STANDBY = 4,  // switched off: the settings stay
};

// PRESET key and remote preset: the spectrum measurement with the preset
// setup.
void IMC_Preset();
// The dataset's setup and data become the live measurement (null: nothing).
void IMC_ActivateDataset(IMC_DATASET_HANDLE hDataset);
// Shows the dataset in recall (null: nothing).
void IMC_SelectRecallDataset(IMC_DATASET_HANDLE hDataset);
IMC_DATASET_HANDLE IMC_GetRecallDataset();

// Fills the remote slot or the save buffer from the live measurement;
// null while no measurement runs.
IMC_DATASET_HANDLE IMC_CreateMeasurementDataset(IMC_DATASET_TYPE datasetType);

// The measurement type whose procedures and data objects are live. It takes
// the live setup's type only when the notification pass has handled the
// change, so it can lag behind IMC_msGetMeasurementType (at the start, after
// a remote setup): the data objects below belong to this type.
std::int32_t IMC_GetActiveMeasurementType();

// The live measurement's data objects. The trace: null while the active
// type has none (off, power sensor). The others assert when the active type
// has none: the marker object (spectrum, tracking generator, distance to
// fault), the channel-power, TDMA-power and power-sensor objects.
DOB_HANDLE IMC_GetTraceDob();
DOB_HANDLE IMC_GetMarkerDob();
DOB_HANDLE IMC_GetChannelPowerDob();
DOB_HANDLE IMC_GetTdmaDob();
DOB_HANDLE IMC_GetPowerSensorDob();
// The memory trace of the current display's axis (frequency, time or
// distance).
DOB_HANDLE IMC_GetMemoryTraceDob();
// Copies the live trace onto the memory trace of the current display; a
// shown memory is redrawn.
void IMC_StoreMemoryTrace();
// Whether the memory trace of the current display has been stored.
std::uint8_t IMC_IsMemoryTraceAvailable();

// imc_modes_local.h - inside the instrument control: the procedures of the
// measurement types that the manager runs, and what the procedures call
// back.
#pragma once

#include <cstdint>

#include "dob.h"
#include "imc_dataset.h"

// One routine per operation; a null routine does nothing. The measure side
// works on the live measurement of the active type, the recall side on the
// dataset shown in recall.
struct imc_MODE_PROCEDURES {
  void (*Enter)() = nullptr;            // creates data objects and blocks, selects the signal
  void (*Leave)() = nullptr;            // destroys them (after the sweep stopped)
  void (*SaveSettings)() = nullptr;     // remembers general settings the type overrides
  void (*AdaptSettings)() = nullptr;    // the settings the type needs when the user chose it
  void (*RestoreSettings)() = nullptr;  // gives the general settings back before it is left
  void (*Show)() = nullptr;             // creates and connects the viewers
  void (*Hide)() = nullptr;             // disconnects and destroys them
  void (*Apply)() = nullptr;            // hands the pending settings to the blocks
  void (*NotifyAll)() = nullptr;        // notifies every report Apply handles
  void (*RestoreFromDataset)(IMC_DATASET_HANDLE hDataset) = nullptr;
  IMC_DATASET_HANDLE (*CreateDataset)(IMC_DATASET_TYPE datasetType) = nullptr;
  void (*RecallEnter)() = nullptr;
  void (*RecallLeave)() = nullptr;
  void (*RecallShow)() = nullptr;
  void (*RecallHide)() = nullptr;
  void (*RecallDataset)(IMC_DATASET_HANDLE hDataset) = nullptr;
};

// The row of type 0: the instrument is switched off.
extern const imc_MODE_PROCEDURES imc_NoMeasurementProcedures;
// The row of type 1: the spectrum.
extern const imc_MODE_PROCEDURES imc_SpectrumProcedures;
// The rows of types 4 and 5: channel power and TDMA power.
extern const imc_MODE_PROCEDURES imc_ChannelPowerProcedures;
extern const imc_MODE_PROCEDURES imc_TdmaPowerProcedures;
// The rows of types 2, 3 and 6: tracking generator, power sensor and
// distance to fault.
extern const imc_MODE_PROCEDURES imc_TrackingGeneratorProcedures;
extern const imc_MODE_PROCEDURES imc_PowerSensorProcedures;
extern const imc_MODE_PROCEDURES imc_DistanceToFaultProcedures;
// Their states at INIT: no calibration running or stored, no objects.
void imc_trgInit();
void imc_dtfInit();
void imc_pwsInit();
// The live power-sensor object; null while the power sensor does not run.
DOB_HANDLE imc_pwsGetMeasureDobHandle();

// The calibration-lost callbacks the screens registered, each called only
// when one is registered (imc_calibration.h).
void imc_CallCalibrationLost();
void imc_CallDtfCalibrationLost();

// The procedures of `type` (0..6); another type asserts "unknown
// measurement type".
const imc_MODE_PROCEDURES& imc_GetModeProcedures(std::int32_t type);
// Puts `pProcedures` in the row of `type` and returns the row before: the
// modes' own rows are set at program start, a test sets a recording row.
const imc_MODE_PROCEDURES* imc_SetModeProcedures(std::int32_t type,
                                                 const imc_MODE_PROCEDURES* pProcedures);

// Every Apply routine calls this after changing a building block: the
// program model is accepted once no report is pending any more.
void imc_SetAcceptPending();

// The manager's state to its start (INIT): no type, no recall, no
// dataset, no accept pending, procedure RESUME; the standby type stays.
void imcm_Init();
// The type whose procedures run.
std::int32_t imcm_GetMeasType();
// Power goes down: the recall viewers are hidden, the sweep stops and the
// active type is left for type 0 at once, while the layers below still run.
void imcm_Shutdown();
// The notification pass over the reports being handled.
void imcm_HandleNotification();
// A deleted dataset is no longer the recall dataset nor waits to be
// activated: a pass after the deletion must not read its freed slot.
void imcm_ForgetDataset(IMC_DATASET_HANDLE hDataset);

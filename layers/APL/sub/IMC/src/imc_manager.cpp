// imc_manager.cpp - the measurement manager: turns the reports of the
// measurement setup into the procedures of the active measurement type.
//
// The pass runs in "ISM_TASK" under "ISM_Sema", and the public operations
// are called by application tasks under the same semaphore, so the state
// needs no lock of its own.
#include <array>

#include "imc_coupling_local.h"
#include "imc_local.h"
#include "imc_manager.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_presets.h"
#include "imc_settings_local.h"
#include "mmm.h"

namespace {

struct imcm_STATE {
  std::int32_t measType = MEASUREMENT_NON;
  std::int32_t recallType = MEASUREMENT_NON;
  std::int32_t pendingRecallType = MEASUREMENT_NON;
  IMC_DATASET_HANDLE hRecallDataset = nullptr;
  IMC_DATASET_HANDLE hDatasetToActivate = nullptr;
  std::uint8_t procedure = IMC_PROC_RESUME;
  bool acceptPending = false;
};

imcm_STATE sState{};
// Survives imcm_Init: the type to start again when the instrument is
// switched on.
std::int32_t sStandbyType = MEASUREMENT_NON;

// What an unknown type runs after its assertion: nothing.
constexpr imc_MODE_PROCEDURES kNoProcedures{};

std::array<const imc_MODE_PROCEDURES*, MEASUREMENT_MAX> sModes = {
    &imc_NoMeasurementProcedures,   &imc_SpectrumProcedures,
    &imc_TrackingGeneratorProcedures, &imc_PowerSensorProcedures,
    &imc_ChannelPowerProcedures,    &imc_TdmaPowerProcedures,
    &imc_DistanceToFaultProcedures};

using imcm_ROUTINE = void (*)();
using imcm_OPERATION = imcm_ROUTINE imc_MODE_PROCEDURES::*;
using imcm_DATASET_ROUTINE = void (*)(IMC_DATASET_HANDLE);
using imcm_DATASET_OPERATION = imcm_DATASET_ROUTINE imc_MODE_PROCEDURES::*;

void imcm_Run(std::int32_t type, imcm_OPERATION operation) {
  const imcm_ROUTINE routine = imc_GetModeProcedures(type).*operation;
  if (routine != nullptr) routine();
}

void imcm_Run(std::int32_t type, imcm_DATASET_OPERATION operation, IMC_DATASET_HANDLE hDataset) {
  const imcm_DATASET_ROUTINE routine = imc_GetModeProcedures(type).*operation;
  if (routine != nullptr) routine(hDataset);
}

// The coupling itself runs in the Apply routines of the active type; the
// indicator flags follow every pass.
void imcm_Couple() { imc_UpdateIndicatorFlags(); }

void imcm_ShowRecall() {
  imcm_Run(sState.recallType, &imc_MODE_PROCEDURES::RecallLeave);
  sState.recallType = sState.pendingRecallType;
  imcm_Run(sState.recallType, &imc_MODE_PROCEDURES::RecallEnter);
  imcm_Run(sState.recallType, &imc_MODE_PROCEDURES::RecallDataset, sState.hRecallDataset);
  imc_Notify(IMC_REPORT_RECALL_DATA);
}

// An activation restores its dataset only into the dataset's own type. A
// dataset deleted before the pass, or a type chosen after the activation
// and before the pass (a key, a PS), leaves nothing to restore into the
// type entered: the type is entered as any other choice, adapting the
// settings. Restored into another type, the dataset's data would overwrite
// objects of another kind and its setup would name a type that does not run.
std::uint8_t imcm_ProcedureFor(std::uint8_t procedure, std::int32_t enteredType) {
  if (procedure != IMC_PROC_RESTORE) return procedure;
  const IMC_DATASET_HANDLE hDataset = sState.hDatasetToActivate;
  if (hDataset != nullptr && IMC_GetDatasetMeasType(hDataset) == enteredType) return procedure;
  return IMC_PROC_CHANGE;
}

void imcm_ChangeMeasurementType() {
  const std::uint8_t procedure = sState.procedure;
  IDB_ASSERT_MSG(procedure <= IMC_PROC_STANDBY, "unknown procedure");
  // The user, a preset or a dataset changes the settings; switching on and
  // off keeps them.
  const bool changesSettings = procedure <= IMC_PROC_RESTORE;
  if (changesSettings) imcm_Run(sState.measType, &imc_MODE_PROCEDURES::RestoreSettings);
  MMM_StopSweep();
  imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Leave);
  // The memory traces belong to the settings they were stored with.
  if (changesSettings) imc_tracClearMemory();
  imc_ResetCoupling();
  sState.measType = imc_GetMeasurementType(IMC_SETUP_MEASURE);
  imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Enter);
  if (changesSettings) imcm_Run(sState.measType, &imc_MODE_PROCEDURES::SaveSettings);
  switch (imcm_ProcedureFor(procedure, sState.measType)) {
    case IMC_PROC_CHANGE:
      imcm_Run(sState.measType, &imc_MODE_PROCEDURES::AdaptSettings);
      break;
    case IMC_PROC_PRESET:
      IMC_SetPresetSetup();
      break;
    case IMC_PROC_RESTORE:
      imcm_Run(sState.measType, &imc_MODE_PROCEDURES::RestoreFromDataset,
               sState.hDatasetToActivate);
      break;
    default:
      break;
  }
  if (changesSettings) {
    imc_SetPrevStartFreq(imc_GetStartFreq(IMC_SETUP_MEASURE));
    imc_SetPrevStopFreq(imc_GetStopFreq(IMC_SETUP_MEASURE));
    imc_SetLastZeroSpan(IMC_msIsZeroSpan());
    imc_SetRbwManualByUser(0);
  }
  imc_SetZeroingState(0);
  imc_SetReflectionCalState(IMC_SETUP_MEASURE, CAL_STATE_NONE);
  imc_SetTransmissionCalState(IMC_SETUP_MEASURE, CAL_STATE_NONE);
  imc_SetDtfCalState(IMC_SETUP_MEASURE, CAL_STATE_NONE);
  imcm_Run(sState.measType, &imc_MODE_PROCEDURES::NotifyAll);
  sState.procedure = IMC_PROC_CHANGE;
  imcm_Couple();
}

// The settings of the burst reach the building blocks; the model is
// accepted after the last pass of the burst.
void imcm_ApplySettings() {
  imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Apply);
  imcm_Couple();
  if (sState.acceptPending && ISM_IsPendingSetEmpty()) {
    IDB_ASSERT_MSG(!((imc_GetMarker1IsActive(IMC_SETUP_MEASURE) == 0) &&
                     (imc_GetFreqCountIsActive(IMC_SETUP_MEASURE) == 1)),
                   "%s",
                   "! ( (imc_GetMarker1IsActive(IMC_SETUP_MEASURE)== FALSE)&& "
                   "(imc_GetFreqCountIsActive(IMC_SETUP_MEASURE)== TRUE) )");
    MMM_Accept();
    sState.acceptPending = false;
  }
}

void imcm_ShowFocus() {
  switch (IMC_GetFocus()) {
    case IMC_SETUP_MEASURE:
      imcm_Run(sState.recallType, &imc_MODE_PROCEDURES::RecallHide);
      imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Show);
      break;
    case IMC_SETUP_RECALL:
      imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Hide);
      imcm_Run(sState.recallType, &imc_MODE_PROCEDURES::RecallShow);
      break;
    default:
      IDB_ASSERT_MSG(false, "unknown state");
      break;
  }
}

}  // namespace

const imc_MODE_PROCEDURES& imc_GetModeProcedures(std::int32_t type) {
  if (type < MEASUREMENT_NON || type >= MEASUREMENT_MAX) {
    IDB_ASSERT_MSG(false, "unknown measurement type");
    return kNoProcedures;
  }
  return *sModes[static_cast<std::size_t>(type)];
}

const imc_MODE_PROCEDURES* imc_SetModeProcedures(std::int32_t type,
                                                 const imc_MODE_PROCEDURES* pProcedures) {
  IDB_ASSERT(type >= MEASUREMENT_NON && type < MEASUREMENT_MAX);
  IDB_ASSERT(pProcedures != nullptr);
  const imc_MODE_PROCEDURES* pBefore = sModes[static_cast<std::size_t>(type)];
  sModes[static_cast<std::size_t>(type)] = pProcedures;
  return pBefore;
}

void imc_SetAcceptPending() { sState.acceptPending = true; }

std::int32_t imcm_GetMeasType() { return sState.measType; }

void imcm_Init() {
  sState = imcm_STATE{};
  imc_trgInit();
  imc_dtfInit();
  imc_pwsInit();
  imc_tracInit();
  imc_markInit();
  imc_chpwInit();
  imc_tdmaInit();
  imc_ResetCoupling();
}

void imcm_Shutdown() {
  imcm_Run(sState.recallType, &imc_MODE_PROCEDURES::RecallHide);
  if (sState.measType == MEASUREMENT_NON) return;
  // The viewers let go first: their pending redraws, each waiting for a
  // frame of the LCD, are dropped, and the sweep's last hand-over of data
  // no longer waits for them.
  imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Hide);
  MMM_StopSweep();
  imcm_Run(sState.measType, &imc_MODE_PROCEDURES::Leave);
  sState.measType = MEASUREMENT_NON;
  imcm_Run(MEASUREMENT_NON, &imc_MODE_PROCEDURES::Enter);
}

void imcm_HandleNotification() {
  if (imc_IsReportPending(IMC_REPORT_RECALL_SELECT) && sState.hRecallDataset != nullptr) {
    imcm_ShowRecall();
  }
  if (imc_IsReportPending(IMC_REPORT_MEASUREMENT_TYPE)) {
    imcm_ChangeMeasurementType();
  } else {
    imcm_ApplySettings();
  }
  imcm_ShowFocus();
}

void IMC_StartNotification() {
  imc_AllocateReports();
  imc_Subscribe();
  if (imc_SetupMarker() == IMC_RAM_MARKER_VALID) {
    // The kept setup is started again.
    imc_Notify(IMC_REPORT_MEASUREMENT_TYPE);
  } else {
    imc_SetupMarker() = IMC_RAM_MARKER_VALID;
    IMC_SetFocus(IMC_SETUP_MEASURE);
    IMC_SetDefaultSetup();
    imc_SetIndicatorFlags(IMC_SETUP_MEASURE, 0);
    IMC_EnterStandby();
  }
  IMC_SetFocus(IMC_SETUP_MEASURE);
}

void IMC_Preset() {
  imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_SPA);
  sState.procedure = IMC_PROC_PRESET;
}

void IMC_ActivateDataset(IMC_DATASET_HANDLE hDataset) {
  if (hDataset == nullptr) return;
  sState.hDatasetToActivate = hDataset;
  imc_SetMeasurementType(IMC_SETUP_MEASURE, IMC_GetDatasetMeasType(hDataset));
  // The dataset's own setup comes with the pass; until then the live
  // setup is of the new type already.
  imc_GiveTypeItsWindowOnEntry();
  sState.procedure = IMC_PROC_RESTORE;
  imc_Notify(IMC_REPORT_DATASET_ACTIVATED);
}

void IMC_SelectRecallDataset(IMC_DATASET_HANDLE hDataset) {
  if (hDataset == nullptr) return;
  sState.hRecallDataset = hDataset;
  sState.pendingRecallType = IMC_GetDatasetMeasType(hDataset);
  imc_Notify(IMC_REPORT_RECALL_SELECT);
  imc_Notify(IMC_REPORT_RECALL_DATASET);
}

IMC_DATASET_HANDLE IMC_GetRecallDataset() { return sState.hRecallDataset; }

// The recall keeps showing what it copied from the dataset; with no recall
// dataset the recall's own buttons (activate, print) are off.
void imcm_ForgetDataset(IMC_DATASET_HANDLE hDataset) {
  if (sState.hRecallDataset == hDataset) sState.hRecallDataset = nullptr;
  if (sState.hDatasetToActivate == hDataset) sState.hDatasetToActivate = nullptr;
}

void IMC_EnterStandby() {
  sStandbyType = imc_GetMeasurementType(IMC_SETUP_MEASURE);
  imc_SetMeasurementType(IMC_SETUP_MEASURE, MEASUREMENT_NON);
  sState.procedure = IMC_PROC_STANDBY;
  IMC_SetFocus(IMC_SETUP_MEASURE);
}

void IMC_LeaveStandby() {
  IMC_SetFocus(IMC_SETUP_MEASURE);
  // Only "no measurement" before and after the standby is a change; a type
  // still running (switched on again before the pass had stopped it) is
  // resumed like any other, or the instrument would come on measuring nothing.
  if (sStandbyType == sState.measType && sStandbyType == MEASUREMENT_NON) {
    sState.procedure = IMC_PROC_CHANGE;
  } else {
    imc_SetMeasurementType(IMC_SETUP_MEASURE, sStandbyType);
    sState.procedure = IMC_PROC_RESUME;
  }
  imc_InitSweepRunning();
}

IMC_DATASET_HANDLE IMC_CreateMeasurementDataset(IMC_DATASET_TYPE datasetType) {
  if (sState.measType >= MEASUREMENT_MAX) {
    IDB_ASSERT_MSG(false, "no measurement");
    return nullptr;
  }
  const auto routine = imc_GetModeProcedures(sState.measType).CreateDataset;
  return routine != nullptr ? routine(datasetType) : nullptr;
}

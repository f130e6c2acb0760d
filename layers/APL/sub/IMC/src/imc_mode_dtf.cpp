// imc_mode_dtf.cpp - the procedures of measurement type 6, distance to
// fault: the tracking generator sweeps through the bridge into the cable,
// the distance-to-fault block transforms the reflection into distance. The
// mode hands the cable, its length and the threshold line to the block,
// runs its calibration steps and its own coupling: the cable list, the
// cable model, the threshold within the display, the reflection permission
// and the three measurement modes.
#include <cstring>

#include "apl_util.h"
#include "drv_sim.h"
#include "imc_coupling_local.h"
#include "imc_dtf.h"
#include "imc_dtf_local.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_settings.h"
#include "imc_settings_local.h"
#include "imc_type_rules.h"
#include "isc.h"
#include "mbb.h"
#include "mbb_dtf.h"
#include "mbb_tgen.h"

namespace {

constexpr std::int32_t kSimCable = 6;
constexpr std::int32_t kRange5dbPerDiv = 1;
constexpr std::int32_t kUnitDb = 5;

bool Pending(IMC_REPORT_ID id) { return imc_IsReportPending(id); }

void SetInstrumentModeIfOther(std::int32_t mode) {
  if (imc_GetInstrumentMode(IMC_SETUP_MEASURE) != mode) {
    imc_SetInstrumentMode(IMC_SETUP_MEASURE, mode);
  }
}

// The display of the mode in use, with the calibration's reference once
// there is one.
std::int32_t ModeDisplay() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  return imc_dtfDisplay(imc_GetDtfMeasMode(st), imc_GetDtfCalState(st) != CAL_STATE_NONE);
}

void ThresholdLineOff() { imc_SetDtfThresholdIsVisible(IMC_SETUP_MEASURE, 0); }

// A model the cable table does not hold gives the ideal cable, as
// "<none>" does: the span the setting services compute for the length
// assumes the same cable. A changed list may hold the model in use with
// new data (a cable replaced under its name), so the block gets it again.
void HandOverCableAndThreshold() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  if (Pending(IMC_REPORT_CABLE_MODEL) || Pending(IMC_REPORT_CABLE_LIST)) {
    MBB_dtfSetCable(imc_GetLiveCableSpec());
    imc_SetAcceptPending();
  }
  if (Pending(IMC_REPORT_DTF_THRESHOLD)) {
    MBB_dtfSetThreshold(imc_GetDtfThreshold(st));
    imc_SetAcceptPending();
  }
  if (Pending(IMC_REPORT_DTF_THRESHOLD_VISIBLE)) {
    MBB_dtfSetThresholdEnable(imc_GetDtfThresholdIsVisible(st));
    imc_SetAcceptPending();
  }
  if (Pending(IMC_REPORT_CABLE_LENGTH)) {
    MBB_dtfSetLength(imc_GetCableLength(st));
    imc_SetAcceptPending();
  }
}

bool CableIsKnown(const char* pName) {
  return std::strcmp(pName, IMC_GetNoCableModelName()) == 0 ||
         IMC_FindCable(pName) != IMC_INVALID_CABLE_HANDLE;
}

void SetLengthAgain() { IMC_msSetCableLength(imc_GetCableLength(IMC_SETUP_MEASURE)); }

// The mode's unit, display range and detector (imc_type_rules.h), the
// generator and the display.
void CoupleMeasMode() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  // A calibration belongs to the mode it was started in: a new mode (a
  // PC's PS) gives it up as CANCEL does, the user's window back, so that
  // the new mode's display never meets a step's window. The display goes
  // to the block again: the step had set its own there.
  if (imc_dtfCalibrationOfOtherMode()) {
    imc_dtfAbandonStep();
    DRV_SimSelectType(kSimCable);
    imc_SetInstrumentMode(st, imc_GetInstrumentMode(st));
    imc_CallDtfCalibrationLost();
  }
  imc_FitLiveLevelToItsType();
  switch (imc_GetDtfMeasMode(st)) {
    case MEAS_MODE_DTF:
      MBB_tgenSetEnable(1);
      SetInstrumentModeIfOther(ModeDisplay());
      SetLengthAgain();
      break;
    case MEAS_MODE_REFLECTION:
      MBB_tgenSetEnable(1);
      SetInstrumentModeIfOther(ModeDisplay());
      break;
    case MEAS_MODE_SPECTRUM:
      MBB_tgenSetEnable(0);
      SetInstrumentModeIfOther(ModeDisplay());
      break;
    default:
      IDB_ASSERT_MSG(false, "FALSE");
      break;
  }
  imc_SetAcceptPending();
}

// Whether a calibration in state 0 or 1 still holds at all; nothing in
// this design voids it, so the test always passes.
constexpr bool CalibrationStillHolds() { return true; }

// The display without a calibration: distance without reference in the
// distance mode, the plain analyser in the two others.
void UncalibratedDisplay() {
  const std::int32_t mode = imc_GetDtfMeasMode(IMC_SETUP_MEASURE);
  switch (mode) {
    case MEAS_MODE_DTF:
    case MEAS_MODE_REFLECTION:
    case MEAS_MODE_SPECTRUM:
      SetInstrumentModeIfOther(imc_dtfDisplay(mode, false));
      break;
    default:
      IDB_ASSERT_MSG(false, "FALSE");
      break;
  }
}

// A voided calibration: the display without reference, and the screen told.
void VoidCalibration() {
  imc_SetDtfCalState(IMC_SETUP_MEASURE, CAL_STATE_NONE);
  UncalibratedDisplay();
  imc_CallDtfCalibrationLost();
}

// A changed axis or length only marks a valid calibration; a setting
// change never voids it here.
void CheckCalibration() {
  IDB_ASSERT_MSG(imcm_GetMeasType() == MEASUREMENT_DTF, "%s", "MeasType == MEASUREMENT_DTF");
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  if (imc_GetDtfCalState(st) == CAL_STATE_NONE) return;
  if (!CalibrationStillHolds()) {
    VoidCalibration();
    return;
  }
  if (imc_GetDtfCalState(st) != CAL_STATE_VALID) return;
  const imc_DTF_REFERENCE& reference = imc_dtfGetCalibrationReference();
  const bool changed =
      (Pending(IMC_REPORT_START_FREQ) &&
       !APL_F64_IsEqual(imc_GetStartFreq(st), reference.startFreq)) ||
      (Pending(IMC_REPORT_STOP_FREQ) && !APL_F64_IsEqual(imc_GetStopFreq(st), reference.stopFreq)) ||
      (Pending(IMC_REPORT_CABLE_LENGTH) &&
       !APL_F64_IsEqual(imc_GetCableLength(st), reference.cableLength));
  if (changed) imc_SetDtfCalState(st, CAL_STATE_SETTINGS_CHANGED);
}

void CoupleDistanceToFault() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const bool distance = imc_GetDtfMeasMode(st) == MEAS_MODE_DTF;
  if (Pending(IMC_REPORT_CABLE_LIST) && !CableIsKnown(imc_GetCableModel(st))) {
    IMC_msSetCableModel(IMC_GetNoCableModelName());
    if (distance) SetLengthAgain();
  }
  // The span follows the data of the cable in use, also when it was
  // replaced under its name.
  if ((Pending(IMC_REPORT_CABLE_MODEL) || Pending(IMC_REPORT_CABLE_LIST)) && distance) {
    SetLengthAgain();
  }
  if (distance && (Pending(IMC_REPORT_RANGE) || Pending(IMC_REPORT_REF_LEVEL))) {
    IMC_msSetDtfThreshold(imc_GetDtfThreshold(st));
  }
  // The other modes hold it below the reference level's limits, which
  // move with the offset, the unit and the RF input.
  if (!distance && (Pending(IMC_REPORT_RANGE) || Pending(IMC_REPORT_REF_LEVEL))) {
    imc_HoldLiveDtfThreshold();
  }
  if (imc_IsReflectionAllowedPending() && ISC_IsReflectionAllowed() == 0 &&
      imc_GetDtfMeasMode(st) == MEAS_MODE_REFLECTION) {
    IMC_msSetDtfMeasMode(MEAS_MODE_DTF);
  }
  if (Pending(IMC_REPORT_DTF_MEAS_MODE)) CoupleMeasMode();
  CheckCalibration();
}

void DtfEnter() {
  imc_tracEnter();
  imc_markEnter();
  MBB_Create(BB_TGEN);
  MBB_Create(BB_DTF);
  DRV_SimSelectType(kSimCable);
}

void DtfLeave() {
  imc_dtfAbandonStep();
  ThresholdLineOff();
  MBB_tgenSetEnable(0);
  MBB_dtfSetThresholdEnable(0);
  MBB_Destroy(BB_TGEN);
  MBB_Destroy(BB_DTF);
  imc_markLeave();
  imc_tracLeave();
}

void DtfAdaptSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  imc_SetSweepMode(st, SWEEP_MODE_CONT);
  imc_SetInstrumentMode(st, MBB_MODE_DTF_NO_REFERENCE);
  IMC_msSetAutoSweepTimeIsActive(1);
  IMC_msSetTriggerMode(TRIGGER_FREE_RUN);
  IMC_msSetAutoRbwIsActive(1);
  IMC_msSetAutoVbwIsActive(1);
  IMC_msSetRange(kRange5dbPerDiv);
  IMC_msSetUnit(kUnitDb);
  IMC_msSetDetector(DETECTOR_RMS);
  IMC_msSetRefLevel(0.0);
  imc_SetMarker1IsActive(st, 0);
  imc_SetMarker2IsActive(st, 0);
  imc_SetNoiseIsActive(st, 0);
  imc_SetFreqCountIsActive(st, 0);
  imc_SetDemodIsActive(st, 0);
  imc_SetDemodType(st, DEMOD_OFF);
  imc_SetDtfMeasMode(st, MEAS_MODE_DTF);
  imc_SetDtfCalState(st, CAL_STATE_NONE);
  ThresholdLineOff();
}

void DtfShow() {
  imc_tracShow();
  imc_markShow();
}

void DtfHide() {
  imc_tracHide();
  imc_markHide();
}

void DtfApply() {
  imc_dtfApplyCalibrationStep();
  HandOverCableAndThreshold();
  imc_CoupleGeneral();
  imc_CoupleMarkers();
  CoupleDistanceToFault();
  imc_tracApply();
  imc_markApply();
}

void DtfNotifyAll() {
  imc_tracNotifyAll();
  imc_markNotifyAll();
  imc_Notify(IMC_REPORT_CABLE_LIST);
  imc_Notify(IMC_REPORT_CABLE_MODEL);
  imc_Notify(IMC_REPORT_CABLE_LENGTH);
  imc_Notify(IMC_REPORT_DTF_MEAS_MODE);
  imc_Notify(IMC_REPORT_DTF_THRESHOLD);
  imc_Notify(IMC_REPORT_DTF_THRESHOLD_VISIBLE);
}

IMC_DATASET_HANDLE DtfCreateDataset(IMC_DATASET_TYPE datasetType) {
  return IMC_CreateDataset(imc_tracGetMeasureTraceDobHandle(), imc_markGetMeasureMarkerDobHandle(),
                           MEASUREMENT_DTF, datasetType);
}

// The calibration is not part of a dataset.
void DtfRestoreFromDataset(IMC_DATASET_HANDLE hDataset) {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  IMC_RecallDatasetSetup(hDataset, st);
  imc_tracMemoryFromDataset(hDataset);
  imc_markRestore(hDataset);
  imc_SetDtfCalState(st, CAL_STATE_NONE);
  ThresholdLineOff();
  UncalibratedDisplay();
}

void DtfRecallEnter() {
  imc_tracRecallEnter();
  imc_markRecallEnter();
}

void DtfRecallLeave() {
  imc_tracRecallLeave();
  imc_markRecallLeave();
}

void DtfRecallShow() {
  imc_tracRecallShow();
  imc_markRecallShow();
}

void DtfRecallHide() {
  imc_tracRecallHide();
  imc_markRecallHide();
}

void DtfRecallDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_RECALL);
  imc_tracRecallDataset(hDataset);
  imc_markRecallDataset(hDataset);
}

}  // namespace

void imc_dtfInit() { imc_dtfCalInit(); }

const imc_MODE_PROCEDURES imc_DistanceToFaultProcedures = {
    .Enter = DtfEnter,
    .Leave = DtfLeave,
    .AdaptSettings = DtfAdaptSettings,
    .Show = DtfShow,
    .Hide = DtfHide,
    .Apply = DtfApply,
    .NotifyAll = DtfNotifyAll,
    .RestoreFromDataset = DtfRestoreFromDataset,
    .CreateDataset = DtfCreateDataset,
    .RecallEnter = DtfRecallEnter,
    .RecallLeave = DtfRecallLeave,
    .RecallShow = DtfRecallShow,
    .RecallHide = DtfRecallHide,
    .RecallDataset = DtfRecallDataset,
};

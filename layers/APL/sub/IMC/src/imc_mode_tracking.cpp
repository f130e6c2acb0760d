// imc_mode_tracking.cpp - the procedures of measurement type 2, the
// tracking generator: the trace and marker parts with the generator sweeping
// along, the transmission calibration (one through step) and the reflection
// calibration (an open and a short step) run on the action reports, and the
// check after every pass whether a setting change voids a calibration or
// only marks it.
#include "apl_util.h"
#include "drv_sim.h"
#include "imc_coupling_local.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_settings.h"
#include "imc_settings_local.h"
#include "mbb.h"
#include "mbb_tgen.h"

namespace {

constexpr std::int32_t kSimBandpass = 7;
constexpr std::int32_t kSimThrough = 8;
// An open or a short at the port returns the generator's level, as the
// through connection passes it.
constexpr std::int32_t kSimFullReflection = kSimThrough;
constexpr std::int32_t kRange5dbPerDiv = 1;
constexpr std::int32_t kUnitDbm = 0;
constexpr std::int32_t kUnitDb = 5;

// The settings a finished calibration was made with.
struct trgREFERENCE {
  double startFreq = 0.0;
  double stopFreq = 0.0;
  double refLevel = 0.0;  // in the unit
  double refOffset = 0.0;
  std::int32_t unit = 0;
  std::int32_t rfInput = 0;
};

struct trgSTATE {
  std::uint8_t aborted = 1;  // no step runs: a ready report is ignored
  trgREFERENCE transmission{};
  trgREFERENCE reflection{};
};

trgSTATE sState{};

trgREFERENCE CurrentSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  return {imc_GetStartFreq(st), imc_GetStopFreq(st), IMC_msGetRefLevelExact(),
          imc_GetRefOffset(st), imc_GetUnit(st),      imc_GetRfInput(st)};
}

void SetInstrumentModeIfOther(std::int32_t mode) {
  if (imc_GetInstrumentMode(IMC_SETUP_MEASURE) != mode) {
    imc_SetInstrumentMode(IMC_SETUP_MEASURE, mode);
  }
}

void BothStatesNone() {
  imc_SetTransmissionCalState(IMC_SETUP_MEASURE, CAL_STATE_NONE);
  imc_SetReflectionCalState(IMC_SETUP_MEASURE, CAL_STATE_NONE);
}

// One acting line of the step table ends here.
void StepDone(MBB_SWEEP_END_CALLBACK pReady, std::int32_t simType) {
  MBB_straSetSweepEndCallback(pReady);
  DRV_SimSelectType(simType);
  imc_SetAcceptPending();
}

bool Pending(IMC_REPORT_ID id) { return imc_IsReportPending(id); }

// The first line whose report is pending and whose condition holds acts;
// a ready report while no step runs is ignored.
void ApplyCalibrationStep() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const bool running = sState.aborted == 0;
  if (Pending(IMC_REPORT_ACTION_ABORT) || Pending(IMC_REPORT_ACTION_ABORT2) ||
      Pending(IMC_REPORT_ACTION_ABORT3)) {
    sState.aborted = 1;
    imc_SetInstrumentMode(st, MBB_MODE_ANALYSER);
    StepDone(nullptr, kSimBandpass);
  } else if (Pending(IMC_REPORT_ACTION_START)) {
    sState.aborted = 0;
    BothStatesNone();
    MBB_straSetInstrumentMode(MBB_MODE_CAL_OPEN);
    StepDone(imc_TransmissionCalReady, kSimThrough);
  } else if (Pending(IMC_REPORT_ACTION_READY) && running) {
    imc_SetTransmissionCalState(st, CAL_STATE_VALID);
    imc_SetInstrumentMode(st, MBB_MODE_NORMALIZED);
    sState.transmission = CurrentSettings();
    StepDone(nullptr, kSimBandpass);
  } else if (Pending(IMC_REPORT_ACTION_START2)) {
    // The open and the short each reflect all the generator sends: the
    // step sees that full reflection, not the filter, so the filter
    // measured against it reads no more than it receives.
    sState.aborted = 0;
    BothStatesNone();
    MBB_straSetInstrumentMode(MBB_MODE_CAL_OPEN);
    StepDone(imc_OpenCalReady, kSimFullReflection);
  } else if (Pending(IMC_REPORT_ACTION_READY2) && running) {
    // The screen now asks for the short.
    imc_SetInstrumentMode(st, MBB_MODE_ANALYSER);
    StepDone(nullptr, kSimBandpass);
  } else if (Pending(IMC_REPORT_ACTION_START3) && running) {
    MBB_straSetInstrumentMode(MBB_MODE_CAL_CLOSED);
    StepDone(imc_ShortCalReady, kSimFullReflection);
  } else if (Pending(IMC_REPORT_ACTION_READY3) && running) {
    imc_SetReflectionCalState(st, CAL_STATE_VALID);
    imc_SetInstrumentMode(st, MBB_MODE_NORMALIZED);
    sState.reflection = CurrentSettings();
    // The filter now hangs at the reflection port in place of the short:
    // it returns what it does not pass.
    StepDone(nullptr, kSimBandpass);
    DRV_SimSelectReflection(kSimBandpass, kSimFullReflection);
  }
}

// A pending start, stop or RF input that differs from the reference: the
// calibration no longer fits the axis or the input.
bool FrequencyReferenceFails(const trgREFERENCE& reference) {
  const trgREFERENCE now = CurrentSettings();
  return (imc_IsReportPending(IMC_REPORT_START_FREQ) &&
          !APL_F64_IsEqual(now.startFreq, reference.startFreq)) ||
         (imc_IsReportPending(IMC_REPORT_STOP_FREQ) &&
          !APL_F64_IsEqual(now.stopFreq, reference.stopFreq)) ||
         (imc_IsReportPending(IMC_REPORT_RF_INPUT) && now.rfInput != reference.rfInput);
}

// A pending reference level that moves into another attenuator or IF step.
bool LevelReferenceFails(const trgREFERENCE& reference) {
  if (!imc_IsReportPending(IMC_REPORT_REF_LEVEL)) return false;
  const trgREFERENCE now = CurrentSettings();
  return MBB_condIsAttenuationChange(reference.refLevel, now.refLevel, reference.refOffset,
                                     now.refOffset, reference.unit, now.unit,
                                     reference.rfInput, now.rfInput);
}

void CheckCalibration(std::int32_t (*getState)(IMC_SETUP_INDEX),
                      void (*setState)(IMC_SETUP_INDEX, std::int32_t),
                      const trgREFERENCE& reference) {
  if (FrequencyReferenceFails(reference)) {
    BothStatesNone();
    SetInstrumentModeIfOther(MBB_MODE_ANALYSER);
    imc_CallCalibrationLost();
  } else if (getState(IMC_SETUP_MEASURE) == CAL_STATE_VALID && LevelReferenceFails(reference)) {
    setState(IMC_SETUP_MEASURE, CAL_STATE_SETTINGS_CHANGED);
  }
}

void CheckCalibrations() {
  IDB_ASSERT_MSG(imcm_GetMeasType() == MEASUREMENT_TRG, "%s", "MeasType == MEASUREMENT_TRG");
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  if (imc_GetTransmissionCalState(st) != CAL_STATE_NONE) {
    CheckCalibration(imc_GetTransmissionCalState, imc_SetTransmissionCalState,
                     sState.transmission);
  } else if (imc_GetReflectionCalState(st) != CAL_STATE_NONE) {
    CheckCalibration(imc_GetReflectionCalState, imc_SetReflectionCalState, sState.reflection);
  }
}

void TrgEnter() {
  imc_tracEnter();
  imc_markEnter();
  MBB_Create(BB_TGEN);
  MBB_tgenSetEnable(1);
  DRV_SimSelectType(kSimBandpass);
}

void TrgLeave() {
  MBB_tgenSetEnable(0);
  imc_tracLeave();
  imc_markLeave();
  MBB_Destroy(BB_TGEN);
}

void TrgAdaptSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  imc_SetInstrumentMode(st, MBB_MODE_ANALYSER);
  IMC_msSetRange(kRange5dbPerDiv);
  IMC_msSetUnit(kUnitDb);
  IMC_msSetDetector(DETECTOR_SAMPLE);
  IMC_msSetRefLevel(0.0);
  imc_SetMarker1IsActive(st, 0);
  imc_SetMarker2IsActive(st, 0);
  imc_SetNoiseIsActive(st, 0);
  imc_SetFreqCountIsActive(st, 0);
  imc_SetDemodIsActive(st, 0);
  imc_SetDemodType(st, DEMOD_OFF);
  BothStatesNone();
}

void TrgShow() {
  imc_tracShow();
  imc_markShow();
}

void TrgHide() {
  imc_tracHide();
  imc_markHide();
}

void TrgApply() {
  ApplyCalibrationStep();
  imc_CoupleGeneral();
  imc_CoupleMarkers();
  CheckCalibrations();
  IDB_ASSERT_MSG(imc_GetUnit(IMC_SETUP_MEASURE) != kUnitDbm, "%s",
                 "imc_GetUnit(IMC_SETUP_MEASURE) != UNIT_DB_M");
  imc_tracApply();
  imc_markApply();
}

void TrgNotifyAll() {
  imc_tracNotifyAll();
  imc_markNotifyAll();
}

IMC_DATASET_HANDLE TrgCreateDataset(IMC_DATASET_TYPE datasetType) {
  return IMC_CreateDataset(imc_tracGetMeasureTraceDobHandle(), imc_markGetMeasureMarkerDobHandle(),
                           MEASUREMENT_TRG, datasetType);
}

// The stored calibration is not part of a dataset.
void TrgRestoreFromDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_MEASURE);
  imc_tracMemoryFromDataset(hDataset);
  imc_markRestore(hDataset);
  BothStatesNone();
  SetInstrumentModeIfOther(MBB_MODE_ANALYSER);
}

using TrgRecall = imc_TraceAndPartRecall<imc_MarkerRecall>;

}  // namespace

void imc_trgInit() { sState = trgSTATE{}; }

const imc_MODE_PROCEDURES imc_TrackingGeneratorProcedures = {
    .Enter = TrgEnter,
    .Leave = TrgLeave,
    .AdaptSettings = TrgAdaptSettings,
    .Show = TrgShow,
    .Hide = TrgHide,
    .Apply = TrgApply,
    .NotifyAll = TrgNotifyAll,
    .RestoreFromDataset = TrgRestoreFromDataset,
    .CreateDataset = TrgCreateDataset,
    .RecallEnter = TrgRecall::Enter,
    .RecallLeave = TrgRecall::Leave,
    .RecallShow = TrgRecall::Show,
    .RecallHide = TrgRecall::Hide,
    .RecallDataset = TrgRecall::Dataset,
};

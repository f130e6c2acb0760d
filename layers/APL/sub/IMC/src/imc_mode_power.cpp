// imc_mode_power.cpp - the procedures of measurement types 4 (channel
// power) and 5 (TDMA power): the trace part with the channel-power or the
// TDMA part, the spectrum's settings remembered while the type runs, and
// standard 1 with its settings when the user chooses the type.
#include "drv_sim.h"
#include "imc_coupling_local.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_presets_local.h"
#include "imc_settings.h"
#include "imc_standards_local.h"
#include "mbb_power.h"

namespace {

constexpr std::int32_t kSimWcdma = 1;
constexpr std::int32_t kSimGsm = 3;
constexpr std::int32_t kSimThreeCarriers = 0;
constexpr double kRefLevelDbm = -20.0;
constexpr std::uint8_t kTriggerLevelPercent = 50;

// What both types set when the user chooses them, before their standard.
void AdaptCommon() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  IMC_msSetRange(0);
  IMC_msSetUnit(0);
  imc_SetSweepMode(st, SWEEP_MODE_CONT);
  imc_SetInstrumentMode(st, 0);
}

// Markers, their modes and the demodulation are not offered.
void MarkersOff() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  imc_SetMarker1IsActive(st, 0);
  imc_SetMarker2IsActive(st, 0);
  imc_SetNoiseIsActive(st, 0);
  imc_SetFreqCountIsActive(st, 0);
  imc_SetDemodIsActive(st, 0);
  imc_SetDemodType(st, DEMOD_OFF);
}

// ---------------------------------------------------------------------------
// Type 4, channel power

void ChpEnter() {
  imc_tracEnter();
  imc_chpwEnter();
  DRV_SimSelectType(kSimWcdma);
}

void ChpLeave() {
  imc_chpwAbandonLevelAdjust();
  MBB_cpwrSetEnable(0);
  imc_tracLeave();
  imc_chpwLeave();
}

// Standard 1 is stored with the raw setter and then loaded: the standard
// setter would first keep the spectrum's settings as the user's set.
void ChpAdaptSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  AdaptCommon();
  imc_SetTriggerMode(st, TRIGGER_FREE_RUN);
  imc_SetTriggerDelay(st, 0.0);
  imc_SetTraceMode(st, TRACE_MODE_CLEAR_WRITE);
  imc_SetShowMemoryIsActive(st, 0);
  IMC_msSetRefLevel(kRefLevelDbm);
  imc_SetChpDisplayIsActive(st, 1);
  imc_SetChpStandard(st, CHP_STANDARD_WCDMA);
  imc_LoadWcdmaSettings();
  MarkersOff();
}

// An adjustment that still runs gives the user's settings back first, so
// the user's set keeps those and not the adjustment's.
void ChpRestoreSettings() {
  imc_chpwAbandonLevelAdjust();
  if (imc_GetChpStandard(IMC_SETUP_MEASURE) == CHP_STANDARD_USER) imc_SaveChpSettings();
  imc_RestoreSpaSettings();
}

void ChpShow() {
  imc_tracShow();
  imc_chpwShow();
}

void ChpHide() {
  imc_tracHide();
  imc_chpwHide();
}

void ChpApply() {
  imc_CoupleGeneral();
  imc_tracApply();
  imc_chpwApply();
}

void ChpNotifyAll() {
  imc_tracNotifyAll();
  imc_chpwNotifyAll();
}

IMC_DATASET_HANDLE ChpCreateDataset(IMC_DATASET_TYPE datasetType) {
  return IMC_CreateDataset(imc_tracGetMeasureTraceDobHandle(), imc_chpwGetMeasureDobHandle(),
                           MEASUREMENT_CHP, datasetType);
}

void ChpRestoreFromDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_MEASURE);
  imc_tracMemoryFromDataset(hDataset);
  imc_chpwRestore(hDataset);
}

// ---------------------------------------------------------------------------
// Type 5, TDMA power

void TdaEnter() {
  imc_tracEnter();
  imc_tdmaEnter();
  DRV_SimSelectType(kSimGsm);
}

void TdaLeave() {
  imc_tdmaAbandonLevelAdjust();
  imc_tracLeave();
  imc_tdmaLeave();
}

// As for channel power: standard 1 stored raw, then its settings loaded.
void TdaAdaptSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  IMC_msSetSpan(0.0);
  AdaptCommon();
  imc_SetTriggerMode(st, TRIGGER_VIDEO);
  imc_SetTriggerLevel(st, kTriggerLevelPercent);
  imc_SetTriggerDelay(st, 0.0);
  imc_SetTraceMode(st, TRACE_MODE_CLEAR_WRITE);
  IMC_msSetRefLevel(kRefLevelDbm);
  imc_SetTdmaDisplayIsActive(st, 1);
  imc_SetTdmaStandard(st, TDMA_STANDARD_GSM);
  imc_LoadGsmSettings();
  MarkersOff();
}

// As for channel power: a running adjustment gives its settings back first.
void TdaRestoreSettings() {
  imc_tdmaAbandonLevelAdjust();
  if (imc_GetTdmaStandard(IMC_SETUP_MEASURE) == TDMA_STANDARD_USER) imc_SaveTdmaSettings();
  imc_RestoreTdmaEntrySettings();
}

void TdaShow() {
  imc_tracShow();
  imc_tdmaShow();
}

void TdaHide() {
  imc_tracHide();
  imc_tdmaHide();
}

void TdaApply() {
  imc_CoupleGeneral();
  imc_CoupleTdma();
  imc_tracApply();
  imc_tdmaApply();
  DRV_SimSelectType(IMC_msIsZeroSpan() != 0 ? kSimGsm : kSimThreeCarriers);
}

void TdaNotifyAll() {
  imc_tracNotifyAll();
  imc_tdmaNotifyAll();
}

IMC_DATASET_HANDLE TdaCreateDataset(IMC_DATASET_TYPE datasetType) {
  return IMC_CreateDataset(imc_tracGetMeasureTraceDobHandle(), imc_tdmaGetMeasureDobHandle(),
                           MEASUREMENT_TDA, datasetType);
}

void TdaRestoreFromDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_MEASURE);
  imc_tracMemoryFromDataset(hDataset);
  imc_tdmaRestore(hDataset);
}

using ChpRecall = imc_TraceAndPartRecall<imc_ChannelPowerRecall>;
using TdaRecall = imc_TraceAndPartRecall<imc_TdmaPowerRecall>;

}  // namespace

const imc_MODE_PROCEDURES imc_ChannelPowerProcedures = {
    .Enter = ChpEnter,
    .Leave = ChpLeave,
    .SaveSettings = imc_SaveSpaSettings,
    .AdaptSettings = ChpAdaptSettings,
    .RestoreSettings = ChpRestoreSettings,
    .Show = ChpShow,
    .Hide = ChpHide,
    .Apply = ChpApply,
    .NotifyAll = ChpNotifyAll,
    .RestoreFromDataset = ChpRestoreFromDataset,
    .CreateDataset = ChpCreateDataset,
    .RecallEnter = ChpRecall::Enter,
    .RecallLeave = ChpRecall::Leave,
    .RecallShow = ChpRecall::Show,
    .RecallHide = ChpRecall::Hide,
    .RecallDataset = ChpRecall::Dataset,
};

const imc_MODE_PROCEDURES imc_TdmaPowerProcedures = {
    .Enter = TdaEnter,
    .Leave = TdaLeave,
    .SaveSettings = imc_SaveTdmaEntrySettings,
    .AdaptSettings = TdaAdaptSettings,
    .RestoreSettings = TdaRestoreSettings,
    .Show = TdaShow,
    .Hide = TdaHide,
    .Apply = TdaApply,
    .NotifyAll = TdaNotifyAll,
    .RestoreFromDataset = TdaRestoreFromDataset,
    .CreateDataset = TdaCreateDataset,
    .RecallEnter = TdaRecall::Enter,
    .RecallLeave = TdaRecall::Leave,
    .RecallShow = TdaRecall::Show,
    .RecallHide = TdaRecall::Hide,
    .RecallDataset = TdaRecall::Dataset,
};

// imc_mode_spectrum.cpp - the procedures of measurement type 1, the
// spectrum: the trace part and the marker part with their viewers, the
// coupling before the settings reach the blocks, and the simulated signal
// of three carriers (the zero-span variant in zero span).
#include "drv_sim.h"
#include "imc_coupling_local.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_settings.h"
#include "imc_type_rules.h"

namespace {

// Drives the spectrum by passing each step to the trace part and then to the marker part, and
// keeps no state of its own. The parts own the data objects and viewers, while the settings sit in
// the live setup. Both parts must be entered before they are shown, applied or asked for the
// objects of a dataset.
constexpr std::int32_t kSimThreeCarriers = 0;
constexpr std::int32_t kSimThreeCarriersZeroSpan = 9;
constexpr std::int32_t kDemodOff = 2;

void SpaEnter() {
  imc_tracEnter();
  imc_markEnter();
  DRV_SimSelectType(kSimThreeCarriers);
}

void SpaLeave() {
  imc_tracLeave();
  imc_markLeave();
}

// Switches off both markers, noise marker, frequency counter and demodulation, but sets no
// frequency or span, so the spectrum starts on the axis already in the live setup.
void SpaAdaptSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  imc_FitLiveLevelToItsType();
  imc_SetInstrumentMode(st, 0);
  imc_SetMarker1IsActive(st, 0);
  imc_SetMarker2IsActive(st, 0);
  imc_SetNoiseIsActive(st, 0);
  imc_SetFreqCountIsActive(st, 0);
  imc_SetDemodIsActive(st, 0);
  imc_SetDemodType(st, kDemodOff);
}

void SpaShow() {
  imc_tracShow();
  imc_markShow();
}

void SpaHide() {
  imc_tracHide();
  imc_markHide();
}

void SpaApply() {
  imc_CoupleGeneral();
  imc_CoupleMarkers();
  imc_tracApply();
  imc_markApply();
  // Read after the couplings, so the signal matches the span they leave: span 0 selects type 9,
  // any other span type 0.
  DRV_SimSelectType(IMC_msIsZeroSpan() != 0 ? kSimThreeCarriersZeroSpan : kSimThreeCarriers);
}

void SpaNotifyAll() {
  imc_tracNotifyAll();
  imc_markNotifyAll();
}

IMC_DATASET_HANDLE SpaCreateDataset(IMC_DATASET_TYPE datasetType) {
  return IMC_CreateDataset(imc_tracGetMeasureTraceDobHandle(), imc_markGetMeasureMarkerDobHandle(),
                           MEASUREMENT_SPA, datasetType);
}

void SpaRestoreFromDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_MEASURE);
  imc_tracMemoryFromDataset(hDataset);
  imc_markRestore(hDataset);
}

using SpaRecall = imc_TraceAndPartRecall<imc_MarkerRecall>;

}  // namespace

// Saving and restoring settings are left null here; the channel power table names
// imc_SaveSpaSettings as its own save step instead.
const imc_MODE_PROCEDURES imc_SpectrumProcedures = {
    .Enter = SpaEnter,
    .Leave = SpaLeave,
    .AdaptSettings = SpaAdaptSettings,
    .Show = SpaShow,
    .Hide = SpaHide,
    .Apply = SpaApply,
    .NotifyAll = SpaNotifyAll,
    .RestoreFromDataset = SpaRestoreFromDataset,
    .CreateDataset = SpaCreateDataset,
    .RecallEnter = SpaRecall::Enter,
    .RecallLeave = SpaRecall::Leave,
    .RecallShow = SpaRecall::Show,
    .RecallHide = SpaRecall::Hide,
    .RecallDataset = SpaRecall::Dataset,
};

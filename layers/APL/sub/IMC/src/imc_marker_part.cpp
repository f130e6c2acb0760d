// imc_marker_part.cpp - the marker part of the spectrum, tracking-generator
// and distance-to-fault measurements: the sense-marker block, the live
// marker object, a recall marker object for datasets, and their viewers.
#include "idb.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_markers.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "mbb.h"
#include "mbb_smrk.h"
#include "mmm.h"
#include "vim.h"

namespace {

// Stands for "no viewer": the Show functions assert it before they create a viewer, and the Hide
// functions put it back once the viewer is destroyed.
constexpr std::uint16_t kIllegalHandle = 2;

// The readout windows: counter, marker 1, marker 2; the live viewer may
// overlap other windows, the recall viewer not.
constexpr VIM_MARK_SETTINGS MarkerSettings(std::uint8_t overlap) {
  // The flag is passed on once for the viewer and once in each of the three windows, so they
  // cannot disagree.
  return VIM_MARK_SETTINGS{47,
                           47,
                           3,
                           4,
                           overlap,
                           0,
                           {43, 228, 91, 12, 4, 2, overlap, 50},
                           {138, 228, 92, 12, 4, 2, overlap, 50},
                           {138, 216, 92, 12, 4, 2, overlap, 50}};
}
constexpr VIM_MARK_SETTINGS kLiveSettings = MarkerSettings(1);
constexpr VIM_MARK_SETTINGS kRecallSettings = MarkerSettings(0);

// The measure and recall halves are independent, so a live and a recalled marker object can exist
// at the same time. An object lives from Enter to Leave, its viewer only from Show to Hide; the
// connected flags let Show and Hide be called again without effect.
struct markSTATE {
  DOB_HANDLE hMeasureMarkerDob = nullptr;
  std::uint16_t hMeasureMarkerViewer = kIllegalHandle;
  bool measureConnected = false;
  DOB_HANDLE hRecallMarkerDob = nullptr;
  std::uint16_t hRecallMarkerViewer = kIllegalHandle;
  bool recallConnected = false;
  bool peakHeld = false;  // marker 1 waits for the peak of a complete sweep
};
markSTATE sState{};

// From the sweep task: the pass that handles the report places the peak.
void PeakSwept() { imc_Notify(IMC_REPORT_MARKER1_POS); }

// The peak search runs in the pass, on the sweep that has ended.
void PlaceHeldPeak() {
  // A pending position report does not prove that the sweep has ended, since imc_markNotifyAll
  // raises the same report. While MBB_smrkCallWhenSwept still answers true, the peak stays held
  // and PeakSwept will bring another pass.
  if (!sState.peakHeld || MBB_smrkCallWhenSwept(PeakSwept)) return;
  sState.peakHeld = false;
  // The hold is already over here, so a marker switched off while it waited keeps its stored
  // position and does not jump when it is switched on again.
  if (imc_GetMarker1IsActive(IMC_SETUP_MEASURE) == 0) return;
  const double peak = MBB_smrkGetPeakFreq();
  // A negative frequency means that no peak was found; marker 1 then stays where it was waiting.
  if (peak >= 0.0) IMC_msSetMarker1Position(peak);
}

}  // namespace

// Forgets the handles without destroying anything, so it must not run between an Enter and its
// Leave.
void imc_markInit() { sState = markSTATE{}; }

// True means that marker 1 now waits and PeakSwept will report the end of the sweep. False means
// there is nothing to wait for, and the caller can read the peak at once.
bool imc_markHoldPeak() {
  sState.peakHeld = MBB_smrkCallWhenSwept(PeakSwept);
  return sState.peakHeld;
}

void imc_markDropHeldPeak() { sState.peakHeld = false; }

// Must run before imc_markShow and imc_markRestore, which use the object created here. The
// assertion catches a second Enter without a Leave, which would overwrite the handle of the first
// object.
void imc_markEnter() {
  MBB_Create(BB_SMRK);
  IDB_ASSERT_MSG(sState.hMeasureMarkerDob == nullptr, "%s", "hMeasureMarkerDob == NULL");
  sState.hMeasureMarkerDob = DOB_CreateDataObject(DOB_MARKER, 0);
  MMM_SetMarkerDob(sState.hMeasureMarkerDob);
}

// The object goes last: the viewer is disconnected from it and MMM is given null first, so neither
// is left with a destroyed handle. imc_markHide does nothing if the viewer is already gone.
void imc_markLeave() {
  sState.peakHeld = false;
  MBB_Destroy(BB_SMRK);
  imc_markHide();
  MMM_SetMarkerDob(nullptr);
  if (sState.hMeasureMarkerDob != nullptr) DOB_DestroyDataObject(sState.hMeasureMarkerDob);
  sState.hMeasureMarkerDob = nullptr;
}

// Passes on only the settings whose reports are pending, in table order. Each rule reads the setup
// when it runs, so several changes to one setting within a burst send just the final value.
void imc_markApply() {
  struct markRULE {
    IMC_REPORT_ID report;
    void (*apply)();
  };
  static constexpr markRULE kRules[] = {
      {IMC_REPORT_MARKER1,
       [] { MBB_smrkSetMarkerEnable(imc_GetMarker1IsActive(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_MARKER1_POS,
       [] {
         // Must come first: a peak placed here changes the stored position that the next line
         // reads, so it reaches the building block in the same pass.
         PlaceHeldPeak();
         // The value is in the unit of the current axis, so despite the name it is a time in zero
         // span and a distance in distance-to-fault mode.
         MBB_smrkSetMarkerFreq(IMC_msGetMarker1Position());
       }},
      {IMC_REPORT_MARKER2,
       [] { MBB_smrkSetDeltaEnable(imc_GetMarker2IsActive(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_MARKER2_POS, [] { MBB_smrkSetDeltaFreq(IMC_msGetMarker2Position()); }},
      {IMC_REPORT_DEMOD_TYPE, [] { MBB_smrkSetAudioMode(imc_GetDemodType(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_DEMOD, [] { MBB_smrkSetAudioEnable(imc_GetDemodIsActive(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_DEMOD_TIME,
       [] { MBB_smrkSetAudioTime(static_cast<float>(imc_GetDemodTime(IMC_SETUP_MEASURE))); }},
      {IMC_REPORT_NOISE_MARKER,
       [] { MBB_smrkSetNoiseEnable(imc_GetNoiseIsActive(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_FREQ_COUNT,
       [] { MBB_smrkSetFreqCountEnable(imc_GetFreqCountIsActive(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_VOLUME, [] { MBB_smrkSetAudioVolume(imc_GetVolume(IMC_SETUP_MEASURE)); }},
  };
  for (const markRULE& rule : kRules) {
    if (imc_IsReportPending(rule.report)) {
      rule.apply();
      // Lets the manager accept the model at the end of the burst; without it the values set here
      // would not lead to an MMM_Accept.
      imc_SetAcceptPending();
    }
  }
}

// Raises the same ten reports that the table in imc_markApply handles, so the next Apply sends the
// complete marker setup. A rule added there needs its report here too, or its setting is not sent
// again.
void imc_markNotifyAll() {
  static constexpr IMC_REPORT_ID kReports[] = {
      IMC_REPORT_MARKER1_POS, IMC_REPORT_MARKER2_POS,   IMC_REPORT_DEMOD_TIME,
      IMC_REPORT_VOLUME,      IMC_REPORT_MARKER1,       IMC_REPORT_MARKER2,
      IMC_REPORT_NOISE_MARKER, IMC_REPORT_FREQ_COUNT,   IMC_REPORT_DEMOD,
      IMC_REPORT_DEMOD_TYPE};
  for (const IMC_REPORT_ID id : kReports) imc_Notify(id);
}

// Needs the object from imc_markEnter, as the viewer is connected to it.
void imc_markShow() {
  if (sState.measureConnected) return;
  IDB_ASSERT_MSG(sState.hMeasureMarkerViewer == kIllegalHandle, "%s",
                 "hMeasureMarkerViewer == VIM_MARK_ILLEGAL_HANDLE");
  sState.hMeasureMarkerViewer = VIM_markCreate(&kLiveSettings);
  VIM_markConnect(sState.hMeasureMarkerViewer, sState.hMeasureMarkerDob);
  sState.measureConnected = true;
}

// Undoes imc_markShow in reverse order: disconnect, then destroy. Resetting the handle keeps the
// assertion of the next Show true.
void imc_markHide() {
  if (!sState.measureConnected) return;
  VIM_markDisconnect(sState.hMeasureMarkerViewer, sState.hMeasureMarkerDob);
  VIM_markDestroy(sState.hMeasureMarkerViewer);
  sState.hMeasureMarkerViewer = kIllegalHandle;
  sState.measureConnected = false;
}

void imc_markRestore(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallMarkerDob(hDataset, sState.hMeasureMarkerDob);
}

// The recall object is not handed to MMM, so showing a dataset leaves the live marker object
// alone.
void imc_markRecallEnter() {
  IDB_ASSERT_MSG(sState.hRecallMarkerDob == nullptr, "%s", "hRecallMarkerDob == NULL");
  sState.hRecallMarkerDob = DOB_CreateDataObject(DOB_MARKER, 0);
}

// Hides first, because the viewer is still connected to the object destroyed here. The null check
// allows a Leave without an Enter before it.
void imc_markRecallLeave() {
  imc_markRecallHide();
  if (sState.hRecallMarkerDob != nullptr) DOB_DestroyDataObject(sState.hRecallMarkerDob);
  sState.hRecallMarkerDob = nullptr;
}

void imc_markRecallShow() {
  if (sState.recallConnected) return;
  IDB_ASSERT_MSG(sState.hRecallMarkerViewer == kIllegalHandle, "%s",
                 "hRecallMarkerViewer == VIM_MARK_ILLEGAL_HANDLE");
  sState.hRecallMarkerViewer = VIM_markCreate(&kRecallSettings);
  VIM_markConnect(sState.hRecallMarkerViewer, sState.hRecallMarkerDob);
  sState.recallConnected = true;
}

void imc_markRecallHide() {
  if (!sState.recallConnected) return;
  VIM_markDisconnect(sState.hRecallMarkerViewer, sState.hRecallMarkerDob);
  VIM_markDestroy(sState.hRecallMarkerViewer);
  sState.hRecallMarkerViewer = kIllegalHandle;
  sState.recallConnected = false;
}

void imc_markRecallDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallMarkerDob(hDataset, sState.hRecallMarkerDob);
}

// Null before imc_markEnter and after imc_markLeave, so callers must not keep the handle beyond a
// change of type.
DOB_HANDLE imc_markGetMeasureMarkerDobHandle() { return sState.hMeasureMarkerDob; }
DOB_HANDLE imc_markGetRecallMarkerDobHandle() { return sState.hRecallMarkerDob; }

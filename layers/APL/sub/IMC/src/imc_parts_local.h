// imc_parts_local.h - inside the instrument control: the trace part and the
// marker part that the mode procedures call. Each part owns its building
// blocks, its live data object and its viewers.
#pragma once

#include "dob.h"
#include "imc_dataset.h"

// Trace part: live trace, the three memory traces and the trace viewers.
void imc_tracInit();   // INIT: keeps the memory traces while RAM is valid
void imc_tracClearRamMarker();  // the next INIT starts the pool afresh
void imc_tracEnter();  // blocks and live trace created
void imc_tracLeave();
void imc_tracClearMemory();  // memory display off, memory traces destroyed
void imc_tracApply();
void imc_tracNotifyAll();
void imc_tracShow();
void imc_tracHide();
void imc_tracMemoryFromDataset(IMC_DATASET_HANDLE hDataset);
void imc_tracRecallEnter();
void imc_tracRecallLeave();
void imc_tracRecallShow();
void imc_tracRecallHide();
void imc_tracRecallDataset(IMC_DATASET_HANDLE hDataset);
DOB_HANDLE imc_tracGetMeasureTraceDobHandle();  // null before Enter
// The memory trace of the current display's axis: its object, the copy of
// the live trace onto it (a shown memory is redrawn), whether it is filled.
DOB_HANDLE imc_tracGetMemoryTraceDob();
void imc_tracStoreMemory();
std::uint8_t imc_tracIsMemoryAvailable();
DOB_HANDLE imc_tracGetRecallTraceDobHandle();

// Marker part: the marker block, the live marker object and its viewer.
void imc_markInit();
void imc_markEnter();
void imc_markLeave();
void imc_markApply();
void imc_markNotifyAll();
// Marker 1 goes to the peak when the first complete sweep after a restart
// ends (false: that sweep has ended already); a held peak is dropped by a
// position set otherwise, by leaving the type and by marker 1 off.
bool imc_markHoldPeak();
void imc_markDropHeldPeak();
void imc_markShow();
void imc_markHide();
void imc_markRestore(IMC_DATASET_HANDLE hDataset);
void imc_markRecallEnter();
void imc_markRecallLeave();
void imc_markRecallShow();
void imc_markRecallHide();
void imc_markRecallDataset(IMC_DATASET_HANDLE hDataset);
DOB_HANDLE imc_markGetMeasureMarkerDobHandle();
DOB_HANDLE imc_markGetRecallMarkerDobHandle();

// Channel-power part (type 4) and TDMA-power part (type 5): the power
// block, the live power object, its viewer and the level adjustment.
void imc_chpwInit();
void imc_chpwEnter();  // after the trace part's Enter
void imc_chpwLeave();
// The type leaves (switched off, another type, a preset, a dataset): a
// running level adjustment is given up and the settings it saved come back.
void imc_chpwAbandonLevelAdjust();
void imc_chpwApply();
void imc_chpwNotifyAll();
void imc_chpwShow();
void imc_chpwHide();
void imc_chpwRestore(IMC_DATASET_HANDLE hDataset);
void imc_chpwRecallEnter();
void imc_chpwRecallLeave();
void imc_chpwRecallShow();
void imc_chpwRecallHide();
void imc_chpwRecallDataset(IMC_DATASET_HANDLE hDataset);
DOB_HANDLE imc_chpwGetMeasureDobHandle();
void imc_tdmaInit();
void imc_tdmaEnter();
void imc_tdmaLeave();
void imc_tdmaAbandonLevelAdjust();  // as imc_chpwAbandonLevelAdjust
void imc_tdmaApply();
void imc_tdmaNotifyAll();
void imc_tdmaShow();
void imc_tdmaHide();
void imc_tdmaRestore(IMC_DATASET_HANDLE hDataset);
void imc_tdmaRecallEnter();
void imc_tdmaRecallLeave();
void imc_tdmaRecallShow();
void imc_tdmaRecallHide();
void imc_tdmaRecallDataset(IMC_DATASET_HANDLE hDataset);
DOB_HANDLE imc_tdmaGetMeasureDobHandle();

// The recall side of a part beside the trace part (marker, channel power,
// TDMA power).
struct imc_RECALL_PART {
  void (*Enter)();
  void (*Leave)();
  void (*Show)();
  void (*Hide)();
  void (*Dataset)(IMC_DATASET_HANDLE hDataset);
};
inline constexpr imc_RECALL_PART imc_MarkerRecall{imc_markRecallEnter, imc_markRecallLeave,
                                                  imc_markRecallShow, imc_markRecallHide,
                                                  imc_markRecallDataset};
inline constexpr imc_RECALL_PART imc_ChannelPowerRecall{imc_chpwRecallEnter, imc_chpwRecallLeave,
                                                        imc_chpwRecallShow, imc_chpwRecallHide,
                                                        imc_chpwRecallDataset};
inline constexpr imc_RECALL_PART imc_TdmaPowerRecall{imc_tdmaRecallEnter, imc_tdmaRecallLeave,
                                                     imc_tdmaRecallShow, imc_tdmaRecallHide,
                                                     imc_tdmaRecallDataset};

// The recall procedures of a type whose measurement is the trace part and
// `kPart`: each runs the trace part's step, then the part's; a dataset's
// setup is recalled before its data.
template <const imc_RECALL_PART& kPart>
struct imc_TraceAndPartRecall {
  static void Enter() {
    imc_tracRecallEnter();
    kPart.Enter();
  }
  static void Leave() {
    imc_tracRecallLeave();
    kPart.Leave();
  }
  static void Show() {
    imc_tracRecallShow();
    kPart.Show();
  }
  static void Hide() {
    imc_tracRecallHide();
    kPart.Hide();
  }
  static void Dataset(IMC_DATASET_HANDLE hDataset) {
    IMC_RecallDatasetSetup(hDataset, IMC_SETUP_RECALL);
    imc_tracRecallDataset(hDataset);
    kPart.Dataset(hDataset);
  }
};

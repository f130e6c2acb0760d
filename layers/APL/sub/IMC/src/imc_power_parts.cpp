// imc_power_parts.cpp - the channel-power part (measurement type 4) and the
// TDMA-power part (type 5): each owns its power block, its live power
// object, a recall power object for datasets, their channel-power viewers
// and the automatic level adjustment.
//
// Level adjustment: START saves the level settings and sweeps once with
// the widest bandwidths at +20 dBm; the sweep's end notifies READY, which
// sets the reference level to the trace's maximum and gives the other
// settings back. ABORT gives everything back that a START saved, and so
// does leaving the type while an adjustment runs.
#include "dob.h"
#include "drv_sim.h"
#include "idb.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_settings_local.h"
#include "imc_standards.h"
#include "mbb.h"
#include "mbb_power.h"
#include "mmm.h"
#include "vim.h"

namespace {

constexpr std::uint16_t kIllegalHandle = 2;
constexpr VIM_CHPW_SETTINGS kViewerSettings{4, 3, 1, 49, 50, 51};
constexpr std::int32_t kSimWcdma = 1;
constexpr std::int32_t kSimCdmaOne = 2;
constexpr double kAdjustRefLevelDbm = 20.0;

struct powSAVED {
  double refLevel = 0.0;
  std::int32_t sweepMode = 0;
  std::int32_t detector = 0;
  std::int32_t unit = 0;
  std::uint8_t autoRbw = 0;
  std::int32_t rbwIndex = 0;
  std::uint8_t autoVbw = 0;
  std::int32_t vbwIndex = 0;
  double sweepTime = 0.0;      // TDMA only
  std::int32_t triggerMode = 0;  // TDMA only
};

struct powPART {
  bool tdma;
  DOB_HANDLE hMeasureDob = nullptr;
  std::uint16_t hMeasureViewer = kIllegalHandle;
  bool measureConnected = false;
  DOB_HANDLE hRecallDob = nullptr;
  std::uint16_t hRecallViewer = kIllegalHandle;
  bool recallConnected = false;
  std::uint8_t aborted = 1;
  bool saved = false;  // a START saved the settings that are not given back yet
  powSAVED settings{};
};

powPART sChp{false};
powPART sTdma{true};

std::uint8_t DisplayFlag(const powPART& part, IMC_SETUP_INDEX st) {
  return part.tdma ? imc_GetTdmaDisplayIsActive(st) : imc_GetChpDisplayIsActive(st);
}

void Reset(powPART& part) {
  const bool tdma = part.tdma;
  part = powPART{tdma};
}

void Enter(powPART& part, BB_TYPE block, const char* pNullText) {
  IDB_ASSERT_MSG(imc_tracGetMeasureTraceDobHandle() != nullptr, "%s",
                 "imc_tracGetMeasureTraceDobHandle() != NULL");
  MBB_Create(block);
  IDB_ASSERT_MSG(part.hMeasureDob == nullptr, "%s", pNullText);
  part.hMeasureDob = DOB_CreateDataObject(DOB_POWER, 0);
  MMM_SetPowerDob(part.hMeasureDob);
  part.aborted = 1;
  part.saved = false;
}

void Hide(powPART& part) {
  if (!part.measureConnected) return;
  VIM_chpwDisconnect(part.hMeasureViewer, part.hMeasureDob);
  VIM_chpwDestroy(part.hMeasureViewer);
  part.hMeasureViewer = kIllegalHandle;
  part.measureConnected = false;
}

void Leave(powPART& part, BB_TYPE block) {
  MBB_Destroy(block);
  Hide(part);
  MMM_SetPowerDob(nullptr);
  if (part.hMeasureDob != nullptr) DOB_DestroyDataObject(part.hMeasureDob);
  part.hMeasureDob = nullptr;
}

void Show(powPART& part, const char* pHandleText) {
  if (part.measureConnected) return;
  IDB_ASSERT_MSG(part.hMeasureViewer == kIllegalHandle, "%s", pHandleText);
  part.hMeasureViewer = VIM_chpwCreate(&kViewerSettings);
  VIM_chpwConnect(part.hMeasureViewer, part.hMeasureDob);
  VIM_chpwSetPowerDisplay(part.hMeasureViewer, DisplayFlag(part, IMC_SETUP_MEASURE));
  part.measureConnected = true;
}

void RecallEnter(powPART& part, const char* pNullText) {
  IDB_ASSERT_MSG(part.hRecallDob == nullptr, "%s", pNullText);
  part.hRecallDob = DOB_CreateDataObject(DOB_POWER, 0);
}

void RecallHide(powPART& part) {
  if (!part.recallConnected) return;
  VIM_chpwDisconnect(part.hRecallViewer, part.hRecallDob);
  VIM_chpwDestroy(part.hRecallViewer);
  part.hRecallViewer = kIllegalHandle;
  part.recallConnected = false;
}

void RecallLeave(powPART& part) {
  RecallHide(part);
  if (part.hRecallDob != nullptr) DOB_DestroyDataObject(part.hRecallDob);
  part.hRecallDob = nullptr;
}

void RecallShow(powPART& part, const char* pHandleText) {
  if (part.recallConnected) return;
  IDB_ASSERT_MSG(part.hRecallViewer == kIllegalHandle, "%s", pHandleText);
  part.hRecallViewer = VIM_chpwCreate(&kViewerSettings);
  VIM_chpwSetPowerDisplay(part.hRecallViewer, DisplayFlag(part, IMC_SETUP_FOCUS));
  VIM_chpwConnect(part.hRecallViewer, part.hRecallDob);
  part.recallConnected = true;
}

void ApplyDisplay(powPART& part) {
  if (part.measureConnected && imc_IsReportPending(IMC_REPORT_POWER_DISPLAY)) {
    VIM_chpwSetPowerDisplay(part.hMeasureViewer, DisplayFlag(part, IMC_SETUP_MEASURE));
  }
}

// The settings the adjustment changes, given back: all of them, or all but
// the reference level (which then holds the measured level).
void WriteBack(const powPART& part, bool withRefLevel) {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const powSAVED& s = part.settings;
  imc_SetSweepMode(st, s.sweepMode);
  imc_SetDetector(st, s.detector);
  imc_SetUnit(st, s.unit);
  imc_SetAutoRbwIsActive(st, s.autoRbw);
  imc_SetRbwIndex(st, s.rbwIndex);
  imc_SetAutoVbwIsActive(st, s.autoVbw);
  imc_SetVbwIndex(st, s.vbwIndex);
  if (part.tdma) {
    imc_SetSweepTime(st, s.sweepTime);
    imc_SetTriggerMode(st, s.triggerMode);
  }
  // The level saved in its unit with the RF input and offset of the START:
  // either may have changed since (a PC's PS), so it goes back through the
  // setter, which holds it within the limits they give, as the panel's box.
  if (withRefLevel) IMC_msSetRefLevel(s.refLevel);
}

// The type leaves while an adjustment may run: it is given up as by an
// abort, so the settings it saved come back before anything keeps them.
void AbandonLevelAdjust(powPART& part) {
  if (part.saved) WriteBack(part, true);
  part.saved = false;
  part.aborted = 1;
  MBB_straSetSweepEndCallback(nullptr);
}

void ApplyLevelAdjustment(powPART& part, MBB_SWEEP_END_CALLBACK ready) {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  if (imc_IsReportPending(IMC_REPORT_ACTION_ABORT)) {
    AbandonLevelAdjust(part);
    imc_SetAcceptPending();
  }
  if (imc_IsReportPending(IMC_REPORT_ACTION_START)) {
    part.aborted = 0;
    part.settings = powSAVED{imc_GetRefLevel(st),       imc_GetSweepMode(st),
                             imc_GetDetector(st),       imc_GetUnit(st),
                             imc_GetAutoRbwIsActive(st), imc_GetRbwIndex(st),
                             imc_GetAutoVbwIsActive(st), imc_GetVbwIndex(st),
                             imc_GetSweepTime(st),      imc_GetTriggerMode(st)};
    part.saved = true;
    imc_SetSweepMode(st, SWEEP_MODE_SINGLE);
    imc_SetDetector(st, DETECTOR_MAX_PEAK);
    imc_SetUnit(st, 0);
    imc_SetAutoRbwIsActive(st, 0);
    imc_SetRbwIndex(st, 6);
    imc_SetAutoVbwIsActive(st, 0);
    imc_SetVbwIndex(st, 10);
    if (part.tdma) {
      // The adjustment sweeps 20 times as long, within what the sweep can
      // run with the bandwidths just set: a long sweep time must not leave
      // the range every sweep time is held in.
      imc_SetTriggerMode(st, TRIGGER_FREE_RUN);
      imc_SetSweepTime(st, imc_HeldSweepTime(20.0 * part.settings.sweepTime));
    }
    IMC_msSetRefLevel(kAdjustRefLevelDbm);
    MBB_straSetSweepEndCallback(ready);
    imc_SetAcceptPending();
  }
  if (imc_IsReportPending(IMC_REPORT_ACTION_READY) && part.aborted == 0 && part.saved) {
    // The unit is still dBm; a missing maximum (1e33) leaves the level.
    IMC_msSetRefLevel(MBB_straGetTraceMax());
    WriteBack(part, false);
    part.saved = false;
    part.aborted = 1;
    MBB_straSetSweepEndCallback(nullptr);
    imc_SetAcceptPending();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Channel power

void imc_chpwInit() { Reset(sChp); }

void imc_chpwEnter() {
  Enter(sChp, BB_CPWR, "hMeasureChannelPowerDob == NULL");
  MBB_cpwrSetEnable(1);
  MBB_cpwrSetUnit(0);
  MBB_cpwrSetPowerPercent(99.0f);
}

void imc_chpwLeave() { Leave(sChp, BB_CPWR); }
void imc_chpwAbandonLevelAdjust() { AbandonLevelAdjust(sChp); }

void imc_chpwApply() {
  if (imc_IsReportPending(IMC_REPORT_STANDARD)) {
    switch (imc_GetChpStandard(IMC_SETUP_MEASURE)) {
      case CHP_STANDARD_USER:
      case CHP_STANDARD_WCDMA:
        DRV_SimSelectType(kSimWcdma);
        break;
      case CHP_STANDARD_CDMAONE:
      case CHP_STANDARD_CDMA2000:
        DRV_SimSelectType(kSimCdmaOne);
        break;
      default:
        break;
    }
  }
  ApplyDisplay(sChp);
  if (imc_IsReportPending(IMC_REPORT_CHANNEL_BANDWIDTH)) {
    MBB_cpwrSetBandwidth(imc_GetChannelBandwidth(IMC_SETUP_MEASURE));
    imc_SetAcceptPending();
  }
  ApplyLevelAdjustment(sChp, imc_ChannelPowerLevelAdjustReady);
}

void imc_chpwNotifyAll() {
  imc_Notify(IMC_REPORT_CHANNEL_BANDWIDTH);
  imc_Notify(IMC_REPORT_POWER_DISPLAY);
  imc_Notify(IMC_REPORT_STANDARD);
}

void imc_chpwShow() { Show(sChp, "hMeasureChannelPowerViewer == VIM_CHPW_ILLEGAL_HANDLE"); }
void imc_chpwHide() { Hide(sChp); }
void imc_chpwRestore(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallPowerDob(hDataset, sChp.hMeasureDob);
}
void imc_chpwRecallEnter() { RecallEnter(sChp, "hRecallChannelPowerDob == NULL"); }
void imc_chpwRecallLeave() { RecallLeave(sChp); }
void imc_chpwRecallShow() {
  RecallShow(sChp, "hRecallChannelPowerViewer == VIM_CHPW_ILLEGAL_HANDLE");
}
void imc_chpwRecallHide() { RecallHide(sChp); }
void imc_chpwRecallDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallPowerDob(hDataset, sChp.hRecallDob);
}
DOB_HANDLE imc_chpwGetMeasureDobHandle() { return sChp.hMeasureDob; }

// ---------------------------------------------------------------------------
// TDMA power

void imc_tdmaInit() { Reset(sTdma); }

void imc_tdmaEnter() {
  Enter(sTdma, BB_TDMA, "hMeasureTdmaPowerDob == NULL");
  MBB_tdmaSetEnable(1);
  MBB_tdmaSetUnit(0);
}

void imc_tdmaLeave() { Leave(sTdma, BB_TDMA); }
void imc_tdmaAbandonLevelAdjust() { AbandonLevelAdjust(sTdma); }

void imc_tdmaApply() {
  ApplyDisplay(sTdma);
  if (imc_IsReportPending(IMC_REPORT_TDMA_MEAS_TIME)) {
    MBB_tdmaSetStopTime(IMC_GetTdmaMeasEnd(IMC_SETUP_MEASURE));
    imc_SetAcceptPending();
  }
  if (imc_IsReportPending(IMC_REPORT_SWEEP_TIME)) {
    MBB_tdmaSetStartTime(IMC_GetTdmaMeasStart(IMC_SETUP_MEASURE));
    imc_SetAcceptPending();
  }
  ApplyLevelAdjustment(sTdma, imc_TdmaLevelAdjustReady);
}

void imc_tdmaNotifyAll() {
  imc_Notify(IMC_REPORT_TDMA_MEAS_TIME);
  imc_Notify(IMC_REPORT_POWER_DISPLAY);
  imc_Notify(IMC_REPORT_STANDARD);
}

void imc_tdmaShow() { Show(sTdma, "hMeasureTdmaPowerViewer == VIM_CHPW_ILLEGAL_HANDLE"); }
void imc_tdmaHide() { Hide(sTdma); }
void imc_tdmaRestore(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallPowerDob(hDataset, sTdma.hMeasureDob);
}
void imc_tdmaRecallEnter() { RecallEnter(sTdma, "hRecallTdmaPowerDob == NULL"); }
void imc_tdmaRecallLeave() { RecallLeave(sTdma); }
void imc_tdmaRecallShow() {
  RecallShow(sTdma, "hRecallTdmaPowerViewer == VIM_CHPW_ILLEGAL_HANDLE");
}
void imc_tdmaRecallHide() { RecallHide(sTdma); }
void imc_tdmaRecallDataset(IMC_DATASET_HANDLE hDataset) {
  IDB_ASSERT_MSG(sTdma.hRecallDob != nullptr, "%s", "hRecallTdmaPowerDob != NULL");
  IMC_RecallPowerDob(hDataset, sTdma.hRecallDob);
}
DOB_HANDLE imc_tdmaGetMeasureDobHandle() { return sTdma.hMeasureDob; }

// imc_dtf_calibration.cpp - the three-step calibration of distance to
// fault: a short at the cable end swept over the wide band, then the
// coupler window around the centre, then a load over the wide band. Each
// step overrides the user's axis, bandwidths, sweep time and detector;
// they are saved before and written back after the step.
//
// The steps run on the action reports; the sweep-end callback notifies a
// step's ready report, handled in the next pass.
#include "drv_sim.h"
#include "idb.h"
#include "imc_dtf.h"
#include "imc_dtf_local.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imc_settings_local.h"
#include "mbb.h"

namespace {

constexpr std::int32_t kSimShort = 4;
constexpr std::int32_t kSimLoad = 5;
constexpr std::int32_t kSimCable = 6;
constexpr double kWideStartHz = 10000000.0;
constexpr double kWideStopHz = 3000000000.0;
constexpr std::int32_t kWideRbwIndex = 5;  // 300 kHz
constexpr std::int32_t kWideVbwIndex = 7;  // 30 kHz
constexpr double kWideSweepTimeS = 1.0;
constexpr double kCouplerHalfSpanHz = 450000000.0;
constexpr double kCouplerLowStopHz = 910000000.0;
constexpr double kCouplerHighStartHz = 2100000000.0;

struct dtfSAVED {
  double startFreq = 0.0;
  double stopFreq = 0.0;
  std::uint8_t autoRbw = 0;
  std::int32_t rbwIndex = 0;
  std::uint8_t autoVbw = 0;
  std::int32_t vbwIndex = 0;
  std::uint8_t autoSweepTime = 0;
  double sweepTime = 0.0;
  std::int32_t detector = 0;
};

struct dtfCALIBRATION {
  std::uint8_t calibrationStored = 0;
  std::uint8_t aborted = 1;  // no step runs: a ready report is ignored
  std::int32_t measMode = MEAS_MODE_DTF;  // the mode the calibration was started in
  dtfSAVED saved{};
  imc_DTF_REFERENCE reference{};
};

dtfCALIBRATION sCal{};

void Save() {
  IDB_ASSERT_MSG(sCal.calibrationStored == 0, "%s", "!CalibrationStored");
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  sCal.saved = dtfSAVED{imc_GetStartFreq(st),          imc_GetStopFreq(st),
                        imc_GetAutoRbwIsActive(st),    imc_GetRbwIndex(st),
                        imc_GetAutoVbwIsActive(st),    imc_GetVbwIndex(st),
                        imc_GetAutoSweepTimeIsActive(st), imc_GetSweepTime(st),
                        imc_GetDetector(st)};
  sCal.calibrationStored = 1;
}

bool InDistanceMode() { return imc_GetDtfMeasMode(IMC_SETUP_MEASURE) == MEAS_MODE_DTF; }

// Writes the saved settings back; they stay saved for the next step when
// `keep` is set. The cable in use or its length may have changed while the
// step ran (a PC replacing the cable, a new length): in the distance
// mode the saved window keeps its centre and takes the span of the cable
// and length that now hold.
void Restore(bool keep = false) {
  IDB_ASSERT_MSG(sCal.calibrationStored != 0, "%s", "CalibrationStored");
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const dtfSAVED& s = sCal.saved;
  imc_SetStartFreq(st, s.startFreq);
  imc_SetStopFreq(st, s.stopFreq);
  imc_SetAutoRbwIsActive(st, s.autoRbw);
  imc_SetRbwIndex(st, s.rbwIndex);
  imc_SetAutoVbwIsActive(st, s.autoVbw);
  imc_SetVbwIndex(st, s.vbwIndex);
  imc_SetAutoSweepTimeIsActive(st, s.autoSweepTime);
  imc_SetSweepTime(st, s.sweepTime);
  imc_SetDetector(st, s.detector);
  // The window is the user's again while its span is fitted.
  sCal.calibrationStored = 0;
  if (InDistanceMode()) IMC_msSetCableLength(imc_GetCableLength(st));
  if (keep) sCal.calibrationStored = 1;
}

// A new step while the settings of an unfinished one are still saved
// (a second START from a remote command or the screen) takes the user's
// settings back first, so that it saves those and not the step's own.
void SaveAfresh() {
  if (sCal.calibrationStored != 0) Restore();
  Save();
}

void WideSettings() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  imc_SetStartFreq(st, kWideStartHz);
  imc_SetStopFreq(st, kWideStopHz);
  imc_SetAutoRbwIsActive(st, 0);
  imc_SetRbwIndex(st, kWideRbwIndex);
  imc_SetAutoVbwIsActive(st, 0);
  imc_SetVbwIndex(st, kWideVbwIndex);
  imc_SetAutoSweepTimeIsActive(st, 0);
  imc_SetSweepTime(st, kWideSweepTimeS);
  imc_SetDetector(st, DETECTOR_SAMPLE);
}

// 900 MHz around the restored centre, held inside 10 MHz .. 3 GHz.
void CouplerWindow() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  const double centre = (imc_GetStartFreq(st) + imc_GetStopFreq(st)) / 2.0;
  double start = centre - kCouplerHalfSpanHz;
  double stop = centre + kCouplerHalfSpanHz;
  if (start < kWideStartHz) {
    start = kWideStartHz;
    stop = kCouplerLowStopHz;
  } else if (stop > kWideStopHz) {
    start = kCouplerHighStartHz;
    stop = kWideStopHz;
  }
  imc_SetStartFreq(st, start);
  imc_SetStopFreq(st, stop);
}

// The display after a step, before the load's end, and after that end.
void UncalibratedDisplay() {
  imc_SetInstrumentMode(IMC_SETUP_MEASURE,
                        imc_dtfDisplay(imc_GetDtfMeasMode(IMC_SETUP_MEASURE), false));
}

std::int32_t CalibratedDisplay() {
  return imc_dtfDisplay(imc_GetDtfMeasMode(IMC_SETUP_MEASURE), true);
}

void StepDone(MBB_SWEEP_END_CALLBACK pReady) {
  MBB_straSetSweepEndCallback(pReady);
  imc_SetAcceptPending();
}

bool Pending(IMC_REPORT_ID id) { return imc_IsReportPending(id); }

}  // namespace

std::int32_t imc_dtfDisplay(std::int32_t measMode, bool calibrated) {
  switch (measMode) {
    case MEAS_MODE_DTF: return calibrated ? MBB_MODE_DTF : MBB_MODE_DTF_NO_REFERENCE;
    case MEAS_MODE_REFLECTION: return calibrated ? MBB_MODE_NORMALIZED : MBB_MODE_ANALYSER;
    default: return MBB_MODE_ANALYSER;
  }
}

void imc_dtfCalInit() { sCal = dtfCALIBRATION{}; }

const imc_DTF_REFERENCE& imc_dtfGetCalibrationReference() { return sCal.reference; }

bool imc_dtfStepHoldsWindow() { return sCal.calibrationStored != 0; }

void imc_dtfAbandonStep() {
  if (sCal.calibrationStored != 0) Restore();
  sCal.aborted = 1;
  MBB_straSetSweepEndCallback(nullptr);
}

// From the start to the load's end the calibration state stays "none".
bool imc_dtfCalibrationOfOtherMode() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  return sCal.aborted == 0 && imc_GetDtfCalState(st) == CAL_STATE_NONE &&
         imc_GetDtfMeasMode(st) != sCal.measMode;
}

void imc_dtfApplyCalibrationStep() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  // A ready report acts only for the step that runs: not after an abort,
  // and not when no step has its settings saved.
  const bool running = sCal.aborted == 0;
  const bool stepSaved = running && sCal.calibrationStored != 0;
  if (Pending(IMC_REPORT_ACTION_ABORT) || Pending(IMC_REPORT_ACTION_ABORT2) ||
      Pending(IMC_REPORT_ACTION_ABORT3)) {
    // In the pause before the load step, or before any step, nothing is
    // saved and nothing is given back.
    imc_dtfAbandonStep();
    DRV_SimSelectType(kSimCable);
    // A step clears the calibration state when it starts: an abort with a
    // calibration still in place began no step and leaves its display.
    if (imc_GetDtfCalState(st) == CAL_STATE_NONE) UncalibratedDisplay();
    imc_SetAcceptPending();
  } else if (Pending(IMC_REPORT_ACTION_START)) {
    sCal.aborted = 0;
    sCal.measMode = imc_GetDtfMeasMode(st);
    DRV_SimSelectType(kSimShort);
    SaveAfresh();
    WideSettings();
    imc_SetDtfCalState(st, CAL_STATE_NONE);
    MBB_straSetInstrumentMode(MBB_MODE_CAL_SHORTVSWR_DTF);
    StepDone(imc_DtfCalReady);
  } else if (Pending(IMC_REPORT_ACTION_READY) && stepSaved) {
    Restore(true);
    CouplerWindow();
    MBB_straSetInstrumentMode(MBB_MODE_CAL_SHORTCPLR_DTF);
    StepDone(imc_DtfCal2Ready);
  } else if (Pending(IMC_REPORT_ACTION_READY2) && stepSaved) {
    // The screen now asks for the load.
    Restore();
    UncalibratedDisplay();
    StepDone(nullptr);
  } else if (Pending(IMC_REPORT_ACTION_START3) && running) {
    DRV_SimSelectType(kSimLoad);
    SaveAfresh();
    WideSettings();
    MBB_straSetInstrumentMode(MBB_MODE_CAL_LOAD_DTF);
    StepDone(imc_DtfLoadCalReady);
  } else if (Pending(IMC_REPORT_ACTION_READY3) && stepSaved) {
    Restore();
    imc_SetDtfCalState(st, CAL_STATE_VALID);
    // The cable replaces the load in both modes: in the simulator nobody
    // reconnects it by hand.
    DRV_SimSelectType(kSimCable);
    imc_SetInstrumentMode(st, CalibratedDisplay());
    StepDone(nullptr);
    sCal.reference = imc_DTF_REFERENCE{imc_GetStartFreq(st), imc_GetStopFreq(st),
                                       imc_GetCableLength(st)};
  }
}

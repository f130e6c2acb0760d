// imm_state.cpp - result handling's state as the program model and the
// building blocks set it, and the callbacks the model installs on the
// sweep, in their least form: the state is stored, the trace, counter and
// audio callbacks do nothing yet, the sweep-list end calls the sweep-end
// callback.
#include "imm.h"

namespace {

struct imm_STATE {
  DOB_HANDLE hTraceDob;
  DOB_HANDLE hMarkerDob;
  DOB_HANDLE hPowerDob;
  DOB_HANDLE hPowerSensorDob;
  std::int32_t detector;
  std::int32_t method;
  std::int32_t instrMode;
  std::uint8_t uncalibrated;
  std::uint8_t restart;
  std::uint8_t resetPending;
  IMM_PROC sweepEndProc;
  IMM_PROC zeroingProc;
  IMM_ERROR_PROC errorProc;
};

imm_STATE sState{};

}  // namespace

std::int32_t IMM_HandleTraceResult(const SAC_TRACE_RESULT* /*pResults*/, std::uint8_t /*isLast*/) {
  return 0;
}

void IMM_HandleSweepListEnd() {
  if (sState.sweepEndProc != nullptr) sState.sweepEndProc();
}

void IMM_HandleFreqCount(double /*frequency*/, std::uint8_t /*failed*/) {}

void IMM_HandleAudioSampler(std::uint8_t /*active*/) {}

void IMM_SetTraceDob(DOB_HANDLE hObject) { sState.hTraceDob = hObject; }
void IMM_SetMarkerDob(DOB_HANDLE hObject) { sState.hMarkerDob = hObject; }
void IMM_SetPowerDob(DOB_HANDLE hObject) { sState.hPowerDob = hObject; }
void IMM_SetPowerSensorDob(DOB_HANDLE hObject) { sState.hPowerSensorDob = hObject; }
DOB_HANDLE IMM_GetTraceDob() { return sState.hTraceDob; }
void IMM_SetDetector(std::int32_t detector) { sState.detector = detector; }
void IMM_SetMethod(std::int32_t method) { sState.method = method; }
void IMM_SetInstrumentMode(std::int32_t instrumentMode) { sState.instrMode = instrumentMode; }
bool IMM_IsDtfMode() {
  switch (sState.instrMode) {
    case 2: case 3: case 6: case 7: case 8:
      return true;
    default:
      return false;
  }
}
void IMM_SetUncalibrated(std::uint8_t uncalibrated) { sState.uncalibrated = uncalibrated; }
void IMM_SetRestart(std::uint8_t restart) { sState.restart = restart; }
void IMM_SetResetPending(std::uint8_t resetPending) { sState.resetPending = resetPending; }
bool IMM_IsResetPending() { return sState.resetPending != 0; }
void IMM_SetSweepEndCallback(IMM_PROC pProc) { sState.sweepEndProc = pProc; }
void IMM_SetZeroingCallback(IMM_PROC pProc) { sState.zeroingProc = pProc; }
void IMM_SetErrorCallback(IMM_ERROR_PROC pProc) { sState.errorProc = pProc; }

// imm_state.cpp - result handling's state: plain fields with a setter and a
// getter each.
#include <cstddef>

#include "idb.h"
#include "imm_local.h"

namespace {

// Holds the one state object that the setters write and the sweep-task callbacks read through
// imm_State(). Setters store their argument unchecked, so an unknown trace method becomes fatal
// only when the next block is accumulated. Zero initialisation leaves handles and callbacks null,
// which the callbacks take as nothing to fill or call.
IMM_STATE sState{};

}  // namespace

IMM_STATE& imm_State() { return sState; }

// Handles and callbacks are dropped too and must be set again afterwards.
void imm_ResetState() {
  sState = IMM_STATE{};
  // The rows and reference tables lie outside sState, so the assignment alone would keep old
  // references.
  imm_ClearBuffers();
}

void IMM_SetTraceDob(DOB_HANDLE hTraceDob) { sState.hTraceDob = hTraceDob; }
void IMM_SetMarkerDob(DOB_HANDLE hMarkerDob) { sState.hMarkerDob = hMarkerDob; }
void IMM_SetPowerDob(DOB_HANDLE hPowerDob) { sState.hPowerDob = hPowerDob; }
void IMM_SetPowerSensorDob(DOB_HANDLE hPowerSensorDob) {
  sState.hPowerSensorDob = hPowerSensorDob;
}
DOB_HANDLE IMM_GetTraceDob() { return sState.hTraceDob; }
DOB_HANDLE IMM_GetMarkerDob() { return sState.hMarkerDob; }
DOB_HANDLE IMM_GetPowerDob() { return sState.hPowerDob; }
DOB_HANDLE IMM_GetPowerSensorDob() { return sState.hPowerSensorDob; }

void IMM_SetDetector(std::int32_t detector) { sState.detector = detector; }
std::int32_t IMM_GetDetector() { return sState.detector; }
void IMM_SetMethod(std::int32_t method) { sState.method = method; }
std::int32_t IMM_GetMethod() { return sState.method; }
void IMM_SetInstrumentMode(std::int32_t instrMode) { sState.instrMode = instrMode; }
std::int32_t IMM_GetInstrumentMode() { return sState.instrMode; }

// Modes 4 and 5 also calibrate but yield false: their trace is written burst by burst, while true
// holds back writing until the last block.
bool IMM_IsDtfMode() {
  switch (sState.instrMode) {
    case IMM_MODE_DTF:
    case IMM_MODE_DTF_NO_REF:
    case IMM_MODE_CAL_SHORTVSWR_DTF:
    case IMM_MODE_CAL_SHORTCPLR_DTF:
    case IMM_MODE_CAL_LOAD_DTF:
      return true;
    default:
      return false;
  }
}

void IMM_SetUncalibrated(std::uint8_t uncalibrated) { sState.uncalibrated = uncalibrated; }
// Set after points 0 to 99 of a sweep, it overwrites only points 100 to 300; the last block clears
// it.
void IMM_SetRestart(std::uint8_t restart) { sState.restart = restart; }
bool IMM_IsRestartPending() { return sState.restart != 0; }
void IMM_SetResetPending(std::uint8_t resetPending) { sState.resetPending = resetPending; }
bool IMM_IsResetPending() { return sState.resetPending != 0; }

void IMM_SetSweepEndCallback(IMM_PROC psfSweepEnd) { sState.psfSweepEnd = psfSweepEnd; }
// Taken and cleared when a restart's sweep completes, so each restart needs it installed anew.
void IMM_SetRestartSweptCallback(IMM_PROC psfRestartSwept) {
  sState.psfRestartSwept = psfRestartSwept;
}
void IMM_SetZeroingCallback(IMM_PROC psfZeroing) { sState.psfZeroing = psfZeroing; }
void IMM_SetErrorCallback(IMM_ERROR_PROC psfError) { sState.psfError = psfError; }

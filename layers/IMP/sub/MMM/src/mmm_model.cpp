// mmm_model.cpp - the model's state: sweep handle, data objects, the
// uncalibrated flag and the pending class, and the sweep-list commands.
//
// Only the application's tasks touch this state, one at a time under
// "ISM_Sema", so it needs no lock.
#include "idb.h"
#include "imm.h"
#include "imp_upcalls.h"
#include "mmm_local.h"
#include "mmm_sac.h"

namespace {

struct mmm_STATE {
  SAC_HANDLE hSweep;
  DOB_HANDLE hTraceDob;
  DOB_HANDLE hMarkerDob;
  DOB_HANDLE hPowerDob;
  DOB_HANDLE hPowerSensorDob;
  std::uint8_t uncalibrated;
  MMM_CHANGE_CLASS pendingClass;
};

mmm_STATE sModel{};
bool sSacSwpListIsStarted = false;

}  // namespace

void MMM_Init() {
  sModel = mmm_STATE{};
  sModel.pendingClass = MMM_CLASS_NONE;
  sSacSwpListIsStarted = false;
}

void MMM_Startup() { mmm_CreateSweep(); }

void mmm_CreateSweep() {
  sModel.hSweep = MMM_Sac().CreateSweep();
  MMM_Sac().ClearSweepList();
  MMM_Sac().AddSweepToList(sModel.hSweep);
  MMM_Sac().SetTraceResultCallback(sModel.hSweep, IMM_HandleTraceResult);
  MMM_Sac().SetFreqCountCallback(sModel.hSweep, IMM_HandleFreqCount);
  MMM_Sac().SetAudioSamplerCallback(sModel.hSweep, IMM_HandleAudioSampler);
  MMM_Sac().SetSweepListEndCallback(IMM_HandleSweepListEnd);
}

MMM_CHANGE_CLASS mmm_GetPendingClass() { return sModel.pendingClass; }
void mmm_SetPendingClass(MMM_CHANGE_CLASS changeClass) { sModel.pendingClass = changeClass; }
bool MMM_IsSweepListStarted() { return sSacSwpListIsStarted; }
std::uint8_t mmm_GetUncalibrated() { return sModel.uncalibrated; }

// Starting the list twice is the assertion "sSacSwpListIsStarted == FALSE";
// its message is the user interface's state text, which tells which screen
// asked for the second start.
void MMM_StartSweep() {
  char stateText[UIM_STATE_TEXT_SIZE];
  UIM_FormatStateText(stateText);
  IDB_ASSERT_MSG(!sSacSwpListIsStarted, "(%s)", stateText);
  MMM_Sac().StartSweepList();
  sSacSwpListIsStarted = true;
}

void MMM_StopSweep() {
  MMM_Sac().StopSweepList();
  sSacSwpListIsStarted = false;
}

void MMM_PauseSweep() { MMM_StopSweep(); }

void MMM_SetUncalibrated(std::uint8_t uncalibrated) {
  sModel.uncalibrated = uncalibrated;
  MMM_NotifyChange(MMM_ITEM_UNCALIBRATED);
}

// An object taken out of the model (a measurement type leaves, and
// destroys it next) is withdrawn from the published objects at once, not at
// the next accept: the same notification pass may still ask the building
// blocks for a peak or a level.
void MMM_SetTraceDob(DOB_HANDLE hObject) {
  sModel.hTraceDob = hObject;
  if (hObject == nullptr) IMM_SetTraceDob(nullptr);
  MMM_NotifyChange(MMM_ITEM_TRACE_DOB);
}

void MMM_SetMarkerDob(DOB_HANDLE hObject) {
  sModel.hMarkerDob = hObject;
  if (hObject == nullptr) IMM_SetMarkerDob(nullptr);
  MMM_NotifyChange(MMM_ITEM_MARKER_DOB);
}

void MMM_SetPowerDob(DOB_HANDLE hObject) {
  sModel.hPowerDob = hObject;
  if (hObject == nullptr) IMM_SetPowerDob(nullptr);
  MMM_NotifyChange(MMM_ITEM_POWER_DOB);
}

void MMM_SetPowerSensorDob(DOB_HANDLE hObject) {
  sModel.hPowerSensorDob = hObject;
  if (hObject == nullptr) IMM_SetPowerSensorDob(nullptr);
  MMM_NotifyChange(MMM_ITEM_POWER_SENSOR_DOB);
}

DOB_HANDLE MMM_GetTraceDob() { return sModel.hTraceDob; }
DOB_HANDLE MMM_GetMarkerDob() { return sModel.hMarkerDob; }
DOB_HANDLE MMM_GetPowerDob() { return sModel.hPowerDob; }
DOB_HANDLE MMM_GetPowerSensorDob() { return sModel.hPowerSensorDob; }
std::uint8_t MMM_GetSweep() { return sModel.hSweep; }

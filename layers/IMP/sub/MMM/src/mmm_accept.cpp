// mmm_accept.cpp - accepting the model: the pending class decides whether
// the blocks only publish, the sweep is held and updated, or stopped,
// rebuilt and restarted.
#include <cstdint>
#include <limits>

#include "ibb_params.h"
#include "idh.h"
#include "imm.h"
#include "lib_time.h"
#include "mbb.h"
#include "mmm_local.h"
#include "mmm_sac.h"

namespace {

constexpr LIB_LEVEL kNoLevel = std::numeric_limits<LIB_LEVEL>::max();

// Runs a slot of every created block, types 0 to 9 in order. The build
// slot runs for the input block too: its handler sets the sweep input from
// the input selector, and the conditioner's and the power sensor's build
// handlers, which come after it, select their own input anyway.
void mmm_RunSlot(MBB_SLOT slot) {
  for (std::uint32_t t = 0; t < BB_MAX_TYPE; ++t) MBB_RunHandler(static_cast<BB_TYPE>(t), slot);
}

void mmm_StampAndDispatch(DOB_HANDLE hObject) {
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hObject, &now);
  IDH_ProducerUnlockDataObject(hObject);
  IDH_DispatchDataObject(hObject);
}

void mmm_BeginProduction(DOB_HANDLE hObject) {
  IDH_WaitDataObject(hObject);
  IDH_ProducerLockDataObject(hObject);
}

// Class 1: result handling gets the objects and the flag, then every block
// publishes.
void mmm_Publish() {
  IMM_SetTraceDob(MMM_GetTraceDob());
  IMM_SetMarkerDob(MMM_GetMarkerDob());
  IMM_SetPowerDob(MMM_GetPowerDob());
  IMM_SetPowerSensorDob(MMM_GetPowerSensorDob());
  IMM_SetUncalibrated(mmm_GetUncalibrated());
  mmm_RunSlot(MBB_SLOT_PUBLISH);
}

// Class 2: the settings the hardware takes while the sweep is held.
void mmm_AcceptHold() {
  MMM_Sac().HoldSweep();
  mmm_RunSlot(MBB_SLOT_HOLD);
  mmm_Publish();
  MMM_Sac().CheckSweep(MMM_GetSweep());
  MMM_Sac().ContinueSweep();
}

// What the trace's points stand for: the frequencies swept and the x axis
// they are drawn on (frequency, time in zero span, distance).
struct mmm_TraceAxis {
  std::uint32_t startFreq;
  std::uint32_t stopFreq;
  double xStart;
  double xStop;
  bool operator==(const mmm_TraceAxis&) const = default;
};

mmm_TraceAxis mmm_CurrentTraceAxis() {
  return {IBB_GetStartFreq(), IBB_GetStopFreq(), IBB_GetXAxisStart(), IBB_GetXAxisStop()};
}

// Trace values and marker levels cleared, and no point of the new sweep
// in yet: the restart begins a new measurement. No point of an earlier
// sweep is left for the status symbol to warn of; only an uncalibrated
// setting keeps it.
void mmm_ResetObjects() {
  IMM_SetRestart(1);
  IMM_SetResetPending(1);
  if (const DOB_HANDLE hTrace = MMM_GetTraceDob(); hTrace != NULL) {
    mmm_BeginProduction(hTrace);
    DOB_TrcClearValues(hTrace);
    DOB_TrcSetSweepPosition(hTrace, 0);
    DOB_SetStatusFlag(hTrace, mmm_GetUncalibrated() != 0 ? 1 : 0);
    mmm_StampAndDispatch(hTrace);
  }
  if (const DOB_HANDLE hMarker = MMM_GetMarkerDob(); hMarker != NULL) {
    mmm_BeginProduction(hMarker);
    DOB_MrkSetMarker2NoiseLevel(hMarker, kNoLevel);
    DOB_MrkSetMarker2Level(hMarker, kNoLevel);
    DOB_MrkSetMarker1NoiseLevel(hMarker, kNoLevel);
    DOB_MrkSetMarker1Level(hMarker, kNoLevel);
    DOB_MrkSetCountFrequency(hMarker, DOB_MRK_NO_COUNT);
    mmm_StampAndDispatch(hMarker);
  }
}

// Classes 3 to 5: stop, (rebuild,) program the sweep anew and restart.
// Trace and markers are reset when the class asks for it, when an earlier
// reset has not yet seen a complete sweep, and when the sweep now covers
// other frequencies or the trace another axis: then the points in hand
// belong to other x values, and a marker would read the old level of
// another frequency at its position until the new sweep passes it.
void mmm_AcceptRestart(MMM_CHANGE_CLASS changeClass) {
  const mmm_TraceAxis axisBefore = mmm_CurrentTraceAxis();
  MMM_StopSweep();
  if (changeClass == MMM_CLASS_REBUILD) {
    MMM_Sac().ClearSweepList();
    MMM_Sac().DestroySweep(MMM_GetSweep());
    mmm_CreateSweep();
    MMM_Sac().SetAudioOutputEnable(0);
  }
  mmm_RunSlot(MBB_SLOT_BUILD);
  mmm_RunSlot(MBB_SLOT_HOLD);
  mmm_Publish();
  const bool newAxis = mmm_CurrentTraceAxis() != axisBefore;
  if (changeClass >= MMM_CLASS_RESET || IMM_IsResetPending() || newAxis) {
    mmm_ResetObjects();
  } else if (const DOB_HANDLE hTrace = MMM_GetTraceDob(); hTrace != NULL) {
    // The points stay on show until the new sweep overwrites them, but
    // none of them is of the new sweep yet: a position left at the end
    // would pass the stopped sweep off as a complete one of the new
    // settings.
    mmm_BeginProduction(hTrace);
    DOB_SetStatusFlag(hTrace, 1);
    DOB_TrcSetSweepPosition(hTrace, 0);
    mmm_StampAndDispatch(hTrace);
  }
  if (MBB_straGetAcqMode() != MBB_ACQ_SINGLE_CONTINUE) IMM_SetRestart(1);
  MMM_Sac().CheckSweep(MMM_GetSweep());
  MMM_StartSweep();
}

}  // namespace

// A restart in single-sweep mode also resets trace and markers.
MMM_CHANGE_CLASS mmm_AcceptClass() {
  const MMM_CHANGE_CLASS pending = mmm_GetPendingClass();
  if (pending == MMM_CLASS_RESTART && MBB_straGetAcqMode() == MBB_ACQ_SINGLE) {
    return MMM_CLASS_RESET;
  }
  return pending;
}

void MMM_Accept() {
  const MMM_CHANGE_CLASS changeClass = mmm_AcceptClass();
  switch (changeClass) {
    case MMM_CLASS_NONE:
      break;
    case MMM_CLASS_PUBLISH:
      mmm_Publish();
      break;
    case MMM_CLASS_HOLD:
      mmm_AcceptHold();
      break;
    case MMM_CLASS_RESTART:
    case MMM_CLASS_RESET:
    case MMM_CLASS_REBUILD:
      mmm_AcceptRestart(changeClass);
      break;
  }
  mmm_SetPendingClass(MMM_CLASS_NONE);
}

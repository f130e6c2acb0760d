// firmware_core.cpp - starting, feeding, reading and stopping the firmware
// for the host programs.
#include "firmware_core.h"

#include <algorithm>

#include "apl.h"
#include "cti.h"
#include "drv_main.h"
#include "drv_power.h"
#include "drv_sim.h"
#include "idb.h"
#include "imc.h"
#include "ios_uart.h"
#include "isc.h"
#include "lib_time.h"
#include "ism.h"
#include "itt.h"
#include "krn.h"
#include "sim_lcd.h"
#include "sim_rpc.h"
#include "sim_window.h"
#include "sin_calflash.h"

namespace fwhost {
namespace {

// How long a call waits for "ISM_Sema": well inside the remote call's own
// bound, so that a holder that has halted (or a switched-off instrument,
// whose power-down keeps it) never blocks "RPCTASK" for good.
constexpr std::uint32_t kSemaphoreWaitTicks = 5 * KRN_TICKS_PER_SECOND;

// Runs `work` while no application task is in the middle of its work, and
// returns without running it when the wait ends first. In test-tool mode
// the layers may not have started: then there is nothing to hold.
// Returns whether it ran.
template <typename Work>
bool RunHoldingApplication(Work work) {
  const ISM_OBTAIN_STATUS status = ISM_ObtainSemaphoreWithin(kSemaphoreWaitTicks);
  if (status == ISM_TIMED_OUT) return false;
  work();
  if (status == ISM_OBTAINED) ISM_ReleaseSemaphore();
  return true;
}

// What the exit's call found; written by "RPCTASK", read by the outside
// thread after the call returned.
enum class SaveOutcome : std::uint8_t { kNone, kSaved, kSwitchedOff, kSwitchOffUnfinished, kBusy };
SaveOutcome sSaveOutcome = SaveOutcome::kNone;
// Why the files the call found written, or wrote, are not all on the disk;
// empty when they are. Written and read as sSaveOutcome.
std::string sSaveFailure;

// Why the stored files do not all hold the session, a line each: the
// instrument control's files, and the calibration flash when it is kept
// since the start or its latest save failed.
std::string StoreFailures() {
  std::string failure = IMC_GetSaveFailure();
  const std::string& flash = SIN_GetCalFlashFailure();
  if (!flash.empty()) failure += (failure.empty() ? "" : "\n") + flash;
  return failure;
}

// The state task has switched the instrument off for good and its power-down
// has run to the end (its files written): the board's off or standby
// command is out. The state reads OFF from the switch-off's start, while it
// may still stop the sweep before it writes the files: only this rule says
// the files are done. The caller holds the processor.
bool OffForGood() {
  constexpr std::uint16_t kPoweredDown = DRV_OUT_POWER_OFF | DRV_OUT_STANDBY;
  return APL_GetState() == APL_STATE_OFF &&
         (DRV_PowerRegisters().outputCommand & kPoweredDown) != 0;
}

constexpr const char* kAntennaName = "antenna";

// The cable that the open-ended cable's scenario simulates: a coax with a
// velocity of 2 x 10^8 m/s and no loss. Its two reflections lie where its
// info text puts them (the joint at 8.6 m, the open end at 18.2 m) within
// the distance resolution; measured with the ideal cable's 3 x 10^8 m/s
// they read half as far again.
constexpr DTF_CABLE_SPEC kAntennaCable = [] {
  DTF_CABLE_SPEC spec{};
  spec.velocity = 2e8;
  spec.nrOfLossPoints = 2;
  spec.loss[0] = {0.0, 0.0};
  spec.loss[1] = {3000.0, 0.0};  // MHz
  return spec;
}();

// Run in "RPCTASK": the outside thread calls no firmware code that needs
// the kernel. The model named is the one measured with: the table gets the
// simulated cable when it holds no model of that name (a model the user
// loaded under it is kept; a full table leaves the name alone, and the
// ideal cable stands in as for any name it does not hold).
void SetAntenna() {
  RunHoldingApplication([] {
    if (IMC_FindCable(kAntennaName) == IMC_INVALID_CABLE_HANDLE) {
      LIB_TIME now{};
      LIB_GetSystemTime(&now);
      (void)IMC_CreateCable(kAntennaName, "simulated antenna cable", now, &kAntennaCable);
    }
    IMC_msSetCableModel(kAntennaName);
  });
}

// Run in "RPCTASK" at the end: every other firmware task is suspended at
// its next kernel call, so none changes the instrument control's data while
// its files are written. Only the files are written: ending the running
// measurement would wait for the suspended sweep task, and the kernel
// stops right after anyway.
void SuspendOthersAndSave() {
  // Switching off for good: its power-down writes the files, and its task
  // keeps "ISM_Sema" meanwhile. An exit that comes before the power-down's
  // end lets it finish (kernel sleeps, bounded), so the files are whole
  // when the exit reports them saved.
  if (APL_GetState() == APL_STATE_OFF) {
    for (std::uint32_t waited = 0; !OffForGood() && waited < kSemaphoreWaitTicks; ++waited) {
      KRN_Sleep(1);
    }
    sSaveOutcome = OffForGood() ? SaveOutcome::kSwitchedOff : SaveOutcome::kSwitchOffUnfinished;
    sSaveFailure = StoreFailures();
    return;
  }
  const bool ran = RunHoldingApplication([] {
    std::array<KRN_TASK*, 256> tasks{};
    const UNSIGNED count = KRN_TaskPointers(tasks.data(), static_cast<UNSIGNED>(tasks.size()));
    KRN_TASK* pSelf = KRN_CurrentTask();
    for (UNSIGNED i = 0; i < count; ++i) {
      if (tasks[i] != pSelf) KRN_SuspendTask(tasks[i]);
    }
    IMC_SaveCableFile();
    IMC_SaveDatasetFile();
    sSaveFailure = StoreFailures();
  });
  sSaveOutcome = ran ? SaveOutcome::kSaved : SaveOutcome::kBusy;
}

}  // namespace

void PrepareFirmware() {
  SIM_SetLcdColorDepth(0);
  ISC_SetSimulatorMode();
  ITT_Init();
  DRV_Init();
}

void SeedSimulation(std::uint32_t seed) {
  KRN_OutsideSection hold;
  DRV_SimSeedRandom(seed);
}

bool PressOnOff() { return SIM_RemoteCall(CTI_RaiseOnOffInterrupt); }

bool SwitchedOffForGood() {
  KRN_OutsideSection hold;
  return OffForGood();
}

bool SetCableModelAntenna() { return SIM_RemoteCall(SetAntenna); }

bool ComposeFrame(Frame& frame, Clut& clut) {
  KRN_OutsideSection hold;
  const std::uint16_t* pClut = SIM_GetLcdClut();
  std::copy(pClut, pClut + clut.size(), clut.begin());
  return SIM_UpdateLcdFrame(frame.data());
}

FrameTake TakeNewFrame(Frame& frame, Clut& clut) {
  KRN_OutsideSection hold;
  const std::uint16_t* pClut = SIM_GetLcdClut();
  std::copy(pClut, pClut + clut.size(), clut.begin());
  const std::uint32_t content = SIM_GetLcdContentCount();
  if (!SIM_TakeLcdFrame(frame.data())) return FrameTake::kNone;
  if (SIM_GetLcdContentCount() == content) return FrameTake::kSame;
  SIM_GetLcdImage();
  return FrameTake::kNew;
}

bool TakeFrame(Frame& frame, Clut& clut) {
  KRN_OutsideSection hold;
  const std::uint16_t* pClut = SIM_GetLcdClut();
  std::copy(pClut, pClut + clut.size(), clut.begin());
  return SIM_TakeLcdFrame(frame.data());
}

void ComposeTakenFrame() {
  KRN_OutsideSection hold;
  SIM_GetLcdImage();
}

ExitSave StopTasksAndSave() {
  ExitSave result;
  const char* pHalt = nullptr;
  {
    KRN_OutsideSection hold;
    if (OffForGood()) {
      // Nothing runs any more that could change the files the shutdown wrote.
      result.switchedOff = true;
      result.failure = StoreFailures();
      result.saved = result.failure.empty();
    }
    // A command that waits for its client ends now, as if the cable were
    // pulled, and gives "ISM_Sema" back for the save.
    IOS_DropOutsideLine();
    pHalt = IDB_GetHaltMessage();
  }
  if (result.switchedOff) {
    SIM_CloseWindowWaits();
    return result;
  }
  sSaveOutcome = SaveOutcome::kNone;
  sSaveFailure.clear();
  // Bounded: a halted firmware takes no call, and the program ends all the
  // same, without writing files that a task may have left half changed.
  if (pHalt == nullptr) result.callRan = SIM_RemoteCall(SuspendOthersAndSave);
  SIM_CloseWindowWaits();
  result.saved = result.callRan && sSaveFailure.empty() &&
                 (sSaveOutcome == SaveOutcome::kSaved || sSaveOutcome == SaveOutcome::kSwitchedOff);
  result.switchedOff = result.callRan && sSaveOutcome == SaveOutcome::kSwitchedOff;
  if (pHalt == nullptr && !result.saved) {
    // A halt that came while the exit waited for its call is why the call
    // did not run or found the application busy: the report says so.
    KRN_OutsideSection hold;
    pHalt = IDB_GetHaltMessage();
  }
  // A save that could not run names each file it did not write.
  const auto unsaved = [](const std::string& reason) {
    KRN_OutsideSection hold;
    return IMC_DescribeUnsaved(reason);
  };
  if (pHalt != nullptr) {
    result.failure = unsaved(std::string("the firmware has halted: ") + pHalt);
  } else if (!result.callRan) {
    result.failure = unsaved("the firmware took no exit call");
  } else if (sSaveOutcome == SaveOutcome::kSwitchOffUnfinished) {
    result.failure = unsaved("the switch-off did not come to its end");
  } else if (!sSaveFailure.empty()) {
    result.failure = sSaveFailure;
  } else if (!result.saved) {
    result.failure = unsaved("a task of the firmware kept it busy");
  }
  return result;
}

}  // namespace fwhost

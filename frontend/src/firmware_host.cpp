// firmware_host.cpp - starting, feeding, reading and stopping the firmware.
#include "firmware_host.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <ctime>

#include "cti.h"
#include "drv_main.h"
#include "imc.h"
#include "ism.h"
#include "isc.h"
#include "itt.h"
#include "krn.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sim_rpc.h"
#include "sim_window.h"

namespace fe {
namespace {

// How long a call waits for "ISM_Sema": well inside the remote call's own
// bound, so that a holder that has halted (or a switched-off instrument,
// whose power-down keeps it) never blocks "RPCTASK" for good.
constexpr std::uint32_t kSemaphoreWaitTicks = 5 * KRN_TICKS_PER_SECOND;

// Runs `work` while no application task is in the middle of its work, and
// returns false without running it when the wait ends first. In test-tool
// mode the layers may not have started: then there is nothing to hold.
template <typename Work>
bool RunHoldingApplication(Work work) {
  const ISM_OBTAIN_STATUS status = ISM_ObtainSemaphoreWithin(kSemaphoreWaitTicks);
  if (status == ISM_TIMED_OUT) return false;
  work();
  if (status == ISM_OBTAINED) ISM_ReleaseSemaphore();
  return true;
}

// Run in "RPCTASK": the window thread calls no firmware code that needs the
// kernel.
void SetAntenna() {
  RunHoldingApplication([] { IMC_msSetCableModel("antenna"); });
}

// Run in "RPCTASK" at the end: every other firmware task is suspended at
// its next kernel call, so none changes the instrument control's data while
// its files are written.
void StopTasksAndSave() {
  RunHoldingApplication([] {
    std::array<KRN_TASK*, 256> tasks{};
    const UNSIGNED count = KRN_TaskPointers(tasks.data(), static_cast<UNSIGNED>(tasks.size()));
    KRN_TASK* pSelf = KRN_CurrentTask();
    for (UNSIGNED i = 0; i < count; ++i) {
      if (tasks[i] != pSelf) KRN_SuspendTask(tasks[i]);
    }
    IMC_Stop();
  });
}

}  // namespace

FirmwareClock RealTimeClock() {
  return {
      [](int argc, char** argv) {
        KRN_SelectClock(KRN_CLOCK::REAL_TIME);
        KRN_StartKernel(argc, argv);
      },
      [](std::uint32_t milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(milliseconds), &loop, &QEventLoop::quit);
        loop.exec();
      },
      [] { KRN_Shutdown(); },
  };
}

FirmwareHost::FirmwareHost(FirmwareClock clock) : mClock(std::move(clock)) {}

FirmwareHost::~FirmwareHost() { Stop(); }

void FirmwareHost::Start(const std::string& modulePath) {
  if (mStarted) return;
  mStarted = true;
  SIM_SetLcdColorDepth(0);
  ISC_SetSimulatorMode();
  ITT_Init();
  DRV_Init();
  // The firmware sees one argument: the program's path.
  mModulePath = modulePath;
  mArgs = {mModulePath.data(), nullptr};
  SIM_SetWindowPump(mClock.pump);
  mClock.start(1, mArgs.data());
  KRN_OutsideSection hold;
  DRV_SimSeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
}

void FirmwareHost::PutKey(std::uint8_t keyCode) {
  if (!mStarted || mStopped) return;
  // A press and its release travel together: no release without its press.
  if (SIM_PutKeyPress(keyCode)) SIM_PutKeyRelease(keyCode);
}

void FirmwareHost::PressOnOff() {
  if (!mStarted || mStopped) return;
  mLastCallDone = SIM_RemoteCall(CTI_RaiseOnOffInterrupt);
}

std::int32_t FirmwareHost::ActiveSignal(DRV_SIM_SIGNAL* pSignal) {
  std::int32_t simType = DRV_SIM_INVALID;
  KRN_OutsideSection hold;
  DRV_SimGetSignal(&simType, pSignal);
  return simType;
}

void FirmwareHost::SetCableModelAntenna() {
  if (!mStarted || mStopped) return;
  mLastCallDone = SIM_RemoteCall(SetAntenna);
}

bool FirmwareHost::UpdateFrame(std::uint8_t* pImage, LcdClut& clut) {
  bool composed = false;
  {
    KRN_OutsideSection hold;
    const std::uint16_t* pClut = SIM_GetLcdClut();
    std::copy(pClut, pClut + clut.size(), clut.begin());
    composed = SIM_UpdateLcdFrame(mFrame.data());
  }
  if (composed) std::copy(mFrame.begin(), mFrame.end(), pImage);
  return composed;
}

int FirmwareHost::WriteCapture(const std::string& dosPath) {
  KRN_OutsideSection hold;
  return SIM_WriteLcdBitmap(dosPath.c_str());
}

void FirmwareHost::SetUserSignal(std::int32_t simType, const DRV_SIM_SIGNAL& signal,
                                 std::uint32_t automatic) {
  KRN_OutsideSection hold;
  DRV_SimSetUserSignal(simType, &signal, automatic);
}

bool FirmwareHost::IsNotificationTaskIdle() {
  KRN_OutsideSection hold;
  return ISM_IsTaskIdle() == 1;
}

void FirmwareHost::Stop() {
  if (!mStarted || mStopped) return;
  mStopped = true;
  // Bounded: a halted firmware takes no call, and the program ends all the
  // same, without writing files that a task may have left half changed.
  mLastCallDone = SIM_RemoteCall(StopTasksAndSave);
  SIM_CloseWindowWaits();
  mClock.shutdown();
  SIM_SetWindowPump(nullptr);
}

}  // namespace fe

// firmware_host.cpp - starting, feeding, reading and stopping the firmware.
#include "firmware_host.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <ctime>

#include "drv_cham.h"
#include "firmware_core.h"
#include "frame_policy.h"
#include "host_file_problems.h"
#include "ios_uart.h"
#include "ism.h"
#include "krn.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sim_window.h"

namespace fe {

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
  fwhost::PrepareFirmware();
  // The firmware sees one argument: the program's path.
  mModulePath = modulePath;
  mArgs = {mModulePath.data(), nullptr};
  SIM_SetWindowPump(mClock.pump);
  mClock.start(1, mArgs.data());
  IOS_StartHostPump();  // the remote line's pump, when a device is attached
  fwhost::SeedSimulation(static_cast<std::uint32_t>(std::time(nullptr)));
}

void FirmwareHost::PutKey(std::uint8_t keyCode) {
  if (!mStarted || mStopped) return;
  // A press and its release travel together: no release without its press.
  if (SIM_PutKeyPress(keyCode)) SIM_PutKeyRelease(keyCode);
}

void FirmwareHost::PressOnOff() {
  if (!mStarted || mStopped) return;
  mLastCallDone = fwhost::PressOnOff();
}

std::int32_t FirmwareHost::ActiveSignal(DRV_SIM_SIGNAL* pSignal) {
  std::int32_t simType = DRV_SIM_INVALID;
  KRN_OutsideSection hold;
  DRV_SimGetSignal(&simType, pSignal);
  return simType;
}

void FirmwareHost::SetCableModelAntenna() {
  if (!mStarted || mStopped) return;
  mLastCallDone = fwhost::SetCableModelAntenna();
}

void FirmwareHost::SetFrameRequestWake(std::function<void()> wake) {
  if (!mStarted) fwhost::SetFrameRequestWake(std::move(wake));
}

FrameUpdate FirmwareHost::UpdateFrame(std::uint8_t* pImage, LcdClut& clut) {
  if (mShutDown) return FrameUpdate::kNone;
  // A frame the image shows already is neither composed nor copied.
  const fwhost::FrameTake take = fwhost::TakeNewFrame(mFrame, clut);
  if (take == fwhost::FrameTake::kNone) return FrameUpdate::kNone;
  if (take == fwhost::FrameTake::kSame) {
    if (pImage == mpCopiedTo) return FrameUpdate::kSame;
    fwhost::ComposeTakenFrame();  // an image that never had it gets it now
  }
  std::copy(mFrame.begin(), mFrame.end(), pImage);
  mpCopiedTo = pImage;
  return FrameUpdate::kNew;
}

bool FirmwareHost::TimerHasWork() {
  if (!mStarted || mShutDown) return true;
  // Counts the firmware keeps for threads that do not hold its processor:
  // a look costs no hand-over.
  const std::uint32_t clut = DRV_ChamGetClutChangeCount();
  const std::uint32_t signal = DRV_SimGetSignalChangeCount();
  const bool work =
      !mTimerLooked || SIM_IsLcdFrameRequested() || clut != mSeenClutChanges || signal != mSeenSignalChanges;
  mTimerLooked = true;
  mSeenClutChanges = clut;
  mSeenSignalChanges = signal;
  return work;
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

std::vector<std::string> FirmwareHost::TakeFileProblems() { return HOST_TakeFileProblems(); }

void FirmwareHost::Stop() {
  if (!mStarted || mStopped) return;
  mStopped = true;
  const fwhost::ExitSave save = fwhost::StopTasksAndSave();
  mLastCallDone = save.callRan;
  mExitFailure = save.failure;
  IOS_StopHostPump();
  mClock.shutdown();
  mShutDown = true;
  fwhost::SetFrameRequestWake(nullptr);
  SIM_SetWindowPump(nullptr);
}

}  // namespace fe

// firmware_host.h - the program's FirmwarePort: starts the real firmware and
// reaches it through the simulated hardware's shared memory and "RPCTASK".
//
// Every read or write of that memory happens while the window thread holds
// the kernel's processor (KRN_OutsideSection), so no firmware thread runs at
// the same moment; the waits (a full key ring, a remote call) leave it and
// process window events meanwhile (sim_window.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "firmware_core.h"
#include "firmware_port.h"

namespace fe {

// How the kernel runs: the desktop program's real-time clock, or a test's
// virtual clock.
struct FirmwareClock {
  // Starts the kernel with the firmware's start hook and this argument list.
  std::function<void(int argc, char** argv)> start;
  // One wait step of the window thread: process window events, let about
  // this many milliseconds pass.
  std::function<void(std::uint32_t milliseconds)> pump;
  // Stops every kernel thread.
  std::function<void()> shutdown;
};

// The real-time clock: the kernel's 20 ms host timer, window events
// processed by a nested event loop while the window waits.
FirmwareClock RealTimeClock();

class FirmwareHost : public FirmwarePort {
 public:
  explicit FirmwareHost(FirmwareClock clock = RealTimeClock());
  ~FirmwareHost() override;
  FirmwareHost(const FirmwareHost&) = delete;
  FirmwareHost& operator=(const FirmwareHost&) = delete;

  void Start(const std::string& modulePath) override;
  void PutKey(std::uint8_t keyCode) override;
  void PressOnOff() override;
  std::int32_t ActiveSignal(DRV_SIM_SIGNAL* pSignal) override;
  void SetCableModelAntenna() override;
  void SetFrameRequestWake(std::function<void()> wake) override;
  FrameUpdate UpdateFrame(std::uint8_t* pImage, LcdClut& clut) override;
  bool TimerHasWork() override;
  int WriteCapture(const std::string& dosPath) override;
  void SetUserSignal(std::int32_t simType, const DRV_SIM_SIGNAL& signal,
                     std::uint32_t automatic) override;
  bool IsNotificationTaskIdle() override;
  void Stop() override;
  std::string ExitFailure() const override { return mExitFailure; }
  std::vector<std::string> TakeFileProblems() override;

  // Whether the last remote call finished (tests).
  bool LastRemoteCallDone() const { return mLastCallDone; }

 private:
  FirmwareClock mClock;
  bool mStarted = false;
  bool mStopped = false;
  bool mShutDown = false;  // the kernel has stopped: no frame to take
  bool mLastCallDone = false;
  std::string mExitFailure;
  std::string mModulePath;
  std::array<char*, 2> mArgs{};
  // The simulated LCD keeps the address of the image it composed last (the
  // display driver reads the screen back from it), so the image lives here,
  // as long as the kernel.
  fwhost::Frame mFrame{};
  // The window's image that holds the content of the last frame taken: a
  // frame of the same content is not copied again.
  const std::uint8_t* mpCopiedTo = nullptr;
  // The change counts of the colour table and the scenario the timer saw
  // last (TimerHasWork).
  bool mTimerLooked = false;
  std::uint32_t mSeenClutChanges = 0;
  std::uint32_t mSeenSignalChanges = 0;
};

}  // namespace fe

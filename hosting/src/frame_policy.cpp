// frame_policy.cpp - the frame request's wake-up and the frame rate bound.
#include "frame_policy.h"

#include "sim_lcd.h"

namespace fwhost {
namespace {

// Set while no firmware thread runs, read by the requesting threads.
std::function<void()> sWake;

void CallWake() {
  if (sWake) sWake();
}

}  // namespace

void SetFrameRequestWake(std::function<void()> wake) {
  sWake = std::move(wake);
  SIM_SetLcdFrameRequestHook(sWake ? CallWake : nullptr);
}

std::chrono::milliseconds FramePacer::Remaining(Clock::time_point now) const {
  if (!mAny) return std::chrono::milliseconds{0};
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - mLast);
  return since >= kFrameMinInterval ? std::chrono::milliseconds{0} : kFrameMinInterval - since;
}

void FrameRequestSignal::Notify() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mRaised = true;
  }
  mCondition.notify_one();
}

bool FrameRequestSignal::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mMutex);
  const bool raised = mCondition.wait_for(lock, timeout, [this] { return mRaised; });
  mRaised = false;
  return raised;
}

}  // namespace fwhost

// frame_policy.h - when the host programs take the LCD frames the firmware
// asks for.
//
// Every update pass of the firmware's window manager requests a frame and
// waits until the frame count moves on, and the tasks behind that pass (the
// sweep's viewers, the key task, the remote command loop) wait with it. So
// the outside thread takes a requested frame at once: the request's hook
// wakes it, and it composes within a few milliseconds. At most one frame is
// taken per kFrameMinInterval, so that a burst of update passes cannot use
// the processor; a request that comes sooner is served when that time is
// up. The kFrameRefresh timer stays for what nobody asked for (the colour
// table, the information pane). On the virtual clock the frame is taken at
// the next tick instead (a 20 ms outside callback).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace fwhost {

inline constexpr std::chrono::milliseconds kFrameRefresh{200};
inline constexpr std::chrono::milliseconds kFrameMinInterval{20};

// Installs what a frame request calls, in the requesting firmware thread:
// it may post an event or notify a condition, nothing that waits or calls
// the kernel. Set it before the kernel starts, clear it (an empty function)
// after the kernel has stopped.
void SetFrameRequestWake(std::function<void()> wake);

// The rate bound: how long the next frame has to wait.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Zero when a frame may be taken now.
  std::chrono::milliseconds Remaining(Clock::time_point now) const;
  void Taken(Clock::time_point now) { mLast = now; mAny = true; }

 private:
  Clock::time_point mLast{};
  bool mAny = false;
};

// A wake-up for a thread that waits for frame requests (the headless
// program's main thread).
class FrameRequestSignal {
 public:
  void Notify();
  // Waits until Notify has been called since the last return, or until
  // `timeout` passed; true when it was called.
  bool WaitFor(std::chrono::milliseconds timeout);

 private:
  std::mutex mMutex;
  std::condition_variable mCondition;
  bool mRaised = false;
};

}  // namespace fwhost

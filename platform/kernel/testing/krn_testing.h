// krn_testing.h - running firmware on the kernel's virtual clock.
//
// A test plays the window thread of the desktop program: it boots code on
// the virtual clock, lets the firmware run for an amount of virtual time,
// until every thread is idle or until a condition holds, and shuts the
// kernel down with every thread joined. Virtual time stands still while any
// kernel thread is ready and jumps to the next deadline (sleep, time-out,
// timer, tick) once all are blocked, so a 10 s time-out takes milliseconds
// of host time and two runs of one test produce the same order of events.
//
// Between the calls below the firmware is parked: the test thread holds the
// processor and may read or write firmware memory directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "krn.h"

namespace krn_testing {

class VirtualKernel {
 public:
  // Starts the kernel on the virtual clock with `hook` as the start hook
  // (run at once in the calling thread). The argument list is the one the
  // firmware sees through KRN_GetArguments.
  explicit VirtualKernel(KRN_INIT_HOOK hook, std::vector<std::string> args = {"kvx3sim"});
  // Shuts the kernel down and joins every thread.
  ~VirtualKernel();
  VirtualKernel(const VirtualKernel&) = delete;
  VirtualKernel& operator=(const VirtualKernel&) = delete;

  // Lets the firmware run until `ms` milliseconds of virtual time have
  // passed (whether or not it is idle before).
  void RunFor(std::uint32_t ms);
  // Lets the firmware run until every kernel thread is blocked; time moves
  // on to deadlines only while `maxMs` is not reached. Returns true when the
  // firmware went idle with no deadline left (no sleep, time-out or timer
  // that a tick could end; outside callbacks do not count), time standing at
  // that moment; false when the limit came first (time is then at the limit).
  bool RunUntilIdle(std::uint32_t maxMs = 60000);
  // Lets the firmware run until `condition` (checked, with the firmware
  // parked, after every scheduling step that moves time or ends a burst of
  // work) holds, or `maxMs` of virtual time have passed. Returns whether it
  // holds.
  bool RunUntil(const std::function<bool()>& condition, std::uint32_t maxMs);

  // Registers a callback that runs every `periodMs` of virtual time, first
  // at now + periodMs, while every firmware thread is parked (the desktop
  // program's 200 ms window timer in later tests). The runs above go on on
  // the kernel's processor thread, on the caller's behalf, and so do these
  // callbacks and a run's condition: they may use firmware memory and host
  // calls, but nothing tied to the calling thread.
  void AddOutsideCallback(std::uint32_t periodMs, std::function<void()> callback);
  // The same for code tied to the calling thread (a window's widgets and
  // timers): the run hands each call back to that thread, at the cost of two
  // host wake-ups. Such a callback cannot start a run of its own.
  void AddOutsideCallbackOnThisThread(std::uint32_t periodMs, std::function<void()> callback);

  // Runs `work` on the kernel's processor thread on the caller's behalf,
  // where the runs above go on, and returns once it is over. The runs that
  // `work` makes then start there at once: a driver that makes many short
  // runs (a program's main loop) saves the two host wake-ups each of them
  // costs otherwise. `work` may use what a run's condition may use; the
  // callbacks tied to the calling thread are still handed back to it.
  // Where no run could start (inside a run or one of its callbacks), `work`
  // runs at once on the calling thread.
  void RunOnProcessor(const std::function<void()>& work);

  // Virtual milliseconds since the kernel started (the start hook's return).
  std::uint64_t NowMs() const;
};

// Called from a kernel thread (task or HISR) of a virtual-clock kernel: the
// next tick comes now, as the real tick interrupts a task that keeps the
// processor busy. Virtual time moves on to that tick, and the tick is
// processed at once (this call is a scheduling point). For tests of time
// slices and of work that does not block; firmware never calls it.
void RaiseTick();

// The context the calling code runs in, as the kernel sees it: the stack of
// the task, HISR or timer context that runs it (the borrower's when a HISR
// or the timer context runs on another thread's stack), the processor's own
// while the virtual clock's driver runs there, or the calling host thread
// for any other outside code. For tests that ask where code runs.
const void* RunningContext();

}  // namespace krn_testing

// sim_window.cpp - the window thread's pump and its closing flag.
//
// Both belong to the window thread; the closing flag is atomic so that
// another host thread (a signal handler's thread, say) may close as well.
#include "sim_window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "sim_window_local.h"

namespace {

SIM_WINDOW_PUMP sPump;
SIM_WINDOW_PUMP_UNTIL sPumpUntil;
std::atomic<bool> sClosing{false};

}  // namespace

void SIM_SetWindowPump(SIM_WINDOW_PUMP pump) { sPump = std::move(pump); }

void SIM_SetWindowPumpUntil(SIM_WINDOW_PUMP_UNTIL pump) { sPumpUntil = std::move(pump); }

void SIM_CloseWindowWaits() { sClosing = true; }

void sim_WindowWait(std::uint32_t milliseconds) {
  if (sPump) {
    sPump(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

std::uint32_t sim_WindowWaitUntil(std::uint32_t milliseconds, std::uint32_t stepMs,
                                  const std::function<bool()>& done) {
  // A pump that returns at once still counts a step, so the caller's
  // bounded wait ends.
  if (sPumpUntil) return std::max(sPumpUntil(milliseconds, done), stepMs);
  std::uint32_t passed = 0;
  do {
    sim_WindowWait(stepMs);
    passed += stepMs;
  } while ((passed < milliseconds) && !done());
  return passed;
}

bool sim_IsWindowClosing() { return sClosing.load(); }

void sim_OpenWindowWaits() { sClosing = false; }

// sim_window.cpp - the window thread's pump and its closing flag.
//
// Both belong to the window thread; the closing flag is atomic so that
// another host thread (a signal handler's thread, say) may close as well.
#include "sim_window.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "sim_window_local.h"

namespace {

SIM_WINDOW_PUMP sPump;
std::atomic<bool> sClosing{false};

}  // namespace

void SIM_SetWindowPump(SIM_WINDOW_PUMP pump) { sPump = std::move(pump); }

void SIM_CloseWindowWaits() { sClosing = true; }

void sim_WindowWait(std::uint32_t milliseconds) {
  if (sPump) {
    sPump(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

bool sim_IsWindowClosing() { return sClosing.load(); }

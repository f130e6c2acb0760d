// exit_hold.h - Exit while an application task holds "ISM_Sema": the
// window program on the kernel's virtual clock, with a task that takes the
// semaphore when asked, keeps it for a while and then is busy every tick.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "idb.h"
#include "ism.h"
#include "itm.h"
#include "krn_testing.h"
#include "sys.h"

namespace fe_test {

struct ExitHoldResult {
  bool callDone;              // the remote call of Exit finished
  bool released;              // the holder had let go when Exit returned
  std::uint64_t exitMs;       // how long Exit took
  bool tasksStoppedAtShutdown;  // the holder ran no more after Exit
  std::string exitFailure;      // what Exit reported: empty when the files were written
};

inline std::atomic<bool> gHoldAsked{false};
inline std::atomic<bool> gReleasing{false};
inline std::atomic<std::uint32_t> gRounds{0};
inline UNSIGNED gHoldTicks = 0;

inline void HolderTask(std::uint32_t, std::uint32_t) {
  while (!gHoldAsked.load()) KRN_Sleep(1);
  ISM_ObtainSemaphore();
  for (UNSIGNED tick = 0; tick < gHoldTicks; ++tick) {
    ++gRounds;
    KRN_Sleep(1);
  }
  gReleasing = true;
  ISM_ReleaseSemaphore();
  for (;;) {
    ++gRounds;
    KRN_Sleep(1);
  }
}

inline void HolderHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  ITM_CreateNormalTask(1024, 8, HolderTask, "HOLDER", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

// Starts the window program, lets the holder take "ISM_Sema" for
// `holdTicks` and presses Exit.
inline ExitHoldResult ExitWhileHolding(UNSIGNED holdTicks) {
  gHoldTicks = holdTicks;
  std::unique_ptr<krn_testing::VirtualKernel> kernel;
  std::uint64_t waitedMs = 0;
  ExitHoldResult result{};
  fe::CFrontPanelLargeDlg* pWindow = nullptr;
  bool running = false;
  fe::FirmwareClock clock{
      [&](int argc, char** argv) {
        kernel = std::make_unique<krn_testing::VirtualKernel>(
            HolderHook, std::vector<std::string>(argv, argv + argc));
        // The window's 200 ms timer: the update passes of the notification
        // task wait for its frames.
        kernel->AddOutsideCallbackOnThisThread(200, [&] {
          if (pWindow != nullptr) pWindow->Tick();
        });
        // A requested frame is taken at the next tick, as the window takes it
        // within milliseconds on the real clock.
        kernel->AddOutsideCallbackOnThisThread(20, [&] {
          if (pWindow != nullptr) pWindow->TakeFrame();
        });
      },
      [&](std::uint32_t milliseconds) {
        if (running) return;  // a wait inside a refresh: the firmware runs already
        running = true;
        kernel->RunFor(milliseconds);
        running = false;
        waitedMs += milliseconds;
      },
      [&] {
        const std::uint32_t rounds = gRounds.load();
        kernel->RunFor(500);
        result.tasksStoppedAtShutdown = gRounds.load() == rounds;
        kernel.reset();
      },
  };
  fe::FirmwareHost firmware(clock);
  fe::CFrontPanelLargeDlg window(firmware, "kvx3sim");
  pWindow = &window;
  window.show();
  kernel->RunFor(2000);
  gHoldAsked = true;
  kernel->RunFor(100);
  const std::uint64_t exitStart = waitedMs;
  window.OnExit();
  result.callDone = firmware.LastRemoteCallDone();
  result.exitFailure = firmware.ExitFailure();
  result.released = gReleasing.load();
  result.exitMs = waitedMs - exitStart;
  return result;
}

}  // namespace fe_test

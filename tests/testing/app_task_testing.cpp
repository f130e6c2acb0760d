// app_task_testing.cpp - the application test task of app_task_testing.h.
#include "app_task_testing.h"

#include <atomic>
#include <utility>

#include "cti.h"
#include "ism.h"
#include "itm.h"

namespace kvx_testing {
namespace {

std::atomic<int> gPressesAsked{0};
// Written by the test thread while the firmware is parked, read by the
// task: one of them runs at a time.
std::function<void()> gCall;
std::atomic<bool> gCallDone{false};

void AppTestTask(std::uint32_t, std::uint32_t) {
  for (;;) {
    KRN_Sleep(1);
    if (gPressesAsked.load() > 0) {
      --gPressesAsked;
      CTI_RaiseOnOffInterrupt();
    }
    if (gCall) {
      const std::function<void()> call = std::move(gCall);
      gCall = nullptr;
      ISM_ObtainSemaphore();
      call();
      ISM_ReleaseSemaphore();
      gCallDone = true;
    }
  }
}

}  // namespace

void CreateAppTestTask(const char* pName) {
  gPressesAsked = 0;
  gCall = nullptr;
  gCallDone = false;
  ITM_CreateNormalTask(4096, 3, AppTestTask, pName, 0, nullptr, nullptr, 0, KRN_ENABLE_PREEMPT);
}

void AskOnOffPress() { ++gPressesAsked; }

bool RunAppCall(krn_testing::VirtualKernel& kernel, const std::function<void()>& call,
                std::uint32_t maxMs) {
  gCallDone = false;
  gCall = call;
  return kernel.RunUntil([] { return gCallDone.load(); }, maxMs);
}

}  // namespace kvx_testing

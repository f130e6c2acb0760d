// app_boot.cpp - the boot of app_boot.h.
#include "app_boot.h"

#include "app_task_testing.h"
#include "apl.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "host_text.h"
#include "idb.h"
#include "isc.h"
#include "ism.h"
#include "itm.h"
#include "itt.h"
#include "sys.h"

namespace app_test {
namespace {

// The kernel takes its start hook as a plain function, so Boot leaves the test's callback here
// before it makes the kernel.
std::function<void()> gAfterStart;

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  // A failed assertion then ends the process with exit code 1, which death tests can match.
  IDB_SetExitOnAssertion(1);
  if (gAfterStart) gAfterStart();
  kvx_testing::CreateAppTestTask("TESTCALL");
}

void CollectText(const char* pText) { AppBoot::HostText() += std::string(pText) + "\n"; }

}  // namespace

std::string& AppBoot::HostText() {
  static std::string text;
  return text;
}

void AppBoot::SetUp() {
  HostText().clear();
  HostSetTextSink(CollectText);
}

void AppBoot::TearDown() {
  // The kernel stops first, so text its threads still write on the way down reaches the sink.
  Stop();
  HostSetTextSink(nullptr);
}

void AppBoot::Boot(bool simulator, std::function<void()> afterStart) {
  // A test may boot several times; the firmware's state is global, so the earlier kernel must be
  // gone first.
  Stop();
  if (simulator) ISC_SetSimulatorMode();
  // This also drops the callback of an earlier boot when none is given.
  gAfterStart = std::move(afterStart);
  DRV_Init();
  ITT_Init();
  mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
  // A requested frame is taken at the next tick.
  mKernel->AddOutsideCallback(20, [this] { SIM_TakeLcdFrame(mFrame.data()); });
  mKernel->RunFor(2000);
}

void AppBoot::Stop() {
  if (!mKernel) return;
  mKernel.reset();
  DRV_ChamClose();
}

// Once the firmware is off its layers have shut down: what the switch-off
// notified is never dispatched.
void AppBoot::Settle() {
  // Both conditions count, as an idle task may still have notifications pending. A timeout fails
  // the test but returns only from here, not from the caller.
  ASSERT_TRUE(mKernel->RunUntil(
      [] {
        return APL_GetState() == APL_STATE_OFF ||
               (ISM_IsTaskIdle() == 1 && ISM_IsPendingSetEmpty());
      },
      5000));
}

void AppBoot::Call(const std::function<void()>& call) {
  ASSERT_TRUE(kvx_testing::RunAppCall(*mKernel, call));
  Settle();
}

bool AppBoot::PressOnOff(std::uint32_t state) {
  kvx_testing::AskOnOffPress();
  return mKernel->RunUntil([state] { return APL_GetState() == state; }, 5000);
}

}  // namespace app_test

// exit_waits_test.cpp - Exit waits while an application task holds
// "ISM_Sema" and stops the tasks and writes the files only after the
// release. On the kernel's virtual clock, as the whole-program test.
#include <QTest>
#include <atomic>
#include <memory>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "idb.h"
#include "ism.h"
#include "itm.h"
#include "krn_testing.h"
#include "sys.h"
#include "test_root.h"

namespace {

constexpr UNSIGNED kHoldTicks = 100;  // 2 s

std::atomic<bool> gHoldAsked{false};
std::atomic<bool> gReleasing{false};
std::atomic<std::uint32_t> gRoundsAfterRelease{0};

// An application task in the middle of its work when Exit comes, then
// busy every tick until it is stopped.
void HolderTask(std::uint32_t, std::uint32_t) {
  while (!gHoldAsked.load()) KRN_Sleep(1);
  ISM_ObtainSemaphore();
  KRN_Sleep(kHoldTicks);
  gReleasing = true;
  ISM_ReleaseSemaphore();
  for (;;) {
    ++gRoundsAfterRelease;
    KRN_Sleep(1);
  }
}

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  ITM_CreateNormalTask(1024, 8, HolderTask, "HOLDER", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

}  // namespace

class ExitWaitsTest : public QObject {
  Q_OBJECT

 private slots:
  void exitWaitsForTheReleaseThenStopsTheTasks();

 private:
  fe_test::TestRoot mRoot{"exitwaits"};
};

void ExitWaitsTest::exitWaitsForTheReleaseThenStopsTheTasks() {
  std::unique_ptr<krn_testing::VirtualKernel> kernel;
  std::uint64_t waitedMs = 0;
  bool roundsStoppedAtShutdown = false;
  fe::FirmwareClock clock{
      [&](int argc, char** argv) {
        kernel = std::make_unique<krn_testing::VirtualKernel>(
            Hook, std::vector<std::string>(argv, argv + argc));
      },
      [&](std::uint32_t milliseconds) {
        kernel->RunFor(milliseconds);
        waitedMs += milliseconds;
      },
      [&] {
        // Exit has suspended every other task: the holder runs no more.
        const std::uint32_t rounds = gRoundsAfterRelease.load();
        kernel->RunFor(500);
        roundsStoppedAtShutdown = gRoundsAfterRelease.load() == rounds;
        kernel.reset();
      },
  };
  fe::FirmwareHost firmware(clock);
  fe::CFrontPanelLargeDlg window(firmware, "kvx3sim");
  window.show();
  kernel->RunFor(2000);
  gHoldAsked = true;
  kernel->RunFor(100);
  QVERIFY(!gReleasing.load());

  const std::uint64_t exitStart = waitedMs;
  window.OnExit();
  QVERIFY(firmware.LastRemoteCallDone());
  QVERIFY(gReleasing.load());
  // Exit ran only once the holder had let go.
  QVERIFY(waitedMs - exitStart >= (kHoldTicks - 10) * KRN_TICK_MS);
  QVERIFY(roundsStoppedAtShutdown);
  QVERIFY(kernel == nullptr);
}

QTEST_MAIN(ExitWaitsTest)
#include "exit_waits_test.moc"

// halted_exit_test.cpp - Exit ends the program even when the firmware no
// longer runs: the remote call that stops the tasks finds no "RPCTASK" to
// take it and gives up after its bounded wait, and the kernel is shut down
// all the same. On the kernel's virtual clock, as the whole-program test.
#include <QTest>
#include <array>
#include <memory>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "idb.h"
#include "krn_testing.h"
#include "sim_rpc.h"
#include "sys.h"
#include "test_root.h"

namespace {

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
}

}  // namespace

class HaltedExitTest : public QObject {
  Q_OBJECT

 private slots:
  void exitEndsAHaltedFirmware();

 private:
  fe_test::TestRoot mRoot{"halted"};
};

void HaltedExitTest::exitEndsAHaltedFirmware() {
  std::unique_ptr<krn_testing::VirtualKernel> kernel;
  std::uint64_t waitedMs = 0;
  fe::FirmwareClock clock{
      [&](int argc, char** argv) {
        kernel = std::make_unique<krn_testing::VirtualKernel>(Hook, std::vector<std::string>(argv, argv + argc));
      },
      [&](std::uint32_t milliseconds) {
        kernel->RunFor(milliseconds);
        waitedMs += milliseconds;
      },
      [&] { kernel.reset(); },
  };
  fe::FirmwareHost firmware(clock);
  fe::CFrontPanelLargeDlg window(firmware, "kvx3sim");
  window.show();
  kernel->RunFor(2000);
  // The firmware halts as after a failed assertion: every task suspended.
  std::array<KRN_TASK*, 256> tasks{};
  const UNSIGNED count = KRN_TaskPointers(tasks.data(), static_cast<UNSIGNED>(tasks.size()));
  QVERIFY(count > 0);
  for (UNSIGNED i = 0; i < count; ++i) KRN_SuspendTask(tasks[i]);

  window.OnExit();
  QVERIFY(!firmware.LastRemoteCallDone());
  QVERIFY(!firmware.ExitFailure().empty());
  QVERIFY(waitedMs >= SIM_REMOTE_CALL_MAX_WAIT_MS);
  QVERIFY(kernel == nullptr);
  QVERIFY(!window.isVisible());
}

QTEST_MAIN(HaltedExitTest)
#include "halted_exit_test.moc"

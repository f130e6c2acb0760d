// program_test.cpp - the whole program: the real front-panel window with the
// firmware behind it, on the kernel's virtual clock. The test thread is the
// window thread: the window's waits run the firmware, and the 200 ms
// refresh is an outside callback of the virtual clock.
#include <QTest>
#include <algorithm>
#include <memory>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "idb.h"
#include "krn_testing.h"
#include "panel_button.h"
#include "panel_tables.h"
#include "sim_lcd.h"
#include "sys.h"
#include "test_root.h"

namespace {

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);  // an assertion ends the test instead of halting
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void onOffReachesTheFirmwareAndFramesReachTheWindow();

 private:
  fe_test::TestRoot mRoot{"program"};
};

void ProgramTest::onOffReachesTheFirmwareAndFramesReachTheWindow() {
  std::unique_ptr<krn_testing::VirtualKernel> kernel;
  fe::CFrontPanelDlg* pWindow = nullptr;
  std::vector<std::string> arguments;
  bool running = false;
  fe::FirmwareClock clock{
      [&](int argc, char** argv) {
        arguments.assign(argv, argv + argc);
        kernel = std::make_unique<krn_testing::VirtualKernel>(Hook, arguments);
        kernel->AddOutsideCallback(200, [&] {
          if (pWindow != nullptr) pWindow->Tick();
        });
      },
      [&](std::uint32_t milliseconds) {
        if (running) return;  // a wait inside a refresh: the firmware runs already
        running = true;
        kernel->RunFor(milliseconds);
        running = false;
        QCoreApplication::processEvents();
      },
      [&] { kernel.reset(); },
  };
  fe::FirmwareHost firmware(clock);
  fe::CFrontPanelSmallDlg window(firmware, "/opt/kvx/kvx3sim");
  pWindow = &window;
  window.show();
  QCOMPARE(arguments, std::vector<std::string>{"/opt/kvx/kvx3sim"});

  // ON/OFF: the window waits, running the firmware, until "RPCTASK" has
  // raised the power-key interrupt.
  fe::CKeyButton* pOnOff = window.KeyButton(fe::kIdKeyOnOff);
  QTest::mouseClick(pOnOff, Qt::LeftButton, Qt::NoModifier, pOnOff->rect().center());
  QVERIFY(firmware.LastRemoteCallDone());
  QVERIFY(window.IsSimulationOn());

  // The firmware's first frame reaches the window at a refresh.
  running = true;
  kernel->RunFor(1000);
  running = false;
  QVERIFY(window.FramesShown() >= 1);
  QVERIFY(SIM_GetLcdFrameCount() >= 1);
  const std::uint8_t* pComposed = SIM_GetLcdImage();
  QVERIFY(pComposed != nullptr);
  QVERIFY(std::equal(pComposed, pComposed + fe::kLcdFrameBytes, window.Lcd().FrameBuffer()));
  // The pane describes the firmware's signal once the simulation is on.
  QVERIFY(window.PaneText(fe::kIdSignalText).startsWith("Signal at 1.5000 GHz -55 dBm"));

  // A key click goes into the key ring without waiting.
  fe::CKeyButton* pPreset = window.KeyButton(fe::kIdKeyPreset);
  QTest::mouseClick(pPreset, Qt::LeftButton, Qt::NoModifier, pPreset->rect().center());

  // Exit stops the tasks and the kernel; the window closes.
  window.OnExit();
  QVERIFY(firmware.LastRemoteCallDone());
  QVERIFY(kernel == nullptr);
  QVERIFY(!window.isVisible());
  pWindow = nullptr;
}

QTEST_MAIN(ProgramTest)
#include "program_test.moc"

// program_test.cpp - the whole program: the real front-panel window with the
// firmware behind it, on the kernel's virtual clock. The test thread is the
// window thread: the window's waits run the firmware, and the 200 ms
// refresh is an outside callback of the virtual clock.
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "firmware_host.h"
#include "front_panel_dlg.h"
#include "idb.h"
#include "ios_kbd.h"
#include "krn_testing.h"
#include "lcd_content_testing.h"
#include "panel_button.h"
#include "panel_tables.h"
#include "sim_lcd.h"
#include "sys.h"
#include "test_root.h"
#include "three_carriers_testing.h"

namespace {

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);  // an assertion ends the test instead of halting
}

fe::CKeyButton* KeyWithCode(const fe::CFrontPanelDlg& window, std::uint8_t code) {
  for (const fe::KeyDef& key : fe::KeyTable()) {
    if (key.keyCode == code) return window.KeyButton(key.controlId);
  }
  return nullptr;
}

void Click(fe::CKeyButton* pKey) {
  QVERIFY(pKey != nullptr);
  QTest::mouseClick(pKey, Qt::LeftButton, Qt::NoModifier, pKey->rect().center());
}

// The point of the highest trace top, and its row.
struct Peak {
  int point;
  int row;
};
Peak HighestPeak(const std::array<int, kvx_testing::kTracePoints>& tops, int from, int to) {
  Peak peak{from, tops[from]};
  for (int k = from; k <= to; ++k) {
    if (tops[k] > peak.row) peak = {k, tops[k]};
  }
  return peak;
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
        QCoreApplication::processEvents();
      },
      [&] { kernel.reset(); },
  };
  fe::FirmwareHost firmware(clock);
  fe::CFrontPanelSmallDlg window(firmware, "/opt/kvx/kvx3sim");
  pWindow = &window;
  // A failed check returns early: the refresh must not reach a window gone.
  struct ForgetWindow {
    fe::CFrontPanelDlg*& pWindow;
    ~ForgetWindow() { pWindow = nullptr; }
  } forgetWindow{pWindow};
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

  // After PRESET: the FREQ bar with the CENTER box open, the readouts and
  // the carriers' peak in the column of 1.5 GHz at its level below the
  // reference line.
  const auto run = [&](std::uint32_t ms) {
    running = true;
    kernel->RunFor(ms);
    running = false;
  };
  const auto press = [&](std::uint8_t code) {
    Click(KeyWithCode(window, code));
    // A key waits for "ISM_Sema" while a viewer waits for its frame: up
    // to about two refreshes and a half.
    run(800);
  };
  run(3000);
  const kvx_testing::UiFont font(KVX_UI_FLASH_DIR);
  QVERIFY(font.IsLoaded());
  const auto lcd = [&] {
    return kvx_testing::FromColourNumbers(window.Lcd().FrameBuffer(), SIM_GetLcdClut());
  };
  const auto shows = [&](const kvx_testing::ScreenRect& rect, const char* pText) {
    return kvx_testing::FindText(lcd(), font, rect, pText).has_value();
  };
  const auto readout = [&](const char* pLabel, const char* pValue) {
    return kvx_testing::LabelAndValue(lcd(), font, pLabel, pValue);
  };
  const std::vector<std::uint16_t> traceColours = kvx_testing::TraceColours();
  const struct {
    kvx_testing::ScreenRect key;
    const char* label1;
    const char* label2;
  } labels[] = {{{0, 0, 61, 22}, "CENTER", "FREQ"},
                {{63, 0, 126, 22}, "CF", "STEPSIZE"},
                {{128, 0, 191, 22}, "START", "FREQ"},
                {{193, 0, 256, 22}, "STOP", "FREQ"}};
  for (const auto& label : labels) {
    QVERIFY2(shows(label.key, label.label1), label.label1);
    QVERIFY2(shows(label.key, label.label2), label.label2);
  }
  const kvx_testing::ScreenRect entryBox{171, 37, 317, 51};
  QVERIFY(shows(entryBox, "CENTER:"));
  QVERIFY(shows(entryBox, "1.5 GHz"));
  QVERIFY(readout("Center:", "1.5 GHz"));
  QVERIFY(readout("Span:", "3 GHz"));
  QVERIFY(readout("Ref:", "-20 dBm"));
  // The peak's level as the hardware gives its point: the carriers seen
  // through a 1 MHz RBW across the point's 10 MHz.
  const auto expectPeak = [&](int point, double stopHz, const char* pWhere) {
    const double topDbm = kvx_testing::ThreeCarrierLevelDbm(0.0, stopHz, point, 1e6);
    const auto tops = kvx_testing::TraceTopRows(lcd(), traceColours);
    const Peak peak = HighestPeak(tops, 0, kvx_testing::kTracePoints - 1);
    QVERIFY2(std::abs(peak.point - point) <= 2,
             (std::string(pWhere) + ": peak at point " + std::to_string(peak.point)).c_str());
    QVERIFY2(std::abs(peak.row - kvx_testing::TraceRowOfLevel(topDbm, -20.0)) <= 3.0,
             (std::string(pWhere) + ": peak at row " + std::to_string(peak.row)).c_str());
  };
  expectPeak(150, 3e9, "0-3 GHz");

  // 1000 MHz in the CENTER box: the window shrinks to 0-2 GHz.
  for (const std::uint8_t key : {KEY_1, KEY_0, KEY_0, KEY_0, KEY_UNIT2}) press(key);
  QVERIFY(shows(kvx_testing::kWholeScreen, "Span changed"));
  run(3000);
  QVERIFY(readout("Span:", "2 GHz"));
  expectPeak(225, 2e9, "0-2 GHz");

  // 1.5 GHz, then a span of 2 MHz: three carriers apart in their columns.
  for (const std::uint8_t key : {KEY_1, KEY_DOT, KEY_5, KEY_UNIT1, KEY_SPAN, KEY_2, KEY_UNIT2}) {
    press(key);
  }
  run(3000);
  QVERIFY(readout("Span:", "2 MHz"));
  const auto tops = kvx_testing::TraceTopRows(lcd(), traceColours);
  const int carriers[] = {94, 150, 206};
  for (const int point : carriers) {
    const Peak peak = HighestPeak(tops, point - 10, point + 10);
    QVERIFY2(std::abs(peak.point - point) <= 3, std::to_string(peak.point).c_str());
    // Each stands well above the dips between them.
    QVERIFY(peak.row > tops[point - 28] + 5 || point == 94);
    QVERIFY(peak.row > tops[point + 28] + 5 || point == 206);
  }

  // Exit stops the tasks and the kernel; the window closes. PRESET first:
  // the narrow span's long sweep would hold the exit's call up.
  press(KEY_PRESET);
  run(2000);
  window.OnExit();
  // The exit writes the files while the spectrum runs.
  QVERIFY(firmware.LastRemoteCallDone());
  QVERIFY(kernel == nullptr);
  QVERIFY(!window.isVisible());
  pWindow = nullptr;
}

QTEST_MAIN(ProgramTest)
#include "program_test.moc"

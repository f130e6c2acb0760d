// front_panel_test.cpp - the front-panel window with a recording firmware:
// key clicks, double clicks, the ON/OFF key, the wheel, hints, the
// information pane, the LCD colours, captures and Exit.
#include <QAbstractButton>
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "drv_cham.h"
#include "fake_firmware.h"
#include "front_panel_dlg.h"
#include "info_pane.h"
#include "lcd_image.h"
#include "panel_button.h"
#include "panel_tables.h"
#include "signal_generator_dlg.h"
#include "simulator_app.h"
#include "sim_lcd.h"
#include "test_root.h"

using fe::HintAction;
using fe::PanelVariant;
using fe_test::FakeFirmware;
using Calls = std::vector<std::string>;

// Makes the list of calls known to Qt's meta-type system, which the `expected` column of the wheel
// table needs for addColumn and QFETCH. The macro specialises a Qt template, so it has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Calls)

namespace {

// Returns a shown window that the caller owns. The window goes on calling `firmware`, so the tests
// declare the fake first and it is destroyed last. On return the fake holds one "start
// /opt/kvx/kvx3sim"; a test that compares calls takes that away first or expects it.
std::unique_ptr<fe::CFrontPanelDlg> MakeWindow(PanelVariant variant, FakeFirmware& firmware) {
  std::unique_ptr<fe::CFrontPanelDlg> window;
  if (variant == PanelVariant::Large) {
    window = std::make_unique<fe::CFrontPanelLargeDlg>(firmware, "/opt/kvx/kvx3sim");
  } else {
    window = std::make_unique<fe::CFrontPanelSmallDlg>(firmware, "/opt/kvx/kvx3sim");
  }
  window->show();
  return window;
}

// Clicks the middle of a key by its control id. A failed QVERIFY here leaves this helper alone,
// not the test that called it, though the test is still marked as failed.
void Click(fe::CFrontPanelDlg& window, int controlId) {
  fe::CKeyButton* pKey = window.KeyButton(controlId);
  QVERIFY(pKey != nullptr);
  QTest::mouseClick(pKey, Qt::LeftButton, Qt::NoModifier, pKey->rect().center());
}

// A quick pair of clicks through the window system, which makes the second
// one press, double click and release.
void DoubleClick(QWidget* pWidget) {
  QWidget* pWindow = pWidget->window();
  // The click goes to the native window, which looks for the child under the point itself, so the
  // key's middle has to be given in window coordinates. The native window exists because
  // MakeWindow has shown the widget.
  const QPoint at = pWidget->mapTo(pWindow, pWidget->rect().center());
  QTest::mouseDClick(pWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A wheel turn over `pWidget`, coming from the window system (so that it
// travels on to the parents that do not take it).
// The LCD as the window shows it for `frame` in the colours `clut`.
QImage ExpectedLcd(const std::vector<std::uint8_t>& frame, const fe::LcdClut& clut) {
  // Built pixel by pixel without LcdImage, so a mistake in its row-wise conversion cannot hide in
  // the expected picture too. The colour conversion is shared; colourTableConversion checks that
  // one against fixed numbers. RGB32 matches the format to which the grabs are converted before
  // the comparison.
  QImage image(fe::kLcdWidth, fe::kLcdHeight, QImage::Format_RGB32);
  for (int row = 0; row < fe::kLcdHeight; ++row) {
    for (int x = 0; x < fe::kLcdWidth; ++x) {
      const fe::RgbQuad quad = fe::ClutToRgbQuad(clut[frame[row * fe::kLcdWidth + x]]);
      image.setPixel(x, row, qRgb(quad.red, quad.green, quad.blue));
    }
  }
  return image;
}

// Sends one wheel turn to `pWidget`; a positive `delta` is a turn away from the user, and 120 is
// one notch of a usual wheel.
void Wheel(QWidget* pWidget, int delta) {
  const QPointF at(10, 10);
  QWheelEvent event(at, pWidget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // Qt offers a wheel event to the parents when it is spontaneous; one that a program makes goes
  // to its receiver alone. Without this mark a turn over a key button would end at the button and
  // never reach the window.
  QSpontaneKeyEvent::setSpontaneous(&event);
  qApp->notify(pWidget, &event);
}

}  // namespace

// Qt Test runs each private slot as a test, in the order of declaration. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row. Each test
// makes its own fake and window, so what they share is the file root.
class FrontPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void applicationOpensTheWindowOfTheVariant();
  void initialisationStartsTheFirmwareAndTheTimer();
  void clickPutsPressAndReleaseThenRunsTheHint();
  void doubleClickGivesTheSecondClicksKeysAndNoHint();
  void onOffGoesThroughTheRemoteCallAndTogglesTheSimulation();
  void doubleClickOnOnOffPutsKeyZeroIntoTheRing();
  void wheelStepsTheKnob_data();
  void wheelStepsTheKnob();
  void hintTable_data();
  void hintTable();
  void noHintWhileTheSimulationIsOff();
  void paneTexts_data();
  void paneTexts();
  void paneFollowsTheScenarioOnlyWhileOn();
  void cableScenarioSetsTheAntennaModelOnce();
  void colourTableConversion_data();
  void colourTableConversion();
  void lcdImageIsColouredEveryTick();
  void lcdImageIsConvertedOnlyWhenItChanged();
  void lcdImageConvertsOnlyTheRowsThatChanged();
  void everyFrameTakenShowsInTheWindow();
  void aFrameTakenLooksAtThePaneAsTheTickDoes();
  void keyButtonsShowThePictureUnderThem();
  void capturesAreNumberedFromZero();
  void twoCapturesWriteFiles000And001();
  void exitStopsTheFirmwareOnce();
  void closingTheWindowIsExit();
  void escapeAndEnterDoNotEndTheProgram();
  void exitClosesAnOpenGeneratorWithItsSettings();
  void fileProblemsOfTheStartShowInABoxAtOnce();

 private:
  // Lives as long as the test object, and no init() clears it between the tests: files that one
  // test writes are still there for the next. A test that checks for a file an earlier one may
  // have left has to clear the root itself.
  fe_test::TestRoot mRoot{"front_panel"};
};

void FrontPanelTest::applicationOpensTheWindowOfTheVariant() {
  FakeFirmware firmware;
  fe::CSimulatorApp application(firmware, "/opt/kvx/kvx3sim");
  auto large = application.CreateWindow(PanelVariant::Large);
  QVERIFY(dynamic_cast<fe::CFrontPanelLargeDlg*>(large.get()) != nullptr);
  QCOMPARE(large->size(), QSize(810, 739));
  auto small = application.CreateWindow(PanelVariant::Small);
  QVERIFY(dynamic_cast<fe::CFrontPanelSmallDlg*>(small.get()) != nullptr);
  QCOMPARE(small->size(), QSize(792, 593));
  // Both windows were given the same fake, so it has one start from each. The outer parentheses
  // keep the comma inside the braces from splitting the macro's arguments; a list with one entry
  // does without them.
  QCOMPARE(firmware.Take(), (Calls{"start /opt/kvx/kvx3sim", "start /opt/kvx/kvx3sim"}));
}

void FrontPanelTest::initialisationStartsTheFirmwareAndTheTimer() {
  for (PanelVariant variant : {PanelVariant::Large, PanelVariant::Small}) {
    FakeFirmware firmware;
    auto window = MakeWindow(variant, firmware);
    QCOMPARE(firmware.Take(), Calls{"start /opt/kvx/kvx3sim"});
    QVERIFY(window->IsTimerActive());
    QCOMPARE(window->windowTitle(), QString("KVX Sim"));
    QCOMPARE(window->HintText(), QString("Press ON/OFF key to start simulation"));
    QVERIFY(window->IsHintVisible());
    QVERIFY(!window->IsSimulationOn());
    // No scenario has been shown yet, which is a state of its own: 0 is a valid scenario with its
    // own texts.
    QCOMPARE(window->LastShownScenario(), fe::kNoScenario);
    for (int id : {fe::kIdSignalText, fe::kIdVariantText, fe::kIdOrderText}) {
      QVERIFY(window->PaneText(id).isEmpty());
    }
    QVERIFY(!window->PushButton(fe::kIdGeneratorButton)->isVisible());
    QVERIFY(!window->PushButton(fe::kIdCaptureButton)->isVisible());
    QVERIFY(window->PushButton(fe::kIdInfoButton)->isVisible());
  }
}

void FrontPanelTest::clickPutsPressAndReleaseThenRunsTheHint() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  // Hints are held back while the simulation is off, so it has to be on before MRK can show its
  // text. Turning on also hides the start hint, which the check inside the hook relies on.
  Click(*window, fe::kIdKeyOnOff);  // simulation on
  firmware.Take();
  // MRK: the key events are in the ring before the window's handler shows
  // its hint.
  bool hintShownAtPut = true;
  // The hook runs inside PutKey, before the fake records the key, and notes what the window shows
  // at that moment. The flag starts as true, so the check also fails when PutKey is never reached.
  firmware.onPutKey = [&] { hintShownAtPut = window->IsHintVisible(); };
  Click(*window, fe::kIdKeyMrk);
  QVERIFY(!hintShownAtPut);
  QCOMPARE(firmware.Take(), (Calls{"press 8", "release 8"}));
  QCOMPARE(window->HintText(), QString("AM/FM demodulation is not simulated"));
  QVERIFY(window->IsHintVisible());
  // A digit: press and release, no hint handler.
  Click(*window, 1019);
  QCOMPARE(firmware.Take(), (Calls{"press 50", "release 50"}));
  // A key without a handler leaves the hint as it is, so the text of MRK is still there.
  QCOMPARE(window->HintText(), QString("AM/FM demodulation is not simulated"));
}

void FrontPanelTest::doubleClickGivesTheSecondClicksKeysAndNoHint() {
  FakeFirmware firmware;
  firmware.activeType = 3;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  Click(*window, fe::kIdKeyOnOff);
  // The tick after ON brings scenario 3 into the window. In scenario 0 the first MEAS would
  // already ask for PRESET, and the two runs of the handler could not be told apart.
  window->Tick();
  // Turning on set the preset flag, and with it set MEAS hides the hint however often it runs.
  // AMPT brings both flags to 0, so one MEAS gives hide and a second would give show.
  Click(*window, fe::kIdKeyAmpt);  // clears the preset flag
  firmware.Take();
  // MEAS in scenario 3: the first run of its handler hides the hint; a
  // second run would show "Press PRESET ...".
  DoubleClick(window->KeyButton(fe::kIdKeyMeas));
  // The key events double while the hint handler runs once: the second click of the pair reaches
  // the ring but not the handler.
  QCOMPARE(firmware.Take(), (Calls{"press 7", "release 7", "press 7", "release 7"}));
  QVERIFY(!window->IsHintVisible());
  QCOMPARE(window->Flags().measure, 1);
}

void FrontPanelTest::onOffGoesThroughTheRemoteCallAndTogglesTheSimulation() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Small, firmware);
  firmware.Take();
  Click(*window, fe::kIdKeyOnOff);
  // ON/OFF is a call of its own: no press and release pair goes into the ring.
  QCOMPARE(firmware.Take(), Calls{"onoff"});
  QVERIFY(window->IsSimulationOn());
  // Turning on counts like PRESET, so a MEAS right after it does not ask the user to press PRESET.
  QCOMPARE(window->Flags().preset, 1);
  QVERIFY(!window->IsHintVisible());
  Click(*window, fe::kIdKeyOnOff);
  QCOMPARE(firmware.Take(), Calls{"onoff"});
  QVERIFY(!window->IsSimulationOn());
  QVERIFY(window->IsHintVisible());
  QCOMPARE(window->HintText(), QString("Press ON/OFF key to start simulation"));
}

void FrontPanelTest::doubleClickOnOnOffPutsKeyZeroIntoTheRing() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  firmware.Take();
  DoubleClick(window->KeyButton(fe::kIdKeyOnOff));
  // The first click is the remote call. The second goes the way of an ordinary key and puts the
  // button's own code, 0, into the ring, where it does not toggle the simulation.
  QCOMPARE(firmware.Take(), (Calls{"onoff", "press 0", "release 0"}));
  QVERIFY(window->IsSimulationOn());  // toggled by the first click only
}

void FrontPanelTest::wheelStepsTheKnob_data() {
  QTest::addColumn<int>("delta");
  QTest::addColumn<Calls>("expected");
  QTest::newRow("away from the user: left") << 120 << Calls{"press 16", "release 16"};
  // 720 is six notches of 120, yet one pair of events comes out: the sign of the distance decides
  // and its size does not count.
  QTest::newRow("a long turn is one step") << 720 << Calls{"press 16", "release 16"};
  QTest::newRow("toward the user: right") << -120 << Calls{"press 17", "release 17"};
  // A distance of 0 is not positive, so it falls to the same side as a turn toward the user.
  QTest::newRow("no distance: right") << 0 << Calls{"press 17", "release 17"};
}

void FrontPanelTest::wheelStepsTheKnob() {
  QFETCH(int, delta);
  QFETCH(Calls, expected);
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  firmware.Take();
  // Over a key button the wheel reaches the window too.
  Wheel(window->KeyButton(1015), delta);
  QCOMPARE(firmware.Take(), expected);
}

// A row gives the key, the two flags before it, the variant and the scenario, then the expected
// action, text and flags after it. Actions travel as int, so the enum needs no registration with
// the meta-type system.
void FrontPanelTest::hintTable_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("preset");
  QTest::addColumn<int>("measure");
  QTest::addColumn<bool>("large");
  QTest::addColumn<int>("scenario");
  QTest::addColumn<int>("action");  // HintAction
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("presetAfter");
  QTest::addColumn<int>("measureAfter");
  const int keep = static_cast<int>(HintAction::Keep);
  const int hide = static_cast<int>(HintAction::Hide);
  const int show = static_cast<int>(HintAction::Show);
  const QString pressPreset = "Press PRESET to activate default settings";
  QTest::newRow("AMPT clears both") << fe::kIdKeyAmpt << 1 << 1 << true << 0 << hide << "" << 0 << 0;
  QTest::newRow("FREQ") << fe::kIdKeyFreq << 1 << 1 << false << 0 << hide << "" << 0 << 0;
  QTest::newRow("SPAN") << fe::kIdKeySpan << 1 << 0 << true << 3 << hide << "" << 0 << 0;
  QTest::newRow("MRK") << fe::kIdKeyMrk << 1 << 1 << true << 0 << show
                       << "AM/FM demodulation is not simulated" << 0 << 0;
  QTest::newRow("BW") << fe::kIdKeyBw << 1 << 1 << false << 0 << show << "Video bandwidth is not simulated"
                      << 0 << 0;
  // With the preset flag set, MEAS shows no hint even in scenario 0. It keeps that flag and sets
  // the measure flag.
  QTest::newRow("MEAS after PRESET") << fe::kIdKeyMeas << 1 << 0 << true << 0 << hide << "" << 1 << 1;
  // The next three rows have the preset flag clear. The hint then stays away in just one of them:
  // scenario 3 with the measure flag still 0. Scenario 0, or a measure flag already at 1, brings
  // up the text about PRESET.
  QTest::newRow("MEAS first, scenario 3") << fe::kIdKeyMeas << 0 << 0 << true << 3 << hide << "" << 0 << 1;
  QTest::newRow("MEAS first, scenario 0") << fe::kIdKeyMeas << 0 << 0 << true << 0 << show << pressPreset
                                          << 0 << 1;
  QTest::newRow("MEAS second, scenario 3") << fe::kIdKeyMeas << 0 << 1 << false << 3 << show << pressPreset
                                           << 0 << 1;
  // SWEEP is a key where the variants differ in the flags: the large window leaves the measure
  // flag at 1, the small one clears it. Both clear the preset flag.
  QTest::newRow("SWEEP large keeps measure") << fe::kIdKeySweep << 1 << 1 << true << 0 << hide << "" << 0 << 1;
  QTest::newRow("SWEEP small clears measure") << fe::kIdKeySweep << 1 << 1 << false << 0 << hide << "" << 0
                                              << 0;
  QTest::newRow("TRACE") << fe::kIdKeyTrace << 1 << 1 << false << 0 << hide << "" << 0 << 0;
  // The status key, like Setup below, has no handler in the small window, so there the flags and
  // the hint stay as they were. In the large window it clears the measure flag and leaves the
  // preset flag.
  QTest::newRow("status large") << fe::kIdKeyStatus << 1 << 1 << true << 0 << hide << "" << 1 << 0;
  QTest::newRow("status small") << fe::kIdKeyStatus << 1 << 1 << false << 0 << keep << "" << 1 << 1;
  QTest::newRow("Save large") << fe::kIdKeySave << 0 << 1 << true << 0 << hide << "" << 0 << 0;
  QTest::newRow("Setup small") << fe::kIdKeySetup << 0 << 1 << false << 0 << keep << "" << 0 << 1;
  // PRESET sets its own flag and leaves the measure flag alone; a MEAS that follows is quiet
  // because the preset flag is looked at first.
  QTest::newRow("Preset") << fe::kIdKeyPreset << 0 << 1 << true << 0 << hide << "" << 1 << 1;
  QTest::newRow("a digit has no handler") << 1015 << 1 << 1 << true << 0 << keep << "" << 1 << 1;
  QTest::newRow("ENTER has no handler") << 1031 << 0 << 0 << false << 0 << keep << "" << 0 << 0;
}

void FrontPanelTest::hintTable() {
  QFETCH(int, key);
  QFETCH(int, preset);
  QFETCH(int, measure);
  QFETCH(bool, large);
  QFETCH(int, scenario);
  QFETCH(int, action);
  QFETCH(QString, text);
  QFETCH(int, presetAfter);
  QFETCH(int, measureAfter);
  // KeyHint changes the flags in place, so they are both its input and part of its result. The
  // order in the braces is preset, then measure.
  fe::HintFlags flags{static_cast<std::uint8_t>(preset), static_cast<std::uint8_t>(measure)};
  const fe::HintOutcome outcome =
      fe::KeyHint(key, large ? PanelVariant::Large : PanelVariant::Small, scenario, flags);
  QCOMPARE(static_cast<int>(outcome.action), action);
  // The text has a meaning for Show alone; the empty text in the other rows fills the column and
  // is not compared.
  if (outcome.action == HintAction::Show) QCOMPARE(QString(outcome.text), text);
  QCOMPARE(static_cast<int>(flags.preset), presetAfter);
  QCOMPARE(static_cast<int>(flags.measure), measureAfter);
}

void FrontPanelTest::noHintWhileTheSimulationIsOff() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  Click(*window, fe::kIdKeyPreset);
  // PRESET sets the preset flag to 1 and MRK brings it back to 0. With the simulation on, MRK
  // would also replace the hint by its demodulation text; here the start hint has to survive.
  Click(*window, fe::kIdKeyMrk);
  QCOMPARE(window->Flags().preset, 0);  // the flags still change
  QCOMPARE(window->HintText(), QString("Press ON/OFF key to start simulation"));
  Click(*window, fe::kIdKeyMeas);
  QCOMPARE(window->Flags().measure, 1);
  QCOMPARE(window->HintText(), QString("Press ON/OFF key to start simulation"));
  QVERIFY(window->IsHintVisible());
}

void FrontPanelTest::paneTexts_data() {
  QTest::addColumn<int>("scenario");
  QTest::addColumn<QString>("variants");
  QTest::addColumn<QString>("orders");
  // Variants and order numbers are two columns that line up by their line breaks. This text has
  // three: the "or" in its second line stands beside the blank line in `spectrumOrders`, so the
  // second number lands beside the Tracking Generator.
  const QString spectrum = "Spectrum Analyzer KVX3\nor\nKVX3 with Tracking Generator\n";
  const QString spectrumOrders = "4400.1004.03\n\n4400.1004.13\n";
  // Seven line breaks here and seven in `dtfOrders`: an item that takes two lines, such as the
  // bridge with its type in brackets, has its number beside the first and a blank beside the
  // second. The blanks at the line ends are part of the comparison.
  const QString dtf = "KVX3 with Tracking Generator\n\nVSWR-Bridge   \n(KVX-Z2)\n"
                      "\nDistance To Fault Software Option \n(KVX-B1)\n";
  const QString dtfOrders = "4400.1004.13\n\n4400.1003.02\n\n\n4400.1001.02\n\n";
  for (int scenario : {0, 1, 2, 3, 9}) {
    QTest::addRow("spectrum %d", scenario) << scenario << spectrum << spectrumOrders;
  }
  for (int scenario : {4, 5, 6}) QTest::addRow("distance to fault %d", scenario) << scenario << dtf << dtfOrders;
  // The same devices as for distance to fault but without the software option, so both columns end
  // after the bridge, at four line breaks.
  for (int scenario : {7, 8}) {
    QTest::addRow("tracking generator %d", scenario)
        << scenario << "KVX3 with Tracking Generator\n\nVSWR-Bridge   \n(KVX-Z2)\n"
        << "4400.1004.13\n\n4400.1003.02\n\n";
  }
  // Scenario 10 is the spectrum text with the sensor added below. Both columns grow by three line
  // breaks, from three to six, and stay level.
  QTest::newRow("power sensor") << 10 << spectrum + "\nPower Sensor for KVX3\n(KVX-Z1)\n"
                                << spectrumOrders + "\n4400.2002.02\n\n";
  // Valid scenarios are 0 to 10. The values just past the end and below zero have to give empty
  // texts rather than an access outside a table.
  QTest::newRow("invalid: empty") << 11 << "" << "";
  QTest::newRow("out of range: empty") << 12 << "" << "";
  QTest::newRow("negative: empty") << -1 << "" << "";
}

void FrontPanelTest::paneTexts() {
  QFETCH(int, scenario);
  QFETCH(QString, variants);
  QFETCH(QString, orders);
  const fe::PaneTexts texts = fe::PaneTextsFor(scenario);
  QCOMPARE(QString::fromStdString(texts.variants), variants);
  QCOMPARE(QString::fromStdString(texts.orderNumbers), orders);
  // Variants and order numbers stand line by line beside each other.
  QCOMPARE(QString::fromStdString(texts.variants).count('\n'), QString::fromStdString(texts.orderNumbers).count('\n'));
  // The information text follows the same range as the other two: it is empty exactly for
  // scenarios outside 0 to 10.
  QCOMPARE(texts.info.empty(), scenario < 0 || scenario > 10);
  if (scenario == 6) QVERIFY(texts.info.find("cable antenna") != std::string::npos);
}

void FrontPanelTest::paneFollowsTheScenarioOnlyWhileOn() {
  FakeFirmware firmware;
  firmware.activeType = 10;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  window->Tick();
  QVERIFY(window->PaneText(fe::kIdSignalText).isEmpty());  // off: the pane stays empty
  Click(*window, fe::kIdKeyOnOff);
  window->Tick();
  // The scenario was 10 before the simulation was on; the first tick after ON shows it although
  // the firmware's answer has not changed since.
  QCOMPARE(window->PaneText(fe::kIdSignalText), QString("Power sensor signal (-10 dB)"));
  QVERIFY(window->PaneText(fe::kIdVariantText).contains("Power Sensor for KVX3"));
  QVERIFY(window->PaneText(fe::kIdOrderText).contains("4400.2002.02"));
  firmware.activeType = 0;
  window->Tick();
  QVERIFY(window->PaneText(fe::kIdSignalText).startsWith("Signal at 1.5000 GHz -55 dBm"));
  Click(*window, fe::kIdKeyOnOff);
  window->Tick();  // emptied within one tick
  for (int id : {fe::kIdSignalText, fe::kIdVariantText, fe::kIdOrderText}) {
    QVERIFY(window->PaneText(id).isEmpty());
  }
  // Emptying the pane also forgets the scenario, so the window is back in the state it had at its
  // start.
  QCOMPARE(window->LastShownScenario(), fe::kNoScenario);
}

void FrontPanelTest::cableScenarioSetsTheAntennaModelOnce() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Small, firmware);
  Click(*window, fe::kIdKeyOnOff);
  // A first tick in scenario 0 makes the step to 6 a change while running, not the first scenario
  // after ON.
  window->Tick();
  firmware.activeType = 6;
  firmware.Take();
  // Two ticks in the same scenario: the antenna model is set when the scenario becomes 6, not at
  // each look at it. Setting it at each tick would give two calls here.
  window->Tick();
  window->Tick();
  QCOMPARE(firmware.Take(), Calls{"antenna"});
  QVERIFY(window->PaneText(fe::kIdSignalText).startsWith("Reflection measurement,\ncable antenna"));
}

// An entry has four bits per colour with red lowest, then green, then blue; the top four bits are
// reserved. A colour value is multiplied by 17 to span 0 to 255: 0x0321 gives 1*17, 2*17 and 3*17,
// that is 17, 34 and 51. The reserved bits stay in the upper half of their byte, so 0xA00F keeps
// 0xA0.
void FrontPanelTest::colourTableConversion_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<int>("red");
  QTest::addColumn<int>("green");
  QTest::addColumn<int>("blue");
  QTest::addColumn<int>("reserved");
  QTest::newRow("black") << 0x0000 << 0 << 0 << 0 << 0x00;
  QTest::newRow("white") << 0x0FFF << 255 << 255 << 255 << 0x00;
  QTest::newRow("red 1, green 2, blue 3") << 0x0321 << 17 << 34 << 51 << 0x00;
  QTest::newRow("reserved bits") << 0xA00F << 255 << 0 << 0 << 0xA0;
  QTest::newRow("all bits") << 0xFFFF << 255 << 255 << 255 << 0xF0;
}

void FrontPanelTest::colourTableConversion() {
  QFETCH(int, value);
  QFETCH(int, red);
  QFETCH(int, green);
  QFETCH(int, blue);
  QFETCH(int, reserved);
  const fe::RgbQuad quad = fe::ClutToRgbQuad(static_cast<std::uint16_t>(value));
  QCOMPARE(static_cast<int>(quad.red), red);
  QCOMPARE(static_cast<int>(quad.green), green);
  QCOMPARE(static_cast<int>(quad.blue), blue);
  QCOMPARE(static_cast<int>(quad.reserved), reserved);
}

void FrontPanelTest::lcdImageIsColouredEveryTick() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  firmware.framePixel = 41;
  firmware.clut[41] = 0xF0A5;  // red 5, green 10, blue 0, reserved bits set
  firmware.frameReady = true;
  window->Tick();
  QCOMPARE(window->FramesShown(), 1u);
  const QImage& indexed = window->Lcd().Indexed();
  QCOMPARE(indexed.format(), QImage::Format_Indexed8);
  QCOMPARE(indexed.colorCount(), 64);
  QCOMPARE(indexed.pixelIndex(17, 23), 41);
  // 0xF0A5 read from its low end: red 5*17 = 85, green 10*17 = 170, blue 0. The reserved bits do
  // not reach the colour but are kept in the colour table, as the next check shows.
  QCOMPARE(indexed.color(41), qRgb(85, 170, 0));
  QCOMPARE(static_cast<int>(window->Lcd().Colours()[41].reserved), 0xF0);
  QCOMPARE(window->Lcd().Bitmap().pixel(0, 0), qRgb(85, 170, 0));
  QCOMPARE(window->Lcd().Bitmap().pixel(319, 239), qRgb(85, 170, 0));
  // No new frame, but the colour table changed: the image follows it.
  firmware.clut[41] = 0x0F00;
  window->Tick();
  // The fake hands over the colour table even when it has no frame, so the tick recolours the
  // image without counting a frame.
  QCOMPARE(window->FramesShown(), 1u);
  QCOMPARE(window->Lcd().Bitmap().pixel(160, 120), qRgb(0, 0, 255));
  // The window shows it at the LCD origin.
  const QImage shown = window->grab().toImage();
  // The LCD of the large window starts at (81, 139) and is 320 by 240, so its last pixel is at
  // 81+319, 139+239. The pixel just left of the origin belongs to the panel picture and must not
  // take the LCD's colour.
  QCOMPARE(shown.pixel(81, 139), qRgb(0, 0, 255));
  QCOMPARE(shown.pixel(81 + 319, 139 + 239), qRgb(0, 0, 255));
  QVERIFY(shown.pixel(80, 139) != qRgb(0, 0, 255));
}

void FrontPanelTest::lcdImageIsConvertedOnlyWhenItChanged() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  firmware.framePixel = 41;
  firmware.clut[41] = 0x00F0;
  firmware.frameReady = true;
  window->Tick();
  // A bitmap written again gets a new cache key.
  const qint64 converted = window->Lcd().Bitmap().cacheKey();
  // A tick without a frame, and a frame the image shows already, leave the
  // bitmap alone; both still count.
  window->Tick();
  firmware.frameReady = true;
  firmware.frameSame = true;
  window->TakeFrame();
  // The first frame made the count 1, the tick without a frame added nothing, and the repeated
  // frame made it 2: a frame counts when it is taken, converted or not.
  QCOMPARE(window->FramesShown(), 2u);
  QCOMPARE(window->Lcd().Bitmap().cacheKey(), converted);
  // A new frame and a new colour are converted, each at once.
  firmware.frameSame = false;
  firmware.frameReady = true;
  firmware.framePixel = 42;
  firmware.clut[42] = 0x000F;
  window->TakeFrame();
  QVERIFY(window->Lcd().Bitmap().cacheKey() != converted);
  QCOMPARE(window->Lcd().Bitmap().pixel(5, 5), qRgb(255, 0, 0));
  const qint64 recoloured = window->Lcd().Bitmap().cacheKey();
  firmware.clut[42] = 0x0F00;
  window->Tick();
  QVERIFY(window->Lcd().Bitmap().cacheKey() != recoloured);
  QCOMPARE(window->Lcd().Bitmap().pixel(5, 5), qRgb(0, 0, 255));
}

void FrontPanelTest::lcdImageConvertsOnlyTheRowsThatChanged() {
  // Works on LcdImage alone, without a window, because the range of converted rows is what Convert
  // returns.
  fe::LcdImage image;
  fe::LcdClut clut{};
  clut[1] = 0x00F0;
  clut[2] = 0x000F;
  image.SetColours(clut);
  std::memset(image.FrameBuffer(), 1, fe::kLcdFrameBytes);
  fe::LcdRows rows = image.Convert();  // the first conversion: every row
  QCOMPARE(rows.first, 0);
  QCOMPARE(rows.last, 239);
  QVERIFY(image.Convert().Empty());  // nothing changed
  // The frame is one byte per pixel, row after row: row 100, column 5 is at 100*320 + 5. The
  // second change is the last pixel of its row, where an error of one in the row arithmetic would
  // show as row 141.
  image.FrameBuffer()[100 * 320 + 5] = 2;
  image.FrameBuffer()[140 * 320 + 319] = 2;
  rows = image.Convert();
  // The result is one span with both ends included, so the unchanged rows 101 to 139 lie in it as
  // well.
  QCOMPARE(rows.first, 100);
  QCOMPARE(rows.last, 140);
  QCOMPARE(image.Bitmap().pixel(5, 100), qRgb(255, 0, 0));
  QCOMPARE(image.Bitmap().pixel(319, 140), qRgb(255, 0, 0));
  QCOMPARE(image.Bitmap().pixel(6, 100), qRgb(0, 255, 0));
  // A new colour converts every row again.
  clut[1] = 0x0F00;
  image.SetColours(clut);
  // No byte of the frame changed, but any row may use the new colour, so the span is the whole
  // image again.
  rows = image.Convert();
  QCOMPARE(rows.first, 0);
  QCOMPARE(rows.last, 239);
  QCOMPARE(image.Bitmap().pixel(0, 0), qRgb(0, 0, 255));
}

// Each frame taken, new, the same again or recoloured, is what the window
// shows next, whole and in any part a paint covers (a part that reaches
// into the picture shows the picture there).
void FrontPanelTest::everyFrameTakenShowsInTheWindow() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  const QRect lcd = fe::LcdRect(fe::Variant(PanelVariant::Large));
  std::vector<std::uint8_t> frame(fe::kLcdFrameBytes);
  // As 320 is a multiple of 5, this comes to 1 + (row + x) % 5: diagonal stripes of the indices 1
  // to 5, so that a shift by one row or one column shows. Index 6 stays free for the rows that the
  // steps change.
  for (int i = 0; i < fe::kLcdFrameBytes; ++i) frame[i] = static_cast<std::uint8_t>(1 + (i / fe::kLcdWidth + i) % 5);
  // Six colours that all differ, greys with some green added for the odd entries: entry 1 is
  // 0x131, entry 2 is 0x222, entry 6 is 0x666. Equal colours would let a wrong index pass.
  for (int i = 1; i <= 6; ++i) firmware.clut[i] = static_cast<std::uint16_t>(0x111 * i + 0x20 * (i % 2));
  struct Step {
    const char* what;
    int firstRow;  // rows [firstRow, lastRow] change to index 6 (none when first > last)
    int lastRow;
    bool same;     // the frame taken is the one the window has
    int recolour;  // a colour-table entry that changes with the frame (0: none)
  };
  // The steps build on one another: rows set to index 6 and a changed colour stay for the steps
  // that follow, so the order matters. A first row of 1 with a last row of 0 makes the row loop
  // run zero times.
  constexpr std::array<Step, 5> kSteps{{
      {"first frame", 1, 0, false, 0},
      {"a band of rows", 100, 139, false, 0},
      {"the same frame again", 1, 0, true, 0},
      {"top and bottom rows", 0, 239, false, 0},
      {"new colours only", 1, 0, true, 6},
  }};
  // right() and bottom() are the last pixels inside the LCD, so the third part has 10 columns and
  // 5 rows in it and the rest outside. The second has 20 columns left of the LCD and 40 in it.
  const std::array<QRect, 3> kParts{
      QRect(lcd.left() + 40, lcd.top() + 90, 100, 60),            // inside the LCD
      QRect(lcd.left() - 20, lcd.top() + 120, 60, 30),            // across its left edge
      QRect(lcd.right() - 9, lcd.bottom() - 4, 30, 20)};          // across its lower right corner
  for (const Step& step : kSteps) {
    for (int row = step.firstRow; row <= step.lastRow; ++row) {
      std::memset(frame.data() + row * fe::kLcdWidth, 6, fe::kLcdWidth);
    }
    if (step.recolour != 0) firmware.clut[step.recolour] = 0x0F0F;
    firmware.frameImage = frame;
    // For a repeated frame the fake copies no pixels but still hands over the colours. In the last
    // step the new colour thus has to reach the window although the frame is reported as the same.
    firmware.frameSame = step.same;
    firmware.frameReady = true;
    window->TakeFrame();
    const QImage expected = ExpectedLcd(frame, firmware.clut);
    // Covers the LCD alone, as one whole paint; the parts below check paints that begin or end in
    // the middle of it.
    QVERIFY2(window->grab(lcd).toImage().convertToFormat(QImage::Format_RGB32) == expected, step.what);
    for (const QRect& part : kParts) {
      const QImage shown = window->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
          const QPoint at = part.topLeft() + QPoint(x, y);
          // Inside the LCD the expected pixel is counted from the LCD's corner, outside it from
          // the window's corner, where the panel picture starts.
          const QRgb want = lcd.contains(at) ? expected.pixel(at - lcd.topLeft())
                                             : window->Picture().pixel(at);
          if (shown.pixel(x, y) != want) {
            QFAIL(qPrintable(QString("%1: pixel (%2, %3) of the window").arg(step.what).arg(at.x()).arg(at.y())));
          }
        }
      }
    }
  }
}

// The pane follows the scenario at a frame, without waiting for the
// refresh timer; a frame taken during the exit does not start that timer
// again.
void FrontPanelTest::aFrameTakenLooksAtThePaneAsTheTickDoes() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  Click(*window, fe::kIdKeyOnOff);
  window->Tick();
  QCOMPARE(window->LastShownScenario(), 0);
  firmware.activeType = 3;
  firmware.frameReady = true;
  // No tick comes between the new scenario and the check, so it is the frame that moves the pane
  // from 0 to 3.
  window->TakeFrame();
  QCOMPARE(window->LastShownScenario(), 3);
  QVERIFY(window->IsTimerActive());
  window->OnExit();
  QVERIFY(!window->IsTimerActive());
  firmware.frameReady = true;
  // The fake still offers a frame after the exit. Taking it must not bring the timer back, or the
  // window would go on asking a stopped firmware.
  window->TakeFrame();
  QVERIFY(!window->IsTimerActive());
}

void FrontPanelTest::keyButtonsShowThePictureUnderThem() {
  FakeFirmware firmware;
  for (PanelVariant variant : {PanelVariant::Large, PanelVariant::Small}) {
    auto window = MakeWindow(variant, firmware);
    for (const fe::KeyDef& key : fe::KeyTable()) {
      fe::CKeyButton* pKey = window->KeyButton(key.controlId);
      QCOMPARE(pKey->geometry(), fe::AreaOf(key, variant));
      QCOMPARE(static_cast<int>(pKey->KeyCode()), static_cast<int>(key.keyCode));
      const QImage shown = pKey->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // A key draws the piece of the panel picture that lies under it, so that it cannot be told
      // from its surroundings. The piece is cut out at the key's place in the window.
      const QImage expected = window->Picture().copy(pKey->geometry()).convertToFormat(QImage::Format_RGB32);
      QVERIFY2(shown == expected, key.templateText);
    }
  }
}

void FrontPanelTest::capturesAreNumberedFromZero() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  firmware.Take();
  window->OnCapture();
  window->OnCapture();
  // The number counts up in the window, not from the files found: this fake writes none, and the
  // second capture still gets 001. The name has three digits with leading zeros.
  QCOMPARE(firmware.Take(), (Calls{"capture c:\\temp\\Orvane000.bmp", "capture c:\\temp\\Orvane001.bmp"}));
}

namespace {
// Writes captures with the simulated LCD, as the program does.
class CapturingFirmware : public FakeFirmware {
 public:
  // Replaces the recording version, so captures do not appear in `calls`; the test looks at the
  // files instead.
  int WriteCapture(const std::string& dosPath) override { return SIM_WriteLcdBitmap(dosPath.c_str()); }
};
}  // namespace

void FrontPanelTest::twoCapturesWriteFiles000And001() {
  DRV_ChamInit();
  CapturingFirmware firmware;
  auto window = MakeWindow(PanelVariant::Small, firmware);
  window->OnCapture();
  window->OnCapture();
  for (const char* name : {"Orvane000.bmp", "Orvane001.bmp"}) {
    const std::filesystem::path file = mRoot.Path() / "c" / "temp" / name;
    QVERIFY2(std::filesystem::exists(file), name);
    // 320 * 240 pixels at 3 bytes are 230,400 bytes, and the two headers of a 24-bit BMP add 14 +
    // 40 = 54.
    QCOMPARE(std::filesystem::file_size(file), std::uintmax_t{230454});
  }
  QVERIFY(!std::filesystem::exists(mRoot.Path() / "c" / "temp" / "Orvane002.bmp"));
  DRV_ChamClose();
}

void FrontPanelTest::exitStopsTheFirmwareOnce() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  firmware.Take();
  QTest::mouseClick(window->PushButton(fe::kIdExitButton), Qt::LeftButton);
  QCOMPARE(firmware.Take(), Calls{"stop"});
  QVERIFY(!window->IsTimerActive());
  QVERIFY(!window->isVisible());
  // A second exit must not stop the firmware again; the empty list at the end covers this call and
  // the key click together.
  window->OnExit();
  Click(*window, 1015);  // nothing reaches the stopped firmware
  QVERIFY(firmware.Take().empty());
}

void FrontPanelTest::closingTheWindowIsExit() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Small, firmware);
  firmware.Take();
  // Closing by the window system takes another way in than the Exit button but has to stop the
  // firmware just the same, and once.
  window->close();
  QCOMPARE(firmware.Take(), Calls{"stop"});
}

// A Qt dialog by default closes on Escape and presses its default button on Enter. Either would
// end the simulation by a stray key, so the window has to swallow both, and the timer has to keep
// running.
void FrontPanelTest::escapeAndEnterDoNotEndTheProgram() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Small, firmware);
  firmware.Take();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(window.get(), key);
    QVERIFY(firmware.Take().empty());
    QVERIFY(window->isVisible());
    QVERIFY(window->IsTimerActive());
  }
}

void FrontPanelTest::exitClosesAnOpenGeneratorWithItsSettings() {
  // The root is shared by the tests, and a settings file left by an earlier one would satisfy the
  // check at the end without this exit having written it.
  mRoot.Clear();
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  window->OnGenerator();
  QVERIFY(window->Generator() != nullptr);
  // With a generator open already, a second request must not make another one.
  window->OnGenerator();  // one instance
  window->OnExit();
  QVERIFY(std::filesystem::exists(mRoot.Flash() / "kvx3sim.ini"));
}

void FrontPanelTest::fileProblemsOfTheStartShowInABoxAtOnce() {
  FakeFirmware firmware;
  auto window = MakeWindow(PanelVariant::Large, firmware);
  // A tick without problems opens no box, so the text is empty.
  window->Tick();
  QVERIFY(window->FileProblemsText().isEmpty());
  firmware.fileProblems = {"cannot read /r/FLASH/dset.bin: Permission denied; the datasets start "
                           "empty, and no save writes over the file"};
  // The fake gives its problems away once and is empty afterwards, as TakeFileProblems swaps the
  // list out. The window therefore has to keep the text itself for as long as the box is open.
  window->Tick();
  QCOMPARE(window->FileProblemsText(), QString::fromStdString(
                                           "cannot read /r/FLASH/dset.bin: Permission denied; the "
                                           "datasets start empty, and no save writes over the file"));
  // Not modal: the window still takes the keys; a problem found later
  // joins the open box.
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  firmware.fileProblems = {"/r/FLASH/cable.bin is a folder; it is set aside as "
                           "/r/FLASH/cable.bin.bad, and the cable models start empty"};
  window->Tick();
  // The later problem is put after the first with a blank line between them. The match starts in
  // the end of the first message, so it fails if the new text replaces the old.
  QVERIFY(window->FileProblemsText().endsWith(
      "no save writes over the file\n\n/r/FLASH/cable.bin is a folder; it is set aside as "
      "/r/FLASH/cable.bin.bad, and the cable models start empty"));
  window->OnExit();
}

// Makes the QApplication that widgets need and runs the slots. The class with Q_OBJECT is declared
// in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(FrontPanelTest)
#include "front_panel_test.moc"

// remote_line_test.cpp - the remote-control line's path in the information
// pane: a line made on request shows its client end there.
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "fake_firmware.h"
#include "remote_line.h"
#include "simulator_app.h"
#include "front_panel_dlg.h"
#include "ios_uart.h"
#include "test_root.h"

// Builds real windows through CSimulatorApp over a fake firmware and checks the text and the
// placement of the remote line's label. The path goes in with SetRemoteLine before CreateWindow
// and is read back through RemoteLineText or from the label itself. One test opens a real pseudo
// terminal, the layout test runs once for each window variant with a made-up path, and the last
// one sets no path. mRoot keeps KVX3SIM_ROOT on a temporary folder for as long as the test object
// lives.
class RemoteLineTest : public QObject {
  Q_OBJECT

 private slots:
  void aPseudoTerminalShowsItsPathInTheInfoPane();
  void theLineStandsClearOfEveryFrame_data();
  void theLineStandsClearOfEveryFrame();
  void withoutALineThePaneShowsNone();

 private:
  fe_test::TestRoot mRoot{"remote_line"};
};

void RemoteLineTest::aPseudoTerminalShowsItsPathInTheInfoPane() {
  const fwhost::RemoteLine line = fwhost::OpenRemoteLine(fwhost::RemoteChoice("pty"));
  QVERIFY(line.opened);
  // rfind from position 0 can match only at the very start, so this is a prefix test; the number
  // after it differs from run to run.
  QVERIFY(line.clientPath.rfind("/dev/pts/", 0) == 0);
  fe_test::FakeFirmware firmware;
  fe::CSimulatorApp app(firmware, "/opt/kvx/kvx3sim");
  app.SetRemoteLine(line.clientPath);
  const auto window = app.CreateWindow(fe::PanelVariant::Small);
  window->show();
  QCOMPARE(window->RemoteLineText(), QString::fromStdString("Remote: " + line.clientPath));
  IOS_AttachHostDevice(nullptr);
}

void RemoteLineTest::theLineStandsClearOfEveryFrame_data() {
  QTest::addColumn<bool>("large");
  QTest::newRow("large window") << true;
  QTest::newRow("small window") << false;
}

// The line lies wholly inside the window, either inside a group box's
// contents or clear of the box (its border and title), and overlaps no
// other text, in both variants; it is tall enough for its text.
void RemoteLineTest::theLineStandsClearOfEveryFrame() {
  QFETCH(bool, large);
  fe_test::FakeFirmware firmware;
  fe::CSimulatorApp app(firmware, "/opt/kvx/kvx3sim");
  app.SetRemoteLine("/dev/pts/17");
  const auto window = app.CreateWindow(large ? fe::PanelVariant::Large : fe::PanelVariant::Small);
  window->show();
  QLabel* pLine = nullptr;
  for (QLabel* pLabel : window->findChildren<QLabel*>()) {
    if (pLabel->text() == QStringLiteral("Remote: /dev/pts/17")) pLine = pLabel;
  }
  QVERIFY(pLine != nullptr);
  const QRect line = pLine->geometry();
  QVERIFY(window->rect().contains(line));
  QVERIFY(line.height() >= pLine->fontMetrics().height());
  QVERIFY(line.width() >= pLine->fontMetrics().horizontalAdvance(pLine->text()));
  const auto boxes = window->findChildren<QGroupBox*>();
  QVERIFY(!boxes.isEmpty());
  for (const QGroupBox* pBox : boxes) {
    // contentsRect() is in the box's own coordinates, while geometry() is in those of its parent;
    // the shift by pos() makes the two comparable.
    const QRect contents = pBox->contentsRect().translated(pBox->pos());
    // A line that crosses the border or the title meets the geometry without lying in the
    // contents, and fails.
    QVERIFY2(!pBox->geometry().intersects(line) || contents.contains(line), qPrintable(pBox->title()));
  }
  for (const QLabel* pLabel : window->findChildren<QLabel*>()) {
    // The line would overlap itself, and hidden or empty labels show no text to collide with.
    if (pLabel == pLine || pLabel->isHidden() || pLabel->text().isEmpty()) continue;
    QVERIFY2(!pLabel->geometry().intersects(line), qPrintable(pLabel->text()));
  }
}

void RemoteLineTest::withoutALineThePaneShowsNone() {
  fe_test::FakeFirmware firmware;
  fe::CSimulatorApp app(firmware, "/opt/kvx/kvx3sim");
  const auto window = app.CreateWindow(fe::PanelVariant::Large);
  QVERIFY(window->RemoteLineText().isEmpty());
}

QTEST_MAIN(RemoteLineTest)
#include "remote_line_test.moc"

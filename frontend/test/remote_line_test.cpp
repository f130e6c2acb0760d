// remote_line_test.cpp - the remote-control line's path in the information
// pane: a line made on request shows its client end there.
#include <QTest>

#include "fake_firmware.h"
#include "remote_line.h"
#include "simulator_app.h"
#include "front_panel_dlg.h"
#include "ios_uart.h"
#include "test_root.h"

class RemoteLineTest : public QObject {
  Q_OBJECT

 private slots:
  void aPseudoTerminalShowsItsPathInTheInfoPane();
  void withoutALineThePaneShowsNone();

 private:
  fe_test::TestRoot mRoot{"remote_line"};
};

void RemoteLineTest::aPseudoTerminalShowsItsPathInTheInfoPane() {
  const fwhost::RemoteLine line = fwhost::OpenRemoteLine(fwhost::RemoteChoice("pty"));
  QVERIFY(line.opened);
  QVERIFY(line.clientPath.rfind("/dev/pts/", 0) == 0);
  fe_test::FakeFirmware firmware;
  fe::CSimulatorApp app(firmware, "/opt/kvx/kvx3sim");
  app.SetRemoteLine(line.clientPath);
  const auto window = app.CreateWindow(fe::PanelVariant::Small);
  window->show();
  QCOMPARE(window->RemoteLineText(), QString::fromStdString("Remote: " + line.clientPath));
  IOS_AttachHostDevice(nullptr);
}

void RemoteLineTest::withoutALineThePaneShowsNone() {
  fe_test::FakeFirmware firmware;
  fe::CSimulatorApp app(firmware, "/opt/kvx/kvx3sim");
  const auto window = app.CreateWindow(fe::PanelVariant::Large);
  QVERIFY(window->RemoteLineText().isEmpty());
}

QTEST_MAIN(RemoteLineTest)
#include "remote_line_test.moc"

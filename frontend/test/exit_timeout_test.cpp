// exit_timeout_test.cpp - Exit gives up on "ISM_Sema" after 5 s when an
// application task keeps it (a halted holder), well inside the remote
// call's own bound, and then writes nothing and stops no task.
#include <QTest>

#include "exit_hold.h"
#include "sim_rpc.h"
#include "test_root.h"

class ExitTimeoutTest : public QObject {
  Q_OBJECT

 private slots:
  void exitWritesNothingWhenTheSemaphoreIsKept();

 private:
  fe_test::TestRoot mRoot{"exittimeout"};
};

void ExitTimeoutTest::exitWritesNothingWhenTheSemaphoreIsKept() {
  const fe_test::ExitHoldResult result = fe_test::ExitWhileHolding(60 * KRN_TICKS_PER_SECOND);
  QVERIFY(result.callDone);
  QVERIFY(!result.released);
  QVERIFY(result.exitMs >= 5000);
  QVERIFY(result.exitMs < SIM_REMOTE_CALL_MAX_WAIT_MS);
  QVERIFY(!result.tasksStoppedAtShutdown);
  // The session's files were not written, and Exit says so, naming each.
  QVERIFY(result.exitFailure.find("kept it busy") != std::string::npos);
  QVERIFY(result.exitFailure.find("cable.bin was not written") != std::string::npos);
  QVERIFY(result.exitFailure.find("dset.bin was not written") != std::string::npos);
}

QTEST_MAIN(ExitTimeoutTest)
#include "exit_timeout_test.moc"

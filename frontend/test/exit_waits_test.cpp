// exit_waits_test.cpp - Exit waits while an application task holds
// "ISM_Sema" and stops the tasks (and writes the files) only after the
// release.
#include <QTest>

#include "exit_hold.h"
#include "test_root.h"

class ExitWaitsTest : public QObject {
  Q_OBJECT

 private slots:
  void exitWaitsForTheReleaseThenStopsTheTasks();

 private:
  fe_test::TestRoot mRoot{"exitwaits"};
};

void ExitWaitsTest::exitWaitsForTheReleaseThenStopsTheTasks() {
  constexpr UNSIGNED kHoldTicks = 100;  // 2 s
  const fe_test::ExitHoldResult result = fe_test::ExitWhileHolding(kHoldTicks);
  QVERIFY(result.callDone);
  QVERIFY(result.released);
  QVERIFY(result.exitMs >= (kHoldTicks - 10) * KRN_TICK_MS);
  QVERIFY(result.tasksStoppedAtShutdown);
  QVERIFY(result.exitFailure.empty());
}

QTEST_MAIN(ExitWaitsTest)
#include "exit_waits_test.moc"

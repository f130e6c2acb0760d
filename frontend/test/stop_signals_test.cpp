// stop_signals_test.cpp - SIGINT, SIGTERM and SIGHUP reach the window
// thread as an event: the stop runs once, from the event loop, and the
// handlers go with the watcher.
#include <QCoreApplication>
#include <QTest>
#include <csignal>

#include "stop_signals.h"

namespace {

// Runs the window thread's events that are ready, without waiting: the
// signal's byte is in the pipe once raise() has returned.
void RunReadyEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool HandlerIsDefault(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action.sa_handler == SIG_DFL;
}

}  // namespace

class StopSignalsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachSignalStopsOnceFromTheEventLoop_data();
  void eachSignalStopsOnceFromTheEventLoop();
};

void StopSignalsTest::eachSignalStopsOnceFromTheEventLoop_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGINT") << SIGINT;
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void StopSignalsTest::eachSignalStopsOnceFromTheEventLoop() {
  QFETCH(int, signal);
  int stops = 0;
  {
    fe::StopSignals watcher([&stops] { ++stops; });
    QVERIFY(watcher.IsInstalled());
    QVERIFY(!HandlerIsDefault(signal));
    std::raise(signal);
    QCOMPARE(stops, 0);  // not from the handler: from the event loop
    RunReadyEvents();
    QCOMPARE(stops, 1);
    // A second signal, of any kind, while the exit runs: no second stop.
    std::raise(SIGTERM);
    std::raise(signal);
    RunReadyEvents();
    QCOMPARE(stops, 1);
  }
  // The watcher gone, the signals end the program again as by default.
  for (const int each : {SIGINT, SIGTERM, SIGHUP}) QVERIFY(HandlerIsDefault(each));
  // A new watcher starts with an empty pipe and stops again.
  fe::StopSignals again([&stops] { ++stops; });
  RunReadyEvents();
  QCOMPARE(stops, 1);
  std::raise(signal);
  RunReadyEvents();
  QCOMPARE(stops, 2);
}

QTEST_GUILESS_MAIN(StopSignalsTest)
#include "stop_signals_test.moc"

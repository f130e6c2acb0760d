// stop_signals.h - SIGINT, SIGTERM and SIGHUP as an event of the window
// thread: the handler writes a byte into a pipe whose reading end the event
// loop watches, so the program sleeps until a signal comes instead of
// polling a flag.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace fe {

class StopSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; `onStop` runs in the window thread once, at the
  // first of the signals (later ones do nothing). Without its pipe the
  // program ends on the signal as it would without handlers.
  explicit StopSignals(std::function<void()> onStop, QObject* pParent = nullptr);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool IsInstalled() const { return mpNotifier != nullptr; }

 private:
  void OnReadable();

  std::function<void()> mOnStop;
  std::unique_ptr<QSocketNotifier> mpNotifier;
  bool mStopped = false;
};

}  // namespace fe

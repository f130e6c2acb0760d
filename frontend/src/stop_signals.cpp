// stop_signals.cpp - the stop signals' pipe and its watcher.
#include "stop_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace fe {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// The pipe's ends; the handler only writes to the second (write is safe in
// a signal handler, and a full pipe already holds a wake-up).
std::array<int, 2> sPipe{-1, -1};

extern "C" void stop_OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(sPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onStop, QObject* pParent)
    : QObject(pParent), mOnStop(std::move(onStop)) {
  if (sPipe[0] >= 0 || pipe2(sPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  mpNotifier = std::make_unique<QSocketNotifier>(sPipe[0], QSocketNotifier::Read);
  connect(mpNotifier.get(), &QSocketNotifier::activated, this, &StopSignals::OnReadable);
  struct sigaction action {};
  action.sa_handler = stop_OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
  if (mpNotifier == nullptr) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
  mpNotifier.reset();
  for (int& end : sPipe) {
    close(end);
    end = -1;
  }
}

void StopSignals::OnReadable() {
  char bytes[16];
  while (read(sPipe[0], bytes, sizeof(bytes)) > 0) {
  }
  if (mStopped) return;
  mStopped = true;  // the exit path runs once, whatever signal follows
  mOnStop();
}

}  // namespace fe

// host_serial_watch.cpp - the client close watch on inotify.
#include "host_serial_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

HOST_ClientCloseWatch::HOST_ClientCloseWatch(std::string clientPath)
    : mClientPath(std::move(clientPath)) {
  mInotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (mInotifyFd < 0) return;
  // Only closes of descriptors opened for writing: the port's own looks at
  // the client's end open it read-only, and a client sends its commands.
  if (mStop.Fd() < 0 || ::inotify_add_watch(mInotifyFd, mClientPath.c_str(), IN_CLOSE_WRITE) < 0) {
    ::close(mInotifyFd);
    mInotifyFd = -1;
    return;
  }
  mThread = std::thread([this] { Loop(); });
}

HOST_ClientCloseWatch::~HOST_ClientCloseWatch() {
  if (mThread.joinable()) {
    mStop.Raise();
    mThread.join();
  }
  if (mInotifyFd >= 0) ::close(mInotifyFd);
}

std::optional<std::unique_lock<std::mutex>> HOST_ClientCloseWatch::HoldOpen() {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mClosed) return std::nullopt;
  return lock;
}

bool HOST_ClientCloseWatch::TakeClose() {
  const std::lock_guard<std::mutex> lock(mMutex);
  // The events queued so far are taken here too, whether or not the thread
  // has woken for them yet: a close is queued before its hang-up shows.
  const std::uint32_t closes = ReadCloses();
  if (closes > 0) DiscardClientInput(closes);
  const bool closed = mClosed;
  mClosed = false;
  return closed;
}

std::uint32_t HOST_ClientCloseWatch::ClosesSeen() {
  const std::lock_guard<std::mutex> lock(mMutex);
  return mClosesSeen;
}

void HOST_ClientCloseWatch::Loop() {
  for (;;) {
    std::array<pollfd, 2> fds{{{mStop.Fd(), POLLIN, 0}, {mInotifyFd, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[0].revents & POLLIN) != 0) return;
    if ((fds[1].revents & (POLLERR | POLLNVAL)) != 0) return;
    const std::lock_guard<std::mutex> lock(mMutex);
    const std::uint32_t closes = ReadCloses();
    if (closes > 0) DiscardClientInput(closes);
  }
}

std::uint32_t HOST_ClientCloseWatch::ReadCloses() {
  std::uint32_t closes = 0;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(mInotifyFd, buffer.data(), buffer.size());
    if (n <= 0) return closes;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      if ((event.mask & IN_CLOSE_WRITE) != 0) ++closes;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

void HOST_ClientCloseWatch::DiscardClientInput(std::uint32_t closes) {
  const int client = ::open(mClientPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (client >= 0) {
    ::tcflush(client, TCIFLUSH);
    ::close(client);
  }
  mClosed = true;
  mClosesSeen += closes;
}

// host_serial.cpp - the host serial port on termios.
#include "host_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// What a client's close takes in at most: the host kernel holds far less
// for a pseudo-terminal (some 68 kB); the bound only keeps a writer that
// never stops from holding the pump.
constexpr std::size_t kMaxHeld = 1u << 20;

using host_Clock = std::chrono::steady_clock;

// When a wait of `milliseconds` ends: never for a negative time.
host_Clock::time_point host_WaitEnd(int milliseconds) {
  if (milliseconds < 0) return host_Clock::time_point::max();
  return host_Clock::now() + std::chrono::milliseconds(milliseconds);
}

// What is left of a wait that ends at `end`, as poll takes it (-1: no end).
int host_TimeLeft(host_Clock::time_point end) {
  if (end == host_Clock::time_point::max()) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - host_Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// A wait with nothing to wait on: a wait without end would never return.
void host_SleepFor(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

tcflag_t host_CharacterSize(std::uint8_t dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

}  // namespace

HOST_WakeSignal::HOST_WakeSignal() : mFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

HOST_WakeSignal::~HOST_WakeSignal() {
  if (mFd >= 0) ::close(mFd);
}

void HOST_WakeSignal::Raise() const {
  if (mFd < 0) return;
  const std::uint64_t one = 1;
  // Non-blocking: a counter at its limit is raised already.
  (void)!::write(mFd, &one, sizeof one);
}

void HOST_WakeSignal::Clear() const {
  if (mFd < 0) return;
  std::uint64_t count = 0;
  (void)!::read(mFd, &count, sizeof count);
}

std::string HOST_SerialDevicePath(int port) {
  const bool first = (port == 1);
  const char* pOverride = std::getenv(first ? "KVX3SIM_COM1" : "KVX3SIM_COM2");
  if (pOverride != nullptr && *pOverride != '\0') return pOverride;
  return first ? "/dev/ttyS0" : "/dev/ttyS1";
}

HOST_SerialPort::HOST_SerialPort() = default;

HOST_SerialPort::~HOST_SerialPort() { Close(); }

bool HOST_SerialPort::Open(const std::string& devicePath) {
  Close();
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct termios tio {};
  if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return false;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    ::close(fd);
    return false;
  }
  mFd = fd;
  return true;
}

bool HOST_SerialPort::OpenPseudoTerminal(std::string* pClientPath) {
  Close();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0) return false;
  std::array<char, 128> name{};
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name.data(), name.size()) != 0) {
    ::close(master);
    return false;
  }
  // The client's end keeps its settings while the master is open.
  const int client = ::open(name.data(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct termios tio {};
  const bool raw = client >= 0 && ::tcgetattr(client, &tio) == 0 &&
                   (::cfmakeraw(&tio), ::tcsetattr(client, TCSANOW, &tio) == 0);
  if (client >= 0) ::close(client);
  if (!raw) {
    ::close(master);
    return false;
  }
  mFd = master;
  mOwnPair = true;
  // Made after the port's own open of the client's end above, whose close
  // is no client's. Without it no close is seen (a block a client leaves
  // unfinished then ends at its read's time-out), and no open: a new client
  // on the hung-up pair gives no event of its own.
  mCloseWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (mCloseWatch >= 0 &&
      ::inotify_add_watch(mCloseWatch, name.data(), IN_OPEN | IN_CLOSE_WRITE) < 0) {
    ::close(mCloseWatch);
    mCloseWatch = -1;
  }
  if (pClientPath != nullptr) *pClientPath = name.data();
  return true;
}

void HOST_SerialPort::Close() {
  if (mFd >= 0) {
    ::close(mFd);
    mFd = -1;
  }
  if (mCloseWatch >= 0) {
    ::close(mCloseWatch);
    mCloseWatch = -1;
  }
  {
    const std::lock_guard<std::mutex> lock(mWatchLock);
    mCloseSeen = false;
    mWatchLost = false;
  }
  mOwnPair = false;
  DropHeld();
}

bool HOST_SerialPort::TakeWatchEvents() const {
  if (mCloseWatch < 0) return false;
  const std::lock_guard<std::mutex> lock(mWatchLock);
  alignas(inotify_event) std::array<char, 1024> events{};
  bool changed = false;
  for (;;) {
    const ssize_t n = ::read(mCloseWatch, events.data(), events.size());
    if (n <= 0) break;
    const auto end = static_cast<std::size_t>(n);
    for (std::size_t at = 0; at + sizeof(inotify_event) <= end;) {
      inotify_event event{};
      std::memcpy(&event, events.data() + at, sizeof event);
      at += sizeof event + event.len;
      // Opens are no closes: the port's own looks at the client's end open
      // it too. A full queue lost events of either kind: both count.
      if ((event.mask & (IN_CLOSE_WRITE | IN_Q_OVERFLOW)) != 0) mCloseSeen = true;
      if ((event.mask & (IN_OPEN | IN_Q_OVERFLOW)) != 0) changed = true;
      if ((event.mask & IN_IGNORED) != 0) {
        mWatchLost = true;
        changed = true;
      }
    }
  }
  return changed;
}

bool HOST_SerialPort::ClosePending() const {
  const std::lock_guard<std::mutex> lock(mWatchLock);
  return mCloseSeen;
}

bool HOST_SerialPort::WatchesClients() const {
  const std::lock_guard<std::mutex> lock(mWatchLock);
  return mCloseWatch >= 0 && !mWatchLost;
}

bool HOST_SerialPort::TakeClientClose() {
  if (mCloseWatch < 0) return false;
  (void)TakeWatchEvents();
  {
    const std::lock_guard<std::mutex> lock(mWatchLock);
    if (!mCloseSeen) return false;
    mCloseSeen = false;
  }
  // A read that finds nothing first waits for what the host kernel still
  // carries to this end, and each read lets on what a full queue kept
  // back: reading until nothing comes takes every byte written so far.
  std::array<std::uint8_t, 4096> chunk{};
  const std::lock_guard<std::mutex> lock(mHeldLock);
  while (mHeld.size() < kMaxHeld) {
    const ssize_t n = ::read(mFd, chunk.data(), chunk.size());
    if (n <= 0) break;
    mHeld.insert(mHeld.end(), chunk.begin(), chunk.begin() + n);
  }
  return true;
}

std::size_t HOST_SerialPort::HeldInput() const {
  const std::lock_guard<std::mutex> lock(mHeldLock);
  return HeldLeft();
}

std::size_t HOST_SerialPort::HeldLeft() const { return mHeld.size() - mHeldRead; }

void HOST_SerialPort::DropHeld() {
  const std::lock_guard<std::mutex> lock(mHeldLock);
  mHeld.clear();
  mHeldRead = 0;
}


bool HOST_SerialPort::Apply(const Settings& settings) {
  if (mFd < 0) return false;
  // The master's settings are the client end's: a client that set its own
  // (VMIN, VTIME, a rate) keeps them through every push of the line's.
  if (mOwnPair) return true;
  struct termios tio {};
  if (::tcgetattr(mFd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD);
  tio.c_cflag |= host_CharacterSize(settings.dataBits);
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  if (settings.parity == 'E' || settings.parity == 'O') {
    tio.c_cflag |= PARENB;
    if (settings.parity == 'O') tio.c_cflag |= PARODD;
  }
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (settings.outputXonXoff) tio.c_iflag |= IXON;
  if (settings.inputXonXoff) tio.c_iflag |= IXOFF;
  tio.c_cc[VSTART] = static_cast<cc_t>(settings.xonChar);
  tio.c_cc[VSTOP] = static_cast<cc_t>(settings.xoffChar);
  // The port's own reads never block (the descriptor is non-blocking); on a
  // terminal shared with a client its reads wait for a byte instead of
  // ending at once.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(mFd, TCSANOW, &tio) != 0) return false;
  // Set the rate last and by number, so that a rate without a standard
  // constant (56000, 14400) is exact too.
  return host_SetExactRate(mFd, settings.baudrate);
}

void HOST_SerialPort::PurgeInput() {
  if (mFd >= 0) ::tcflush(mFd, TCIFLUSH);
  DropHeld();
}

void HOST_SerialPort::PurgeOutput() {
  if (mFd < 0) return;
  ::tcflush(mFd, TCOFLUSH);
  // On a pseudo-terminal's master the output queue is empty at once: what
  // waits for the client sits in the input queue of the client's end, and
  // survives the client's close. Only a flush of that end drops it.
  std::array<char, 128> name{};
  if (::ptsname_r(mFd, name.data(), name.size()) != 0) return;
  // Read-only, as every look of the port at the client's end.
  const int client = ::open(name.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (client < 0) return;
  ::tcflush(client, TCIFLUSH);
  ::close(client);
}

void HOST_SerialPort::Purge() {
  if (mFd >= 0) ::tcflush(mFd, TCIOFLUSH);
  DropHeld();
}

bool HOST_SerialPort::HungUp() const {
  if (mFd < 0) return true;
  pollfd fd{mFd, POLLIN, 0};
  return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool HOST_SerialPort::WaitInput(int milliseconds) const { return WaitReady(milliseconds, true, false); }

bool HOST_SerialPort::WaitReady(int milliseconds, bool input, bool room) const {
  const short events = static_cast<short>((input ? POLLIN : 0) | (room ? POLLOUT : 0));
  const host_Clock::time_point end = host_WaitEnd(milliseconds);
  bool peerGone = false;  // the device said so in this wait
  for (;;) {
    if (input && HeldInput() > 0) return true;
    if (ClosePending()) return true;
    // A hung-up device is ready at once: it is waited on only while it
    // holds what its last client wrote (a hung-up device still hands that
    // out), so that a caller's loop never spins.
    const bool deviceUsable =
        mFd >= 0 && events != 0 && !peerGone && (!HungUp() || (input && InputQueued() > 0));
    if (!deviceUsable && mCloseWatch < 0) {
      host_SleepFor(host_TimeLeft(end));
      return false;
    }
    std::array<pollfd, 2> fds{{{deviceUsable ? mFd : -1, events, 0}, {mCloseWatch, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), host_TimeLeft(end)) <= 0) return false;
    const pollfd& fd = fds[0];
    if ((fd.revents & events & POLLIN) != 0) return true;
    if (fd.revents != 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return true;
    if (fd.revents != 0) peerGone = true;
    // A close ends the wait above; a new client is waited on from now on.
    if (fds[1].revents != 0 && TakeWatchEvents()) peerGone = false;
    if (host_TimeLeft(end) == 0) return false;
  }
}

bool HOST_SerialPort::WaitInputOrWake(int milliseconds, const HOST_WakeSignal& wake, bool input) const {
  const host_Clock::time_point end = host_WaitEnd(milliseconds);
  for (;;) {
    if (input && HeldInput() > 0) return true;
    if (ClosePending()) return true;
    // A hung-up device is ready at once: it is waited on only while it holds
    // what its last client wrote, else only the wake and the watch are, so
    // that a caller's loop never spins.
    const bool deviceUsable = input && mFd >= 0 && (!HungUp() || InputQueued() > 0);
    std::array<pollfd, 3> fds{{{wake.Fd(), POLLIN, 0},
                               {deviceUsable ? mFd : -1, POLLIN, 0},
                               {mCloseWatch, POLLIN, 0}}};
    if (wake.Fd() < 0 && !deviceUsable && mCloseWatch < 0) {
      host_SleepFor(host_TimeLeft(end));
      return false;
    }
    if (::poll(fds.data(), fds.size(), host_TimeLeft(end)) <= 0) return false;
    const bool woken = (fds[0].revents & POLLIN) != 0;
    if (woken) wake.Clear();
    const bool came = (fds[1].revents & POLLIN) != 0;
    if (woken || came) return true;
    // An open needs no step: the new client is waited on from now on, and
    // the wait goes on. A lost watch ends it: the caller must look for
    // clients itself from now on.
    const bool changed = fds[2].revents != 0 && TakeWatchEvents();
    if (ClosePending()) return true;
    if (changed && !WatchesClients()) return false;
    // The peer went: the caller's step sees it.
    if (fds[1].revents != 0) return false;
    if (host_TimeLeft(end) == 0) return false;
  }
}

std::size_t HOST_SerialPort::InputQueued() const {
  int count = 0;
  if (mFd < 0 || ::ioctl(mFd, FIONREAD, &count) != 0 || count < 0) count = 0;
  return HeldInput() + static_cast<std::size_t>(count);
}

std::size_t HOST_SerialPort::PeerUnread() const {
  std::array<char, 128> name{};
  if (mFd < 0 || ::ptsname_r(mFd, name.data(), name.size()) != 0) return OutputQueued();
  if (HungUp()) return 0;
  const int client = ::open(name.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (client < 0) return 0;
  // Bytes just written here reach the client's end on a kernel thread; a
  // poll of that end that finds nothing there waits until they have, so
  // that bytes on their way are never counted as read.
  pollfd fd{client, POLLIN, 0};
  (void)::poll(&fd, 1, 0);
  int count = 0;
  if (::ioctl(client, FIONREAD, &count) != 0 || count < 0) count = 0;
  ::close(client);
  return static_cast<std::size_t>(count);
}

std::size_t HOST_SerialPort::OutputQueued() const {
  int count = 0;
  if (mFd < 0 || ::ioctl(mFd, TIOCOUTQ, &count) != 0 || count < 0) return 0;
  return static_cast<std::size_t>(count);
}

std::size_t HOST_SerialPort::Read(void* pData, std::size_t maxBytes) {
  if (mFd < 0 || maxBytes == 0) return 0;
  {
    const std::lock_guard<std::mutex> lock(mHeldLock);
    if (HeldLeft() > 0) {
      const std::size_t n = std::min(maxBytes, HeldLeft());
      std::copy_n(mHeld.begin() + static_cast<std::ptrdiff_t>(mHeldRead), n,
                  static_cast<std::uint8_t*>(pData));
      mHeldRead += n;
      if (HeldLeft() == 0) {
        mHeld.clear();
        mHeldRead = 0;
      }
      return n;
    }
  }
  const ssize_t n = ::read(mFd, pData, maxBytes);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

long HOST_SerialPort::Write(const void* pData, std::size_t nrBytes) {
  if (mFd < 0) return -1;
  if (nrBytes == 0) return 0;
  const ssize_t n = ::write(mFd, pData, nrBytes);
  if (n >= 0) return static_cast<long>(n);
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

std::uint32_t HOST_SerialPort::CurrentBaudrate() const {
  std::uint32_t rate = 0;
  if (mFd < 0 || !host_GetExactRate(mFd, &rate)) return 0;
  return rate;
}

// host_serial_test.cpp - the host serial port on a pseudo-terminal pair.
#include "host_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "thread_wait_testing.h"

namespace {

class HostSerial : public testing::Test {
 protected:
  void SetUp() override {
    std::array<char, 128> name{};
    ASSERT_EQ(::openpty(&mMaster, &mSlave, name.data(), nullptr, nullptr), 0);
    mName = name.data();
    ASSERT_TRUE(mPort.Open(mName));
  }
  void TearDown() override {
    mPort.Close();
    if (mMaster >= 0) ::close(mMaster);
    if (mSlave >= 0) ::close(mSlave);
  }
  // Waits for the host kernel to hand bytes from one side to the other.
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 5000) == 1;
  }
  int mMaster = -1;
  int mSlave = -1;
  std::string mName;
  HOST_SerialPort mPort;
};

TEST(HostSerialPath, ComPortsMapToDevicesOrTheirOverrides) {
  ::unsetenv("KVX3SIM_COM1");
  ::unsetenv("KVX3SIM_COM2");
  EXPECT_EQ(HOST_SerialDevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(HOST_SerialDevicePath(2), "/dev/ttyS1");
  EXPECT_EQ(HOST_SerialDevicePath(7), "/dev/ttyS1");
  ::setenv("KVX3SIM_COM2", "/dev/pts/9", 1);
  EXPECT_EQ(HOST_SerialDevicePath(2), "/dev/pts/9");
  EXPECT_EQ(HOST_SerialDevicePath(1), "/dev/ttyS0");
}

TEST(HostSerialPath, OnlyTerminalsOpen) {
  HOST_SerialPort port;
  EXPECT_FALSE(port.Open("/nonexistent/tty"));
  EXPECT_FALSE(port.Open("/dev/null"));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Read(nullptr, 0), 0u);
  EXPECT_EQ(port.CurrentBaudrate(), 0u);
}

TEST_F(HostSerial, RawModeAndTheLineSettings) {
  HOST_SerialPort::Settings settings;
  settings.baudrate = 38400;
  settings.outputXonXoff = true;
  settings.inputXonXoff = false;
  ASSERT_TRUE(mPort.Apply(settings));
  termios tio{};
  ASSERT_EQ(::tcgetattr(mSlave, &tio), 0);
  EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_NE(tio.c_iflag & IXON, 0u);
  EXPECT_EQ(tio.c_iflag & IXOFF, 0u);
  EXPECT_EQ(tio.c_cc[VSTART], 17);
  EXPECT_EQ(tio.c_cc[VSTOP], 19);
  EXPECT_EQ(mPort.CurrentBaudrate(), 38400u);
}

TEST_F(HostSerial, RatesWithoutAStandardConstantAreExact) {
  for (const std::uint32_t rate : {56000u, 14400u, 115200u, 300u}) {
    HOST_SerialPort::Settings settings;
    settings.baudrate = rate;
    ASSERT_TRUE(mPort.Apply(settings)) << rate;
    EXPECT_EQ(mPort.CurrentBaudrate(), rate);
    std::uint32_t seen = 0;
    ASSERT_TRUE(host_GetExactRate(mSlave, &seen));
    EXPECT_EQ(seen, rate);
  }
}

TEST_F(HostSerial, BytesBothWaysAndPurge) {
  ASSERT_TRUE(mPort.Apply(HOST_SerialPort::Settings{}));
  const std::array<std::uint8_t, 5> out = {0x00, '\n', '\r', 0x11, 0xFF};
  EXPECT_EQ(mPort.Write(out.data(), out.size()), static_cast<long>(out.size()));
  ASSERT_TRUE(Readable(mMaster));
  std::array<std::uint8_t, 16> got{};
  EXPECT_EQ(::read(mMaster, got.data(), got.size()), 5);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), got.begin()));

  ASSERT_EQ(::write(mMaster, "\r\nxy", 4), 4);
  ASSERT_TRUE(Readable(mSlave));
  EXPECT_EQ(mPort.InputQueued(), 4u);
  EXPECT_EQ(mPort.Read(got.data(), 2), 2u);
  EXPECT_EQ(got[0], '\r');
  EXPECT_EQ(got[1], '\n');
  mPort.Purge();
  EXPECT_EQ(mPort.InputQueued(), 0u);
  EXPECT_EQ(mPort.Read(got.data(), got.size()), 0u);  // nothing, and no wait
}

TEST_F(HostSerial, AWriteAfterThePeerHasGoneFails) {
  ::close(mMaster);
  mMaster = -1;
  EXPECT_EQ(mPort.Write("x", 1), -1);
}

}  // namespace

namespace {

// A pair made by the port itself: the client's end is raw, the port sees
// it come and go, and waiting for input on a hung-up port does not spin.
TEST(HostSerialPseudoTerminal, TheClientEndIsRawAndItsComingAndGoingIsSeen) {
  HOST_SerialPort port;
  std::string path;
  ASSERT_TRUE(port.OpenPseudoTerminal(&path));
  EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u);
  EXPECT_TRUE(port.HungUp());
  EXPECT_FALSE(port.WaitInput(20));

  const int client = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(client, 0);
  termios tio{};
  ASSERT_EQ(::tcgetattr(client, &tio), 0);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_FALSE(port.HungUp());
  ASSERT_EQ(::write(client, "\r\n", 2), 2);
  ASSERT_TRUE(port.WaitInput(5000));
  std::array<char, 4> bytes{};
  EXPECT_EQ(port.Read(bytes.data(), bytes.size()), 2u);
  EXPECT_EQ(std::string(bytes.data(), 2), "\r\n");

  // Purging the input leaves the client's unread input alone.
  EXPECT_EQ(port.Write("ok", 2), 2);
  ASSERT_EQ(::write(client, "x", 1), 1);
  ASSERT_TRUE(port.WaitInput(5000));
  port.PurgeInput();
  EXPECT_EQ(port.InputQueued(), 0u);
  pollfd fd{client, POLLIN, 0};
  ASSERT_EQ(::poll(&fd, 1, 5000), 1);
  EXPECT_EQ(::read(client, bytes.data(), bytes.size()), 2);
  ::close(client);
  EXPECT_TRUE(port.HungUp());
}

// The pump waits on the device and on a wake the firmware raises when it
// queues bytes to send. The waits below are 5 s: a missing wake shows as a
// wait that runs its full time.
TEST(HostSerialWake, ARaiseEndsAWaitForInputAtOnceAndIsTakenBack) {
  HOST_SerialPort port;
  std::string path;
  ASSERT_TRUE(port.OpenPseudoTerminal(&path));
  const int client = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(client, 0);
  const HOST_WakeSignal wake;
  ASSERT_GE(wake.Fd(), 0);
  EXPECT_FALSE(port.WaitInputOrWake(20, wake));

  const auto WaitMs = [&port, &wake] {
    const auto started = std::chrono::steady_clock::now();
    const bool came = port.WaitInputOrWake(5000, wake);
    const auto spent = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(came);
    return std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
  };
  // Raised by another thread while (or just before) the pump waits.
  std::thread raiser([&wake] { wake.Raise(); });
  EXPECT_LT(WaitMs(), 4000);
  raiser.join();
  // The raise was taken back, also when several came before the wait.
  EXPECT_FALSE(port.WaitInputOrWake(20, wake));
  wake.Raise();
  wake.Raise();
  EXPECT_LT(WaitMs(), 4000);
  EXPECT_FALSE(port.WaitInputOrWake(20, wake));

  // Input still ends the wait.
  ASSERT_EQ(::write(client, "x", 1), 1);
  EXPECT_LT(WaitMs(), 4000);
  std::array<char, 1> byte{};
  EXPECT_EQ(port.Read(byte.data(), byte.size()), 1u);
  ::close(client);
  // So does the client's close, until the pump has taken it: also a wait
  // that finds nothing else to wait for.
  EXPECT_LT(WaitMs(), 4000);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(port.WaitReady(5000, false, false));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_TRUE(port.TakeClientClose());

  // With the peer gone the device is not waited on (it is ready at once),
  // but a raise still ends the wait: the pump then drops what was queued.
  ASSERT_TRUE(port.HungUp());
  EXPECT_FALSE(port.WaitInputOrWake(20, wake));
  wake.Raise();
  EXPECT_LT(WaitMs(), 4000);
}

}  // namespace

namespace {

// The bytes waiting unread at a client's end of the line.
int Unread(int client) {
  int count = 0;
  return ::ioctl(client, FIONREAD, &count) == 0 ? count : -1;
}

// Waits (5 s at most) until `done` holds; the host kernel moves bytes on
// its own.
template <typename Done>
bool Eventually(Done done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

class HostSerialClientEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mPort.OpenPseudoTerminal(&mPath));
    OpenClient();
  }
  void TearDown() override {
    if (mClient >= 0) ::close(mClient);
  }
  void OpenClient() {
    mClient = ::open(mPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(mClient, 0);
  }
  // Sends `text` and waits until all of it sits unread at the client's end.
  void LeaveUnread(const std::string& text) {
    ASSERT_EQ(mPort.Write(text.data(), text.size()), static_cast<long>(text.size()));
    ASSERT_TRUE(Eventually([this, &text] { return Unread(mClient) == static_cast<int>(text.size()); }));
  }
  std::string ReadClient(std::size_t count) {
    std::string got;
    std::array<char, 64> bytes{};
    while (got.size() < count) {
      pollfd fd{mClient, POLLIN, 0};
      if (::poll(&fd, 1, 5000) != 1) break;
      const ssize_t n = ::read(mClient, bytes.data(), std::min(bytes.size(), count - got.size()));
      if (n <= 0) break;
      got.append(bytes.data(), static_cast<std::size_t>(n));
    }
    return got;
  }
  HOST_SerialPort mPort;
  std::string mPath;
  int mClient = -1;
};

// On a pseudo-terminal's master the output queue is empty at once: what
// waits for the client is the input of the client's end, which the purge
// must reach.
TEST_F(HostSerialClientEnd, PurgingTheOutputDropsWhatWaitsUnreadAtTheClientsEnd) {
  LeaveUnread("stale");
  EXPECT_EQ(mPort.PeerUnread(), 5u);
  mPort.PurgeOutput();
  EXPECT_EQ(Unread(mClient), 0);
  EXPECT_EQ(mPort.PeerUnread(), 0u);
  ASSERT_EQ(mPort.Write("new", 3), 3);
  EXPECT_EQ(ReadClient(3), "new");
}

// The client's unread count includes the bytes just written, also while the
// host kernel is still carrying them to the client's end: a count of none
// for bytes on their way would take a client that has not read yet for one
// that has.
TEST_F(HostSerialClientEnd, BytesOnTheirWayCountAsUnread) {
  for (int round = 0; round < 300; ++round) {
    ASSERT_EQ(mPort.Write("answer", 6), 6);
    ASSERT_EQ(mPort.PeerUnread(), 6u) << "round " << round;
    ASSERT_EQ(ReadClient(6), "answer");
  }
}

// Like a cable: what a client wrote just before its close is read after
// it, and the waits see it there, though nobody holds the line any more;
// once it is read, the hung-up device is waited on no more.
TEST_F(HostSerialClientEnd, WhatAClientWroteBeforeItsCloseIsStillRead) {
  ASSERT_EQ(::write(mClient, "last", 4), 4);
  ::close(mClient);
  mClient = -1;
  ASSERT_TRUE(Eventually([this] { return mPort.HungUp() && mPort.InputQueued() == 4; }));
  const HOST_WakeSignal wake;
  EXPECT_TRUE(mPort.WaitInput(5000));
  EXPECT_TRUE(mPort.WaitReady(5000, true, false));
  EXPECT_TRUE(mPort.WaitInputOrWake(5000, wake));
  std::array<char, 8> bytes{};
  EXPECT_EQ(mPort.Read(bytes.data(), bytes.size()), 4u);
  EXPECT_EQ(std::string(bytes.data(), 4), "last");
  EXPECT_TRUE(mPort.TakeClientClose());  // as the pump does
  EXPECT_FALSE(mPort.WaitInput(20));
  EXPECT_FALSE(mPort.WaitReady(20, true, false));
  EXPECT_FALSE(mPort.WaitInputOrWake(20, wake));
}

// A close by a program that could write the client's end is seen, once
// however many came since the last look; the port's own looks at that end
// (its making, the unread count, the purge: they only read) and a reader's
// close are none.
TEST_F(HostSerialClientEnd, AWritersCloseIsSeenOnceAndTheReadersAreNone) {
  EXPECT_FALSE(mPort.TakeClientClose());
  (void)mPort.PeerUnread();
  mPort.PurgeOutput();
  const int reader = ::open(mPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::close(reader);
  EXPECT_FALSE(mPort.TakeClientClose());

  // A writer of its own (a shell's redirection) while the client holds on.
  const int writer = ::open(mPath.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ::close(writer);
  EXPECT_TRUE(mPort.WaitInput(5000));  // no input came: the close ends the wait
  EXPECT_TRUE(mPort.TakeClientClose());
  EXPECT_FALSE(mPort.TakeClientClose());

  ::close(mClient);
  mClient = -1;
  OpenClient();
  ::close(mClient);
  mClient = -1;
  EXPECT_TRUE(mPort.TakeClientClose());
  EXPECT_FALSE(mPort.TakeClientClose());
}

// At a close every byte the client wrote is taken in, also what the host
// kernel kept back beyond its queue of the line (some 4 kB), which its
// count of waiting input leaves out. Held bytes are read first, never in
// one read with later ones: a next client's bytes come after them.
TEST_F(HostSerialClientEnd, AllAClientWroteIsTakenInAtItsCloseAndReadFirst) {
  std::vector<std::uint8_t> sent(16000);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t done = 0; done < sent.size();) {
    const ssize_t n = ::write(mClient, sent.data() + done, std::min<std::size_t>(1000, sent.size() - done));
    ASSERT_GT(n, 0);  // the pair takes this much without a read
    done += static_cast<std::size_t>(n);
  }
  ::close(mClient);
  mClient = -1;
  ASSERT_TRUE(mPort.TakeClientClose());
  EXPECT_EQ(mPort.HeldInput(), sent.size());
  // The waits see the held bytes, though the host kernel has none left.
  const HOST_WakeSignal wake;
  EXPECT_TRUE(mPort.WaitInput(5000));
  EXPECT_TRUE(mPort.WaitInputOrWake(5000, wake));

  OpenClient();
  ASSERT_EQ(::write(mClient, "next", 4), 4);
  ASSERT_TRUE(Eventually([this, &sent] { return mPort.InputQueued() == sent.size() + 4; }));
  std::vector<std::uint8_t> got(sent.size() + 100);
  ASSERT_EQ(mPort.Read(got.data(), got.size()), sent.size());
  got.resize(sent.size());
  EXPECT_EQ(got, sent);
  EXPECT_EQ(mPort.HeldInput(), 0u);
  std::array<char, 8> next{};
  ASSERT_EQ(mPort.Read(next.data(), next.size()), 4u);
  EXPECT_EQ(std::string(next.data(), 4), "next");
}

// The client's end is set raw once, at the pair's making, its reads
// waiting for a byte (a plain reader, cat, does not end at once); from then
// on its settings are the client's: the line's settings, pushed at every
// rate change and printer hand-over, leave what the client set alone.
TEST_F(HostSerialClientEnd, TheClientsOwnSettingsStayItsOwn) {
  termios tio{};
  ASSERT_EQ(::tcgetattr(mClient, &tio), 0);
  EXPECT_EQ(tio.c_cc[VMIN], 1);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 5;
  tio.c_iflag |= IXOFF;
  ASSERT_EQ(::cfsetspeed(&tio, B9600), 0);
  ASSERT_EQ(::tcsetattr(mClient, TCSANOW, &tio), 0);
  HOST_SerialPort::Settings settings;
  for (const std::uint32_t rate : {115200u, 19200u}) {
    settings.baudrate = rate;
    settings.outputXonXoff = true;
    EXPECT_TRUE(mPort.Apply(settings));
    termios after{};
    ASSERT_EQ(::tcgetattr(mClient, &after), 0);
    EXPECT_EQ(after.c_cc[VMIN], 0);
    EXPECT_EQ(after.c_cc[VTIME], 5);
    EXPECT_EQ(after.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXOFF));
    EXPECT_EQ(::cfgetospeed(&after), static_cast<speed_t>(B9600));
  }
}

}  // namespace

namespace {

// Whether thread `tid` of this process sleeps in a poll of the host without
// a time-out: a wait of the port that has begun and that only an event can
// end.
bool SleepsInPollWithoutEnd(pid_t tid) {
  return krn_testing::SleepsInPollWithoutEnd("/proc/self/task/" + std::to_string(tid));
}

// A WaitInputOrWake without time-out on a thread of its own. A wait that
// has not ended 5 s after the test's event is ended with the wake, and the
// test fails: a lost event cannot hang it.
class EndlessWait {
 public:
  EndlessWait(const HOST_SerialPort& port, const HOST_WakeSignal& wake)
      : mWake(wake), mThread([this, &port] {
          mTid.set_value(::gettid());
          mResult.set_value(port.WaitInputOrWake(-1, mWake));
        }) {}
  ~EndlessWait() {
    if (mResultSeen.valid()) mWake.Raise();  // not ended yet
    mThread.join();
    mWake.Clear();  // the next wait starts afresh
  }
  EndlessWait(const EndlessWait&) = delete;
  EndlessWait& operator=(const EndlessWait&) = delete;

  // Until the wait sleeps in the host (10 s at most): an event after this
  // came while it waited.
  bool Asleep() {
    const pid_t tid = mTidSeen.get();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!SleepsInPollWithoutEnd(tid)) {
      if (std::chrono::steady_clock::now() >= bound) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // What the wait returned, if it ended within 5 s.
  std::optional<bool> Ended() {
    if (mResultSeen.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
    return mResultSeen.get();
  }

 private:
  const HOST_WakeSignal& mWake;
  std::promise<pid_t> mTid;
  std::future<pid_t> mTidSeen = mTid.get_future();
  std::promise<bool> mResult;
  std::future<bool> mResultSeen = mResult.get_future();
  std::thread mThread;
};

// With the watch of the client's end the pump's idle wait needs no
// time-out: a client that opens the hung-up pair while it waits is waited
// on from then on, so its first byte ends the wait, and its close does too.
TEST(HostSerialClientWatch, AWaitWithoutEndSeesANewClientsBytesAndItsClose) {
  HOST_SerialPort port;
  std::string path;
  ASSERT_TRUE(port.OpenPseudoTerminal(&path));
  ASSERT_TRUE(port.WatchesClients());
  ASSERT_TRUE(port.HungUp());
  const HOST_WakeSignal wake;
  int client = -1;
  {
    EndlessWait wait(port, wake);
    ASSERT_TRUE(wait.Asleep());
    client = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::write(client, "x", 1), 1);
    EXPECT_EQ(wait.Ended(), std::optional<bool>(true));
  }
  std::array<char, 2> bytes{};
  EXPECT_EQ(port.Read(bytes.data(), bytes.size()), 1u);
  EXPECT_FALSE(port.TakeClientClose());  // an open is no close
  {
    EndlessWait wait(port, wake);
    ASSERT_TRUE(wait.Asleep());
    ::close(client);
    EXPECT_EQ(wait.Ended(), std::optional<bool>(true));
  }
  EXPECT_TRUE(port.TakeClientClose());
  EXPECT_FALSE(port.TakeClientClose());
  EXPECT_TRUE(port.HungUp());
}

// Opens of the client's end, a client's, a reader's and the port's own
// looks at it, are no closes and end no wait: a wait on the port goes on
// through them. The client's close, later, is seen.
TEST_F(HostSerialClientEnd, OpensOfTheClientsEndAreNoClosesAndEndNoWait) {
  const HOST_WakeSignal wake;
  EXPECT_FALSE(mPort.TakeClientClose());
  struct Case {
    const char* name;
    int flags;  // a program's open of the client's end, or -1: the port's
    void (*look)(HOST_SerialPort&);
  };
  const std::array<Case, 4> kCases = {{
      {"a second client", O_RDWR, nullptr},
      {"a reader", O_RDONLY, nullptr},
      {"the unread count", -1, [](HOST_SerialPort& port) { (void)port.PeerUnread(); }},
      {"the purge", -1, [](HOST_SerialPort& port) { port.PurgeOutput(); }},
  }};
  std::vector<int> opened;
  for (const Case& c : kCases) {
    if (c.look != nullptr) {
      c.look(mPort);
    } else {
      opened.push_back(::open(mPath.c_str(), c.flags | O_NOCTTY | O_NONBLOCK));
      ASSERT_GE(opened.back(), 0) << c.name;
    }
    EXPECT_FALSE(mPort.WaitInputOrWake(20, wake)) << c.name;
    EXPECT_FALSE(mPort.WaitReady(20, true, false)) << c.name;
    EXPECT_FALSE(mPort.TakeClientClose()) << c.name;
  }
  for (const int fd : opened) ::close(fd);
  // The second client could write: its close is one.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(mPort.WaitInputOrWake(5000, wake));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_TRUE(mPort.TakeClientClose());
  EXPECT_FALSE(mPort.TakeClientClose());
}

}  // namespace

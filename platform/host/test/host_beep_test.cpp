// host_beep_test.cpp - the host tone never holds up its caller, stays off
// until the program enables it, and without a sound device is silent but
// for one line of the program's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host_beep.h"
#include "host_beep_testing.h"
#include "test_data_root.h"

namespace {

unsigned ThreadCount() {
  unsigned count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Standard error, file descriptor and all (the sound library writes to the
// descriptor), sent to a file while it lives.
class StandardErrorCapture {
 public:
  explicit StandardErrorCapture(std::filesystem::path path) : mPath(std::move(path)) {
    std::fflush(stderr);
    mSaved = ::dup(STDERR_FILENO);
    std::FILE* pFile = std::fopen(mPath.c_str(), "w");
    ::dup2(::fileno(pFile), STDERR_FILENO);
    std::fclose(pFile);
  }
  ~StandardErrorCapture() { Stop(); }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  std::string Stop() {
    if (mSaved >= 0) {
      std::fflush(stderr);
      ::dup2(mSaved, STDERR_FILENO);
      ::close(mSaved);
      mSaved = -1;
    }
    std::ifstream file(mPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path mPath;
  int mSaved = -1;
};

class HostBeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A sound-library configuration that defines no device: every machine
    // is then one without sound.
    std::ofstream(mRoot.Path() / "no_devices.conf");
    ::setenv("ALSA_CONFIG_PATH", (mRoot.Path() / "no_devices.conf").c_str(), 1);
  }
  void TearDown() override {
    host_beep_testing::Reset();
    host_beep_testing::SetPlayer({});
    ::unsetenv("ALSA_CONFIG_PATH");
  }

  std::filesystem::path CapturePath() const { return mRoot.Path() / "stderr.txt"; }

  krn_testing::TemporaryRoot mRoot{"kvx3beep"};
};

// A player that holds each tone until the test lets it end, and notes the
// tones it was given.
class GatedPlayer {
 public:
  void Play(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    mPlayed.emplace_back(frequencyHz, durationMs);
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mOpen; });
  }
  // Waits until `count` tones have started; false after 10 s.
  bool WaitForStarted(std::size_t count) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mPlayed.size() >= count; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mMutex);
    mOpen = true;
    mChanged.notify_all();
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Played() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPlayed;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mOpen = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> mPlayed;
};

TEST_F(HostBeepTest, RequestsReturnAtOnceAndAPendingOneDoesNotHoldUpTheExit) {
  GatedPlayer player;
  host_beep_testing::SetPlayer([&player](std::uint32_t f, std::uint32_t ms) { player.Play(f, ms); });
  HOST_EnableSound();
  HOST_Beep(1000, 70);
  ASSERT_TRUE(player.WaitForStarted(1));

  // The first tone plays until the gate opens: a request that waited for
  // it would wait for good, so a guard opens it after 10 s, and a request
  // that took that long shows.
  std::mutex guardMutex;
  std::condition_variable guardWake;
  bool requestsDone = false;
  std::thread guard([&] {
    std::unique_lock<std::mutex> lock(guardMutex);
    if (!guardWake.wait_for(lock, std::chrono::seconds(10), [&] { return requestsDone; })) player.Open();
  });
  // Later requests replace those not yet started. Each returns far
  // sooner than a tone of 70 ms could play.
  std::vector<double> callMs;
  const auto request = [&callMs](std::uint32_t f, std::uint32_t ms) {
    const auto start = std::chrono::steady_clock::now();
    HOST_Beep(f, ms);
    callMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  for (std::uint32_t i = 0; i < 50; ++i) request(2000 + i, 70);
  request(0, 70);
  request(3000, 60);
  {
    std::lock_guard<std::mutex> lock(guardMutex);
    requestsDone = true;
  }
  guardWake.notify_all();
  guard.join();
  EXPECT_EQ(player.Played().size(), 1u) << "a request waited for the tone that was playing";
  std::nth_element(callMs.begin(), callMs.begin() + callMs.size() / 2, callMs.end());
  EXPECT_LT(callMs[callMs.size() / 2], 10.0) << "the median request took that many ms";

  // The exit while the first tone plays and the last request waits: the
  // tone ends, and the waiting one is dropped.
  host_beep_testing::Reset([&player] { player.Open(); });
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> kPlayed{{1000, 70}};
  EXPECT_EQ(player.Played(), kPlayed);
}

TEST_F(HostBeepTest, UntilSoundIsEnabledABeepStartsNothingAndPrintsNothing) {
  const unsigned threads = ThreadCount();
  StandardErrorCapture capture(CapturePath());
  HOST_Beep(4000, 70);
  HOST_WaitForBeeps();
  // No worker: no device was opened.
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_EQ(capture.Stop(), "");
}

TEST_F(HostBeepTest, WithoutADeviceTheBeepsAreSilentAndTheFirstSaysSoInOneLine) {
  HOST_EnableSound();
  StandardErrorCapture capture(CapturePath());
  for (int i = 0; i < 3; ++i) {
    HOST_Beep(4000, 70);
    HOST_WaitForBeeps();
  }
  const std::string text = capture.Stop();
  EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("the beeps are silent"), std::string::npos) << text;
}

}  // namespace

// host_beep_test.cpp - the host tone never holds up its caller, stays off
// until the program enables it, and without a sound device is silent but
// for one line of the program's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host_beep.h"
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
  void TearDown() override { ::unsetenv("ALSA_CONFIG_PATH"); }

  std::filesystem::path CapturePath() const { return mRoot.Path() / "stderr.txt"; }

  krn_testing::TemporaryRoot mRoot{"kvx3beep"};
};

TEST_F(HostBeepTest, RequestsReturnAtOnceAndAPendingOneDoesNotHoldUpTheExit) {
  // Later requests replace those not yet started; the calls return and the
  // worker is joined at exit.
  HOST_EnableSound();
  for (int i = 0; i < 50; ++i) HOST_Beep(4000, 70);
  HOST_Beep(0, 70);
  HOST_Beep(4000, 0);
  SUCCEED();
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

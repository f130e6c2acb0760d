// host_beep.cpp - the host tone, played through the sound library (ALSA) by
// a worker thread.
//
// Opening the device, writing the samples and draining them may all take
// time; that happens only in the worker thread, never in the caller's. The
// worker exists only once sound is enabled and a beep was asked for.
#include "host_beep.h"

#include <alsa/asoundlib.h>

#include "host_beep_testing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 100000;
constexpr std::uint32_t kMaxDurationMs = 5000;

std::atomic<bool> sSoundEnabled{false};
std::atomic<bool> sSilenceReported{false};

// The library reports every failure of an open (a machine without a sound
// device gets a page of them) through this handler: the program's own
// line says what the user needs to know.
void host_IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// One line, the first time a tone cannot be played.
void host_ReportSilence(int error) {
  if (sSilenceReported.exchange(true)) return;
  std::fprintf(stderr, "kvx3sim: no sound (%s): the beeps are silent\n", snd_strerror(error));
}

// Plays one tone. The library caches its parsed configuration on every
// open; dropping it after each tone leaves nothing of its allocations
// behind.
void host_Play(std::uint32_t frequencyHz, std::uint32_t durationMs) {
  if (frequencyHz == 0 || durationMs == 0 || frequencyHz >= kRate / 2) return;
  snd_pcm_t* pcm = nullptr;
  // Opening without blocking: a busy or missing device fails at once.
  int status = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (status < 0) {
    host_ReportSilence(status);
    snd_config_update_free_global();
    return;
  }
  status = snd_pcm_nonblock(pcm, 0);
  if (status == 0) {
    status = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                                kLatencyUs);
  }
  if (status == 0) {
    const std::size_t frames = static_cast<std::size_t>(kRate) * durationMs / 1000;
    std::vector<std::int16_t> samples(frames);
    const double step = 2.0 * M_PI * frequencyHz / kRate;
    for (std::size_t i = 0; i < frames; ++i) {
      samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(step * static_cast<double>(i)));
    }
    if (snd_pcm_writei(pcm, samples.data(), frames) >= 0) snd_pcm_drain(pcm);
  } else {
    host_ReportSilence(status);
  }
  snd_pcm_close(pcm);
  snd_config_update_free_global();
}

using Player = std::function<void(std::uint32_t, std::uint32_t)>;

// One pending request at most; the worker sleeps until one comes. At its
// end a tone still playing ends first; the pending one is dropped.
class BeepWorker {
 public:
  explicit BeepWorker(Player player) : mPlayer(std::move(player)), mThread([this] { Run(); }) {}
  ~BeepWorker() { Stop({}); }
  void Stop(const std::function<void()>& whileJoining) {
    if (!mThread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mQuit = true;
    }
    mWake.notify_one();
    if (whileJoining) whileJoining();
    mThread.join();
  }
  BeepWorker(const BeepWorker&) = delete;
  BeepWorker& operator=(const BeepWorker&) = delete;

  void Request(std::uint32_t frequencyHz, std::uint32_t durationMs) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mFrequencyHz = frequencyHz;
      mDurationMs = std::min(durationMs, kMaxDurationMs);
      mPending = true;
    }
    mWake.notify_one();
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return !mPending && !mPlaying; });
  }

 private:
  void Run() {
    snd_lib_error_set_handler(host_IgnoreSoundLibraryError);
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return mPending || mQuit; });
      if (mQuit) return;
      mPending = false;
      mPlaying = true;
      const std::uint32_t frequencyHz = mFrequencyHz;
      const std::uint32_t durationMs = mDurationMs;
      lock.unlock();
      mPlayer(frequencyHz, durationMs);
      lock.lock();
      mPlaying = false;
      mIdle.notify_all();
    }
  }

  std::mutex mMutex;
  std::condition_variable mWake;
  std::condition_variable mIdle;
  bool mPending = false;
  bool mPlaying = false;
  bool mQuit = false;
  std::uint32_t mFrequencyHz = 0;
  std::uint32_t mDurationMs = 0;
  const Player mPlayer;
  std::thread mThread;  // last member: starts after the others are built
};

// Built on first use, joined at program exit (or by a test's reset).
std::mutex sWorkerMutex;
std::unique_ptr<BeepWorker> sWorker;
Player sPlayer;  // empty: the sound library

BeepWorker& host_Worker() {
  std::lock_guard<std::mutex> lock(sWorkerMutex);
  if (!sWorker) sWorker = std::make_unique<BeepWorker>(sPlayer ? sPlayer : Player(host_Play));
  return *sWorker;
}

}  // namespace

void HOST_EnableSound() { sSoundEnabled = true; }

void HOST_Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
  if (sSoundEnabled.load()) host_Worker().Request(frequencyHz, durationMs);
}

void HOST_WaitForBeeps() {
  if (sSoundEnabled.load()) host_Worker().WaitIdle();
}

namespace host_beep_testing {

void SetPlayer(std::function<void(std::uint32_t, std::uint32_t)> player) {
  std::lock_guard<std::mutex> lock(sWorkerMutex);
  sPlayer = std::move(player);
}

void Reset(const std::function<void()>& whileJoining) {
  std::unique_ptr<BeepWorker> worker;
  {
    std::lock_guard<std::mutex> lock(sWorkerMutex);
    worker.swap(sWorker);
  }
  if (worker) worker->Stop(whileJoining);
  sSoundEnabled = false;
  sSilenceReported = false;
}

}  // namespace host_beep_testing

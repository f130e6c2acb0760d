// host_beep.cpp - the host tone, played by a worker thread.
//
// The sound library (ALSA) is loaded at run time, so the program builds and
// runs on machines without it. Opening the device, writing the samples and
// draining them may all take time; that happens only in the worker thread,
// never in the caller's.
#include "host_beep.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The few entry points of the sound library that a tone needs.
using PcmOpen = int (*)(void** pHandle, const char* name, int stream, int mode);
using PcmSetParams = int (*)(void* handle, int format, int access, unsigned channels,
                             unsigned rate, int softResample, unsigned latencyUs);
using PcmNonblock = int (*)(void* handle, int nonblock);
using PcmWritei = long (*)(void* handle, const void* buffer, unsigned long frames);
using PcmDrain = int (*)(void* handle);
using PcmClose = int (*)(void* handle);
using ConfigFreeGlobal = int (*)();

constexpr int kStreamPlayback = 0;
constexpr int kFormatS16Le = 2;
constexpr int kAccessRwInterleaved = 3;
constexpr int kOpenNonblock = 1;
constexpr unsigned kRate = 48000;
constexpr std::uint32_t kMaxDurationMs = 5000;

struct SoundLibrary {
  void* pLibrary = nullptr;
  PcmOpen open = nullptr;
  PcmSetParams setParams = nullptr;
  PcmNonblock nonblock = nullptr;
  PcmWritei writei = nullptr;
  PcmDrain drain = nullptr;
  PcmClose close = nullptr;
  ConfigFreeGlobal freeGlobalConfig = nullptr;  // optional

  bool Load() {
    pLibrary = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr) return false;
    open = reinterpret_cast<PcmOpen>(dlsym(pLibrary, "snd_pcm_open"));
    setParams = reinterpret_cast<PcmSetParams>(dlsym(pLibrary, "snd_pcm_set_params"));
    nonblock = reinterpret_cast<PcmNonblock>(dlsym(pLibrary, "snd_pcm_nonblock"));
    writei = reinterpret_cast<PcmWritei>(dlsym(pLibrary, "snd_pcm_writei"));
    drain = reinterpret_cast<PcmDrain>(dlsym(pLibrary, "snd_pcm_drain"));
    close = reinterpret_cast<PcmClose>(dlsym(pLibrary, "snd_pcm_close"));
    freeGlobalConfig =
        reinterpret_cast<ConfigFreeGlobal>(dlsym(pLibrary, "snd_config_update_free_global"));
    return open && setParams && nonblock && writei && drain && close;
  }
  ~SoundLibrary() {
    if (pLibrary != nullptr) dlclose(pLibrary);
  }
};

// One pending request at most; the worker sleeps until one comes.
class BeepWorker {
 public:
  BeepWorker() : mThread([this] { Run(); }) {}
  ~BeepWorker() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mQuit = true;
    }
    mWake.notify_one();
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

 private:
  void Run() {
    SoundLibrary sound;
    const bool haveSound = sound.Load();
    for (;;) {
      std::uint32_t frequencyHz = 0;
      std::uint32_t durationMs = 0;
      {
        std::unique_lock<std::mutex> lock(mMutex);
        mWake.wait(lock, [this] { return mPending || mQuit; });
        if (mQuit) return;
        mPending = false;
        frequencyHz = mFrequencyHz;
        durationMs = mDurationMs;
      }
      if (haveSound) Play(sound, frequencyHz, durationMs);
    }
  }

  static void Play(const SoundLibrary& sound, std::uint32_t frequencyHz,
                   std::uint32_t durationMs) {
    if (frequencyHz == 0 || durationMs == 0 || frequencyHz >= kRate / 2) return;
    void* pcm = nullptr;
    // Opening without blocking: a busy or missing device fails at once.
    if (sound.open(&pcm, "default", kStreamPlayback, kOpenNonblock) < 0) {
      FreeConfigCache(sound);
      return;
    }
    if (sound.nonblock(pcm, 0) == 0 &&
        sound.setParams(pcm, kFormatS16Le, kAccessRwInterleaved, 1, kRate, 1, 100000) == 0) {
      const std::size_t frames = static_cast<std::size_t>(kRate) * durationMs / 1000;
      std::vector<std::int16_t> samples(frames);
      const double step = 2.0 * M_PI * frequencyHz / kRate;
      for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(step * static_cast<double>(i)));
      }
      if (sound.writei(pcm, samples.data(), frames) >= 0) sound.drain(pcm);
    }
    sound.close(pcm);
    FreeConfigCache(sound);
  }

  // The library caches its parsed configuration on every open; dropping it
  // after each tone leaves nothing of the library's allocations behind.
  static void FreeConfigCache(const SoundLibrary& sound) {
    if (sound.freeGlobalConfig != nullptr) sound.freeGlobalConfig();
  }

  std::mutex mMutex;
  std::condition_variable mWake;
  bool mPending = false;
  bool mQuit = false;
  std::uint32_t mFrequencyHz = 0;
  std::uint32_t mDurationMs = 0;
  std::thread mThread;  // last member: starts after the others are built
};

}  // namespace

void HOST_Beep(std::uint32_t frequencyHz, std::uint32_t durationMs) {
  // Built on first use, joined at program exit.
  static BeepWorker worker;
  worker.Request(frequencyHz, durationMs);
}

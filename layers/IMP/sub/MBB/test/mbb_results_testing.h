// mbb_results_testing.h - fixtures of the result-block tests: the system
// services booted on the virtual clock with the test body run in the
// kernel's initialisation context (where locks need no semaphore), and a
// recording table of sweep-engine calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dob.h"
#include "dob_testing.h"
#include "ibb_params.h"
#include "idb.h"
#include "idh.h"
#include "imp_subs.h"
#include "itm.h"
#include "krn_testing.h"
#include "mbb.h"
#include "mmm_sac.h"
#include "mmm.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace mbb_test {

// What the blocks last programmed into the sweep engine.
struct SacRecord {
  int freqCountEnable = -1;
  double freqCountFrequency = -1.0;
  int audioOutputEnable = -1;
  int audioDemodType = -1;
  int audioVolume = -1;
  int audioSamplerEnable = -1;
  double audioSamplerFrequency = -1.0;
  int audioSamplerDemodType = -1;
  float audioSamplerTime = -1.0f;
  int input = -1;
  int powerSamplerEnable = -1;
  double powerSamplerFrequency = -1.0;
  int powerSamplerMode = -1;
  SAC_POWER_RESULT_PROC powerResultProc = nullptr;
  SAC_POWER_ZERO_PROC powerZeroProc = nullptr;
  SAC_POWER_ERROR_PROC powerErrorProc = nullptr;
  int zeroings = 0;
  int trackingGeneratorEnable = -1;
};

inline SacRecord gSac;

// The engine's calls, with those the result blocks make recorded in gSac.
inline MMM_SAC_CALLS RecordingCalls() {
  MMM_SAC_CALLS calls = MMM_Sac();
  calls.SetFreqCountEnable = [](SAC_HANDLE, std::uint8_t v) { gSac.freqCountEnable = v; };
  calls.SetFreqCountFrequency = [](SAC_HANDLE, double v) { gSac.freqCountFrequency = v; };
  calls.SetAudioOutputEnable = [](std::uint8_t v) { gSac.audioOutputEnable = v; };
  calls.SetAudioDemodType = [](std::int32_t v) { gSac.audioDemodType = v; };
  calls.SetAudioVolume = [](std::uint8_t v) { gSac.audioVolume = v; };
  calls.SetAudioSamplerEnable = [](SAC_HANDLE, std::uint8_t v) { gSac.audioSamplerEnable = v; };
  calls.SetAudioSamplerFrequency = [](SAC_HANDLE, double v) {
    gSac.audioSamplerFrequency = v;
  };
  calls.SetAudioSamplerDemodType = [](SAC_HANDLE, std::int32_t v) {
    gSac.audioSamplerDemodType = v;
  };
  calls.SetAudioSamplerTime = [](SAC_HANDLE, float v) { gSac.audioSamplerTime = v; };
  calls.SetInput = [](SAC_HANDLE, std::int32_t v) { gSac.input = v; };
  calls.SetPowerSamplerEnable = [](SAC_HANDLE, std::uint8_t v) { gSac.powerSamplerEnable = v; };
  calls.SetPowerSamplerFrequency = [](SAC_HANDLE, double v) {
    gSac.powerSamplerFrequency = v;
  };
  calls.SetPowerSamplerMode = [](SAC_HANDLE, std::int32_t v) { gSac.powerSamplerMode = v; };
  calls.SetPowerResultProc = [](SAC_HANDLE, SAC_POWER_RESULT_PROC p) { gSac.powerResultProc = p; };
  calls.SetPowerZeroProc = [](SAC_HANDLE, SAC_POWER_ZERO_PROC p) { gSac.powerZeroProc = p; };
  calls.SetPowerErrorProc = [](SAC_HANDLE, SAC_POWER_ERROR_PROC p) { gSac.powerErrorProc = p; };
  calls.ZeroPowerSensor = [] { ++gSac.zeroings; };
  calls.SetTrackingGeneratorEnable = [](SAC_HANDLE, std::uint8_t v) {
    gSac.trackingGeneratorEnable = v;
  };
  return calls;
}

inline MMM_SAC_CALLS gRecordingCalls;

// Boots the system services and runs a body in the start hook, with the
// recording sweep-engine calls in place.
class Boot : public dob_testing::CoreBoot {
 protected:
  void SetUp() override {
    CoreBoot::SetUp();
    gSac = SacRecord{};
    gRecordingCalls = RecordingCalls();
    MMM_SetSacCalls(&gRecordingCalls);
  }
  void TearDown() override {
    CoreBoot::TearDown();
    MMM_SetSacCalls(nullptr);
  }
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      ITM_Startup();
      IBB_InitParams();
      // The result handling's state the blocks read (trace, mode, restart)
      // starts afresh for each test.
      IMM_Init();
      MBB_Init();
      MMM_Init();
      if (body) body();
    });
  }
};

using dob_testing::ProducerLock;

}  // namespace mbb_test

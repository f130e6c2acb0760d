// mmm_test_support.h - fixtures for tests of the program model and the
// building blocks:
//
//  - SacRecorder puts a table of sweep-engine calls in place of the
//    engine's (MMM_SetSacCalls) that writes every call as one line,
//    "Name arg arg", into a log, so a test checks the calls an accept makes
//    without running the sweep task;
//  - Boot starts the system-services core on the virtual clock and runs a
//    test body in the kernel's initialisation context, where data objects
//    can be created, produced and read without a task; the model's
//    INIT phases run first.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "dob.h"
#include "dob_testing.h"
#include "ibb_params.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"
#include "krn_testing.h"
#include "mbb.h"
#include "mmm.h"
#include "mmm_sac.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace mmm_test {

// ---------------------------------------------------------------------------
// Recording table of sweep-engine calls

inline std::vector<std::string> gSacCalls;

template <typename T>
void AppendArg(std::ostringstream& out, T value) {
  if constexpr (std::is_pointer_v<T>) {
    out << (value != nullptr ? " fn" : " null");
  } else {
    out << ' ' << +value;
  }
}

template <typename... A>
void Record(const char* name, A... args) {
  std::ostringstream out;
  out << name;
  (AppendArg(out, args), ...);
  gSacCalls.push_back(out.str());
}

inline const MMM_SAC_CALLS kRecordingCalls = {
    []() -> SAC_HANDLE {
      Record("CreateSweep");
      return 0;
    },
    [](SAC_HANDLE h) { Record("DestroySweep", h); },
    [](SAC_HANDLE h) { Record("CheckSweep", h); },
    []() { Record("ClearSweepList"); },
    [](SAC_HANDLE h) { Record("AddSweepToList", h); },
    [](std::uint8_t n) { Record("SetNrOfSweeps", n); },
    [](SAC_LIST_END_CALLBACK p) { Record("SetSweepListEndCallback", p); },
    []() { Record("StartSweepList"); },
    []() { Record("StopSweepList"); },
    []() { Record("HoldSweep"); },
    []() { Record("ContinueSweep"); },
    [](std::uint8_t v) { Record("SetAudioOutputEnable", v); },
    [](SAC_HANDLE h, SAC_TRACE_RESULT_CALLBACK p) { Record("SetTraceResultCallback", h, p); },
    [](SAC_HANDLE h, SAC_FREQ_COUNT_CALLBACK p) { Record("SetFreqCountCallback", h, p); },
    [](SAC_HANDLE h, SAC_AUDIO_CALLBACK p) { Record("SetAudioSamplerCallback", h, p); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetInput", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetRbw", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetVbw", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetNonRmsDetect", h, v); },
    [](SAC_HANDLE h, std::uint8_t v) { Record("SetTraceSamplerEnable", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetDetector", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetSweepMode", h, v); },
    [](SAC_HANDLE h, float v) { Record("SetSweepTime", h, v); },
    [](SAC_HANDLE h, double v) { Record("SetStartFrequency", h, v); },
    [](SAC_HANDLE h, double v) { Record("SetStopFrequency", h, v); },
    [](SAC_HANDLE h, std::uint16_t v) { Record("SetNrData", h, v); },
    [](SAC_HANDLE h, std::uint16_t v) { Record("SetDataBurstSize", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetFrontendSubmode", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetRfAttenuation", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetIfGain", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerSource", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerEdge", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerLevelHigh", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerLevelLow", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerCondition", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerLevelMode", h, v); },
    [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerDelayMode", h, v); },
    [](SAC_HANDLE h, float v) { Record("SetTriggerDelay", h, v); },
    // The result blocks' calls are not recorded: they reach the engine.
    SAC_SetFreqCountEnable,
    SAC_SetFreqCountFrequency,
    SAC_SetAudioDemodType,
    SAC_SetAudioVolume,
    SAC_SetAudioSamplerEnable,
    SAC_SetAudioSamplerFrequency,
    SAC_SetAudioSamplerDemodType,
    SAC_SetAudioSamplerTime,
    SAC_SetPowerSamplerEnable,
    SAC_SetPowerSamplerFrequency,
    SAC_SetPowerSamplerMode,
    SAC_SetPowerResultProc,
    SAC_SetPowerZeroProc,
    SAC_SetPowerErrorProc,
    SAC_ZeroPowerSensor,
    SAC_SetTrackingGeneratorEnable,
};

// Puts the recording table in place for one scope, with an empty log.
class SacRecorder {
 public:
  SacRecorder() {
    gSacCalls.clear();
    MMM_SetSacCalls(&kRecordingCalls);
  }
  ~SacRecorder() { MMM_SetSacCalls(nullptr); }
  SacRecorder(const SacRecorder&) = delete;
  SacRecorder& operator=(const SacRecorder&) = delete;

  void Clear() { gSacCalls.clear(); }
  const std::vector<std::string>& Calls() const { return gSacCalls; }
  // The calls by name only, without their arguments.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::string& call : gSacCalls) names.push_back(call.substr(0, call.find(' ')));
    return names;
  }
  // The recorded call that starts with `prefix` ("SetIfGain 0 "), or "" when
  // there is none; the last one when there are several.
  std::string Last(const std::string& name) const {
    std::string found;
    for (const std::string& call : gSacCalls) {
      if (call == name || call.rfind(name + " ", 0) == 0) found = call;
    }
    return found;
  }
};

// ---------------------------------------------------------------------------
// System-services boot with the model's subs started

class Boot : public dob_testing::CoreBoot {
 protected:
  void Start(std::function<void()> body) {
    StartCore([body = std::move(body)] {
      ITM_Startup();
      IBB_InitParams();
      MBB_Init();
      MMM_Init();
      if (body) body();
    });
  }
};

}  // namespace mmm_test

// mmm_testing.h - fixtures for tests of the program model and the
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
// The model's pending change class, which the blocks' tests check.
#include "../src/mmm_local.h"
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

inline const MMM_SAC_CALLS kRecordingCalls = [] {
  // A copy of the engine's table: the result blocks' calls (frequency counter,
  // audio, power sensor, tracking generator) are not recorded and reach it.
  MMM_SAC_CALLS calls = MMM_EngineSacCalls();
  calls.CreateSweep = []() -> SAC_HANDLE {
    Record("CreateSweep");
    return 0;
  };
  calls.DestroySweep = [](SAC_HANDLE h) { Record("DestroySweep", h); };
  calls.CheckSweep = [](SAC_HANDLE h) { Record("CheckSweep", h); };
  calls.ClearSweepList = []() { Record("ClearSweepList"); };
  calls.AddSweepToList = [](SAC_HANDLE h) { Record("AddSweepToList", h); };
  calls.SetNrOfSweeps = [](std::uint8_t n) { Record("SetNrOfSweeps", n); };
  calls.SetSweepListEndCallback =
      [](SAC_LIST_END_CALLBACK p) { Record("SetSweepListEndCallback", p); };
  calls.StartSweepList = []() { Record("StartSweepList"); };
  calls.StopSweepList = []() { Record("StopSweepList"); };
  calls.HoldSweep = []() { Record("HoldSweep"); };
  calls.ContinueSweep = []() { Record("ContinueSweep"); };
  calls.SetAudioOutputEnable = [](std::uint8_t v) { Record("SetAudioOutputEnable", v); };
  calls.SetTraceResultCallback =
      [](SAC_HANDLE h, SAC_TRACE_RESULT_CALLBACK p) { Record("SetTraceResultCallback", h, p); };
  calls.SetFreqCountCallback =
      [](SAC_HANDLE h, SAC_FREQ_COUNT_CALLBACK p) { Record("SetFreqCountCallback", h, p); };
  calls.SetAudioSamplerCallback =
      [](SAC_HANDLE h, SAC_AUDIO_CALLBACK p) { Record("SetAudioSamplerCallback", h, p); };
  calls.SetInput = [](SAC_HANDLE h, std::int32_t v) { Record("SetInput", h, v); };
  calls.SetRbw = [](SAC_HANDLE h, std::int32_t v) { Record("SetRbw", h, v); };
  calls.SetVbw = [](SAC_HANDLE h, std::int32_t v) { Record("SetVbw", h, v); };
  calls.SetNonRmsDetect = [](SAC_HANDLE h, std::int32_t v) { Record("SetNonRmsDetect", h, v); };
  calls.SetTraceSamplerEnable =
      [](SAC_HANDLE h, std::uint8_t v) { Record("SetTraceSamplerEnable", h, v); };
  calls.SetDetector = [](SAC_HANDLE h, std::int32_t v) { Record("SetDetector", h, v); };
  calls.SetSweepMode = [](SAC_HANDLE h, std::int32_t v) { Record("SetSweepMode", h, v); };
  calls.SetSweepTime = [](SAC_HANDLE h, float v) { Record("SetSweepTime", h, v); };
  calls.SetStartFrequency = [](SAC_HANDLE h, double v) { Record("SetStartFrequency", h, v); };
  calls.SetStopFrequency = [](SAC_HANDLE h, double v) { Record("SetStopFrequency", h, v); };
  calls.SetNrData = [](SAC_HANDLE h, std::uint16_t v) { Record("SetNrData", h, v); };
  calls.SetDataBurstSize = [](SAC_HANDLE h, std::uint16_t v) { Record("SetDataBurstSize", h, v); };
  calls.SetFrontendSubmode =
      [](SAC_HANDLE h, std::int32_t v) { Record("SetFrontendSubmode", h, v); };
  calls.SetRfAttenuation = [](SAC_HANDLE h, std::int32_t v) { Record("SetRfAttenuation", h, v); };
  calls.SetIfGain = [](SAC_HANDLE h, std::int32_t v) { Record("SetIfGain", h, v); };
  calls.SetTriggerSource = [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerSource", h, v); };
  calls.SetTriggerEdge = [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerEdge", h, v); };
  calls.SetTriggerLevelHigh =
      [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerLevelHigh", h, v); };
  calls.SetTriggerLevelLow =
      [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerLevelLow", h, v); };
  calls.SetTriggerCondition =
      [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerCondition", h, v); };
  calls.SetTriggerLevelMode =
      [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerLevelMode", h, v); };
  calls.SetTriggerDelayMode =
      [](SAC_HANDLE h, std::int32_t v) { Record("SetTriggerDelayMode", h, v); };
  calls.SetTriggerDelay = [](SAC_HANDLE h, float v) { Record("SetTriggerDelay", h, v); };
  return calls;
}();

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

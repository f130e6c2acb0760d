// sac_testing.h - a minimal firmware on the virtual clock with the
// real measurement drivers, "SIMTASK" and the sweep engine, for the tests
// of the sweep engine and of its users.
//
// The start hook boots the system services the drivers need, initialises
// the drivers as the hardware layer's start-up does, starts "SIMTASK" and
// "SACTASK" and creates a body task at the level of the application tasks
// that command the sweep engine. A recording result callback keeps every
// block the sweep task hands over.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_rtc.h"
#include "drv_sim.h"
#include "drv_synth.h"
#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "firmware_boot.h"
#include "hal_subs.h"
#include "ibb_corr.h"
#include "ibb_params.h"
#include "idb.h"
#include "itm.h"
#include "krn_testing.h"
#include "sac.h"
// The sweep objects and the engine's state, which the model's tests check.
#include "../src/sac_local.h"
#include "sys_subs.h"

namespace sac_test {

// One block as the trace-result callback received it.
struct Block {
  std::uint16_t firstSample;
  std::uint16_t nrOfSamples;
  std::int32_t detector;
  std::uint8_t events;
  std::uint8_t isLast;
  UNSIGNED tick;
  std::vector<std::int32_t> peakMax;  // PEAKMINMAX and PEAKMAX
  std::vector<std::int32_t> sample;   // SAMPLE
  bool pointersMatchDetector;
};

struct Count {
  double frequency;
  std::uint8_t overload;
  std::uint32_t pointsBefore;  // trace points reported before the count
  std::uint16_t audioGain;     // the audio gain while counting
};

// What the callbacks saw.
struct Record {
  std::vector<Block> blocks;
  std::vector<Count> counts;
  std::vector<std::uint8_t> audio;  // 1 start, 0 end
  std::vector<UNSIGNED> audioTicks;
  std::vector<std::uint32_t> audioPointsBefore;
  std::vector<std::uint16_t> powerErrors;
  std::uint32_t listEnds = 0;
};

inline Record sRecord;
inline std::function<void()> sBody;
inline bool sBodyDone = false;

inline constexpr std::uint8_t kBodyLevel = 11;  // the application tasks' level
inline constexpr std::uint32_t kBodyStack = 16384;

inline std::int32_t RecordTraceResult(const SAC_TRACE_RESULT* pResult, std::uint8_t isLast) {
  Block block{pResult->firstSample,
              pResult->nrOfSamples,
              pResult->detector,
              pResult->events,
              isLast,
              KRN_RetrieveClock(),
              {},
              {},
              false};
  const bool peak =
      (pResult->detector == SAC_DETECTOR_PEAKMINMAX) || (pResult->detector == SAC_DETECTOR_PEAKMAX);
  const bool sample = pResult->detector == SAC_DETECTOR_SAMPLE;
  const bool rms = pResult->detector == SAC_DETECTOR_RMSCOUNT;
  block.pointersMatchDetector =
      ((pResult->pPeakMax != nullptr) == peak) && ((pResult->pPeakMin != nullptr) == peak) &&
      ((pResult->pSample != nullptr) == sample) && ((pResult->pRmsCount != nullptr) == rms) &&
      ((pResult->pRmsPower != nullptr) == rms);
  for (std::uint16_t i = 0; i < pResult->nrOfSamples; ++i) {
    if (peak) block.peakMax.push_back(pResult->pPeakMax[i]);
    if (sample) block.sample.push_back(pResult->pSample[i]);
  }
  sRecord.blocks.push_back(std::move(block));
  return 0;
}

inline std::uint32_t RecordedPoints();

inline void RecordCount(double frequency, std::uint8_t overload) {
  sRecord.counts.push_back(
      {frequency, overload, RecordedPoints(), DRV_GetDacValue(DRV_DAC_AUDIO_GAIN)});
}
inline void RecordAudio(std::uint8_t active) {
  sRecord.audio.push_back(active);
  sRecord.audioTicks.push_back(KRN_RetrieveClock());
  sRecord.audioPointsBefore.push_back(RecordedPoints());
}
inline void RecordPowerResult(std::uint8_t, std::int32_t) {}
inline void RecordPowerZero() {}
inline void RecordPowerError(std::uint16_t errorWord) { sRecord.powerErrors.push_back(errorWord); }
inline void RecordListEnd() { ++sRecord.listEnds; }

inline void BodyTask(std::uint32_t, std::uint32_t) {
  if (sBody) sBody();
  sBodyDone = true;
}

// The firmware under the sweep engine, the engine, and the body task.
inline constexpr std::initializer_list<kvx_testing::BootPart> kParts = {
    kvx_testing::BootPart::kServices, kvx_testing::BootPart::kClock,
    kvx_testing::BootPart::kBoardServices, kvx_testing::BootPart::kMeasurementDrivers, kvx_testing::BootPart::kSweepEngine};

inline void StartBodyTask() {
  ITM_CreateNormalTask(kBodyStack, kBodyLevel, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

// Boots the firmware, runs `body` in the body task and returns whether it
// finished within `maxMs` of virtual time.
inline bool RunInFirmware(const std::function<void()>& body, std::uint32_t maxMs = 3600000) {
  sBody = body;
  sBodyDone = false;
  sRecord = Record{};
  kvx_testing::FirmwareBoot boot(kParts, StartBodyTask);
  return boot.Kernel().RunUntil([] { return sBodyDone; }, maxMs);
}

// The settings of a trace sweep.
struct TraceSweep {
  double startHz = 1495.0e6;
  double stopHz = 1505.0e6;
  float sweepTime = 0.1f;
  std::int32_t rbw = 3;  // 30 kHz
  std::int32_t vbw = 11;
  std::int32_t detector = SAC_DETECTOR_PEAKMAX;
  std::uint16_t burstSize = MAX_TRACE_LENGTH;
  std::uint16_t nrData = MAX_TRACE_LENGTH;
  std::int32_t triggerSource = SAC_TRIGGER_FREE_RUN;
  bool counter = false;
  double counterHz = 0.0;
  bool audio = false;
  double audioHz = 0.0;
  float audioTime = 0.0f;
};

// Creates the sweep object, fills it as the program model does, checks it
// and makes it the only entry of the sweep list.
inline SAC_HANDLE CreateTraceSweep(const TraceSweep& s) {
  const SAC_HANDLE h = SAC_CreateSweep();
  SAC_ClearSweepList();
  SAC_AddSweepToList(h);
  SAC_SetTraceResultCallback(h, RecordTraceResult);
  SAC_SetFreqCountCallback(h, RecordCount);
  SAC_SetAudioSamplerCallback(h, RecordAudio);
  SAC_SetPowerResultProc(h, RecordPowerResult);
  SAC_SetPowerZeroProc(h, RecordPowerZero);
  SAC_SetPowerErrorProc(h, RecordPowerError);
  SAC_SetSweepListEndCallback(RecordListEnd);
  SAC_SetInput(h, INPUTSOURCE_RF);
  SAC_SetRbw(h, s.rbw);
  SAC_SetVbw(h, s.vbw);
  SAC_SetNonRmsDetect(h, s.detector == SAC_DETECTOR_RMSCOUNT ? 0 : 1);
  SAC_SetTraceSamplerEnable(h, 1);
  SAC_SetDetector(h, s.detector);
  SAC_SetSweepTime(h, s.sweepTime);
  SAC_SetStartFrequency(h, s.startHz);
  SAC_SetStopFrequency(h, s.stopHz);
  const bool zeroSpan = (s.stopHz - s.startHz) < 1.0;
  SAC_SetSweepMode(h, static_cast<std::int32_t>(zeroSpan ? SWP_MODE_TIME : SWP_MODE_FREQ));
  SAC_SetNrData(h, s.nrData);
  SAC_SetDataBurstSize(h, s.burstSize);
  SAC_SetTriggerSource(h, s.triggerSource);
  SAC_SetFreqCountEnable(h, s.counter ? 1 : 0);
  SAC_SetFreqCountFrequency(h, s.counterHz);
  SAC_SetAudioSamplerEnable(h, s.audio ? 1 : 0);
  SAC_SetAudioSamplerFrequency(h, s.audioHz);
  SAC_SetAudioSamplerTime(h, s.audioTime);
  IBB_SetStartFreq(static_cast<std::uint32_t>(s.startHz));
  IBB_SetStopFreq(static_cast<std::uint32_t>(s.stopHz));
  SAC_CheckSweep(h);
  return h;
}

// Waits tick by tick until `condition` holds, at most `maxTicks`.
inline bool WaitFor(const std::function<bool()>& condition, UNSIGNED maxTicks) {
  for (UNSIGNED i = 0; i <= maxTicks; ++i) {
    if (condition()) return true;
    KRN_Sleep(1);
  }
  return false;
}

// Points stored in the recorded blocks.
inline std::uint32_t RecordedPoints() {
  std::uint32_t n = 0;
  for (const Block& b : sRecord.blocks) n += b.nrOfSamples;
  return n;
}

}  // namespace sac_test

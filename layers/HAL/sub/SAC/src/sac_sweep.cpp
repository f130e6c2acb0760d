// sac_sweep.cpp - the sweep object: creation, setters, getters, the sweep
// task's locks and the minimum sweep times.
//
// The setters run in the program model's tasks, the locks and getters in
// "SACTASK"; they are not locked against each other, the state protocol
// keeps them apart: build setters only while the sweep is not running,
// hold setters and the rebuild only while the task holds it.
#include <array>

#include "drv_ddc.h"
#include "idb.h"
#include "sac_local.h"

namespace {

// Keeps the sweep settings in a fixed table of records and guards access to them by each record's
// state. Setters reach a record through one of two gate functions, which check the handle and
// state, move the state on and hand back the record to write into; the getters share a third gate
// that only reads. SAC_CheckSweep later turns the state left behind into a full build, a rebuild
// or nothing, so a setting written past the gates could go unnoticed. Apart from the point count
// and the trigger delay mode, the setters store their values unchecked.
constexpr float kDataRate = 25000000.0f;  // Hz, before decimation
// SAC_CheckSweep applies the same two factors as literals, 4.0f and 1.02f. A change here has to be
// made there too, or the minimum times reported here no longer match the ones it accepts.
constexpr float kFreqSweepFactor = 4.0f;
constexpr float kZeroSpanFactor = 1.02f;

// With SAC_MAX_NR_SWEEPS at 1 there is one record, so 0 is the only valid handle. Zero
// initialization leaves it in SWP_STATE_IDLE, which is 0, so it counts as free from the start.
std::array<SAC_SWEEP_OBJECT, SAC_MAX_NR_SWEEPS> sSweepObj{};

// The record a new sweep starts from.
constexpr SAC_SWEEP_OBJECT kDefaultSweep = {
    SWP_STATE_UNDER_CONSTRUCTION,
    INPUTSOURCE_RF,
    {3, 0, 6, 1, 11},
    {0, SAC_DETECTOR_ALL, static_cast<std::int32_t>(SWP_MODE_TIME), 0.0f, 100.0, 1000.0,
     MAX_TRACE_LENGTH, MAX_TRACE_LENGTH, nullptr},
    {0, 1000.0, nullptr},
    {0, 1, 1000.0, 0.0f, nullptr},
    {0, 0.0, 0, nullptr, nullptr, nullptr},
    {SAC_TRIGGER_FREE_RUN, 0, 0, 1, 1, 0, 0, 0.0f},
    {0},
    0,
};

// Forced flag and choice of the segmentation table.
std::uint8_t sSegmentationForced = 0;
// Holds SAC_SEG_AUTO whenever the forced flag is 0. That value names no table, so
// sac_SelectSegTable reads this variable only when the flag is set.
std::int32_t sSelectedSegmentation = SAC_SEG_AUTO;

// A build setter's check; the sweep then needs a full build.
SAC_SWEEP_OBJECT& sac_BuildChange(SAC_HANDLE hSweep) {
  // The handle is compared first, so that the state is read only from a record inside the table.
  IDB_ASSERT_MSG(
      (hSweep < SAC_MAX_NR_SWEEPS) && ((sSweepObj[hSweep].state == SWP_STATE_UNDER_CONSTRUCTION) ||
                                       (sSweepObj[hSweep].state == SWP_STATE_READY)),
      "(hSweep < SAC_MAX_NR_SWEEPS) && ((sSweepObj[hSweep].state == "
      "SWP_STATE_UNDER_CONSTRUCTION)|| (sSweepObj[hSweep].state == SWP_STATE_READY))");
  // The state changes before the caller writes its value, and it changes even if the new value
  // equals the old one.
  sSweepObj[hSweep].state = SWP_STATE_UNDER_CONSTRUCTION;
  return sSweepObj[hSweep];
}

// A hold setter's check; a held sweep only needs a rebuild afterwards.
SAC_SWEEP_OBJECT& sac_HoldChange(SAC_HANDLE hSweep) {
  IDB_ASSERT_MSG((hSweep < SAC_MAX_NR_SWEEPS) && (sSweepObj[hSweep].state != SWP_STATE_LOCKED) &&
                     (sSweepObj[hSweep].state != SWP_STATE_IDLE),
                 "(hSweep < SAC_MAX_NR_SWEEPS) && (sSweepObj[hSweep].state != SWP_STATE_LOCKED) "
                 "&& (sSweepObj[hSweep].state != SWP_STATE_IDLE)");
  SAC_SWEEP_OBJECT& sweep = sSweepObj[hSweep];
  // HELD becomes CHANGED and CHANGED stays so, which keeps the built subsweeps for
  // sac_RebuildSweep. READY and UNDER_CONSTRUCTION both end in UNDER_CONSTRUCTION, because without
  // a held sweep the next check builds from scratch anyway.
  sweep.state = ((sweep.state == SWP_STATE_HELD) || (sweep.state == SWP_STATE_CHANGED))
                    ? SWP_STATE_CHANGED
                    : SWP_STATE_UNDER_CONSTRUCTION;
  return sweep;
}

// Gate of the getters: it accepts each state but IDLE, including LOCKED, and leaves the state as
// it is. A free record is refused because its fields describe no sweep.
const SAC_SWEEP_OBJECT& sac_Used(SAC_HANDLE hSweep) {
  IDB_ASSERT_MSG((hSweep < SAC_MAX_NR_SWEEPS) && (sSweepObj[hSweep].state != SWP_STATE_IDLE),
                 "(hSweep < SAC_MAX_NR_SWEEPS) && (sSweepObj[hSweep].state != SWP_STATE_IDLE)");
  return sSweepObj[hSweep];
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

void sac_InitSweepObjects() {
  // Frees the record whatever its state, without the state check of SAC_DestroySweep and without
  // touching the subsweep list.
  for (SAC_SWEEP_OBJECT& sweep : sSweepObj) {
    sweep = {};
    sweep.state = SWP_STATE_IDLE;
  }
  sSegmentationForced = 0;
  sSelectedSegmentation = SAC_SEG_AUTO;
}

// Searches for the first IDLE record; the bound is tested before the state, so a full table ends
// the loop at SAC_MAX_NR_SWEEPS and the assertion stops it. A second creation without a destroy in
// between therefore fails.
SAC_HANDLE SAC_CreateSweep() {
  SAC_HANDLE hSweep = 0;
  while ((hSweep < SAC_MAX_NR_SWEEPS) && (sSweepObj[hSweep].state != SWP_STATE_IDLE)) ++hSweep;
  IDB_ASSERT_MSG(hSweep < SAC_MAX_NR_SWEEPS, "hSweep < SAC_MAX_NR_SWEEPS");
  // The template's state is UNDER_CONSTRUCTION, so this copy also marks the record as taken. Its
  // sweep time is 0 and its samplers are off, so the caller has to set at least the input's
  // sampler, and for a trace a long enough time, before SAC_CheckSweep accepts it.
  sSweepObj[hSweep] = kDefaultSweep;
  return hSweep;
}

// A HELD or CHANGED sweep is refused here; it first needs sac_SetSweepLock with the release
// request, which takes it to READY or UNDER_CONSTRUCTION.
void SAC_DestroySweep(SAC_HANDLE hSweep) {
  IDB_ASSERT_MSG(
      (hSweep < SAC_MAX_NR_SWEEPS) && ((sSweepObj[hSweep].state == SWP_STATE_UNDER_CONSTRUCTION) ||
                                       (sSweepObj[hSweep].state == SWP_STATE_READY)),
      "(hSweep < SAC_MAX_NR_SWEEPS) && ((sSweepObj[hSweep].state == "
      "SWP_STATE_UNDER_CONSTRUCTION)|| (sSweepObj[hSweep].state == SWP_STATE_READY))");
  // Empties the whole subsweep list, which takes no handle; that is right only as long as there is
  // a single sweep record.
  sac_ReleaseAllSubsweeps();
  sSweepObj[hSweep].state = SWP_STATE_IDLE;
}

// Checks the handle but not the state, so it also hands out a free record. The build code uses the
// reference to write the state directly, and makes its own state assertions.
SAC_SWEEP_OBJECT& sac_SweepObject(SAC_HANDLE hSweep) {
  IDB_ASSERT_MSG(hSweep < SAC_MAX_NR_SWEEPS, "hSweep < SAC_MAX_NR_SWEEPS");
  return sSweepObj[hSweep];
}

// Moves the state by table lookup. Releasing a CHANGED sweep gives UNDER_CONSTRUCTION, since its
// pending changes were never rebuilt, and running one is refused until SAC_CheckSweep has brought
// it back to HELD. For example READY with a run request gives LOCKED, a hold request then gives
// HELD, and a release gives READY.
void sac_SetSweepLock(SAC_HANDLE hSweep, std::int32_t lock) {
  IDB_ASSERT_MSG(hSweep < SAC_MAX_NR_SWEEPS, "hSweep < SAC_MAX_NR_SWEEPS");
  std::int32_t& state = sSweepObj[hSweep].state;
  // Rows: the request; columns: IDLE, UNDER_CONSTRUCTION, READY, LOCKED,
  // HELD, CHANGED. -1 is a request that the state does not allow.
  constexpr std::int32_t kNone = -1;
  // clang-format off
  constexpr std::int32_t kNext[3][6] = {
      {kNone, SWP_STATE_UNDER_CONSTRUCTION, SWP_STATE_READY, SWP_STATE_READY, SWP_STATE_READY,
       SWP_STATE_UNDER_CONSTRUCTION},
      {kNone, kNone, SWP_STATE_HELD, SWP_STATE_HELD, SWP_STATE_HELD, SWP_STATE_CHANGED},
      {kNone, kNone, SWP_STATE_LOCKED, SWP_STATE_LOCKED, SWP_STATE_LOCKED, kNone},
  };
  // clang-format on
  if ((lock < SWP_LOCK_RELEASE) || (lock > SWP_LOCK_RUN) || (state < SWP_STATE_IDLE) ||
      (state > SWP_STATE_CHANGED)) {
    // Request and state index the table directly, so both ranges are checked before the lookup.
    // The columns follow the numeric order of SWP_STATE; a new or renumbered state needs the table
    // changed with it.
    IDB_FATAL("FALSE");
  }
  const std::int32_t next = kNext[lock][state];
  if (next == kNone) IDB_FATAL("FALSE");
  state = next;
}

// ---------------------------------------------------------------------------
// Build setters

void SAC_SetInput(SAC_HANDLE hSweep, std::int32_t input) { sac_BuildChange(hSweep).input = input; }
// RBW takes a full build although the rebuild also passes it on, because it takes part in choosing
// the segmentation table and so in where the sweep is cut.
void SAC_SetRbw(SAC_HANDLE hSweep, std::int32_t rbw) {
  sac_BuildChange(hSweep).conditioners.rbw = rbw;
}
void SAC_SetNonRmsDetect(SAC_HANDLE hSweep, std::int32_t nonRmsDetect) {
  sac_BuildChange(hSweep).conditioners.nonRmsDetect = nonRmsDetect;
}
void SAC_SetVbw(SAC_HANDLE hSweep, std::int32_t vbw) {
  sac_BuildChange(hSweep).conditioners.vbw = vbw;
}
void SAC_SetTraceSamplerEnable(SAC_HANDLE hSweep, std::uint8_t enabled) {
  sac_BuildChange(hSweep).traceSampler.enabled = enabled;
}
void SAC_SetDetector(SAC_HANDLE hSweep, std::int32_t detector) {
  sac_BuildChange(hSweep).traceSampler.detector = detector;
}
void SAC_SetSweepMode(SAC_HANDLE hSweep, std::int32_t sweepMode) {
  sac_BuildChange(hSweep).traceSampler.sweepMode = sweepMode;
}
// Not checked here, because the minimum depends on RBW, VBW, point count and mode, which may still
// be set afterwards. SAC_CheckSweep compares them once all are known.
void SAC_SetSweepTime(SAC_HANDLE hSweep, float seconds) {
  sac_BuildChange(hSweep).traceSampler.sweepTime = seconds;
}
void SAC_SetStartFrequency(SAC_HANDLE hSweep, double hz) {
  sac_BuildChange(hSweep).traceSampler.startFreq = hz;
}
void SAC_SetStopFrequency(SAC_HANDLE hSweep, double hz) {
  sac_BuildChange(hSweep).traceSampler.stopFreq = hz;
}
// The limit matches the 301 points that the minimum-time functions assume.
void SAC_SetNrData(SAC_HANDLE hSweep, std::uint16_t nrData) {
  SAC_SWEEP_OBJECT& sweep = sac_BuildChange(hSweep);
  IDB_ASSERT_MSG(nrData <= MAX_TRACE_LENGTH, "nrData <= MAX_TRACE_LENGTH");
  sweep.traceSampler.nrData = nrData;
}
// The burst size may not exceed the point count, but that is left to SAC_CheckSweep, so that the
// two setters can be called in either order.
void SAC_SetDataBurstSize(SAC_HANDLE hSweep, std::uint16_t burstSize) {
  sac_BuildChange(hSweep).traceSampler.dataBurstSize = burstSize;
}
void SAC_SetTraceResultCallback(SAC_HANDLE hSweep, SAC_TRACE_RESULT_CALLBACK pCallback) {
  sac_BuildChange(hSweep).traceSampler.pResultCallback = pCallback;
}
void SAC_SetFreqCountEnable(SAC_HANDLE hSweep, std::uint8_t enabled) {
  sac_BuildChange(hSweep).freqCounter.enabled = enabled;
}
// Used only in a frequency sweep, where it places the counter; in zero span the counter is added
// without a frequency of its own.
void SAC_SetFreqCountFrequency(SAC_HANDLE hSweep, double hz) {
  sac_BuildChange(hSweep).freqCounter.frequency = hz;
}
void SAC_SetFreqCountCallback(SAC_HANDLE hSweep, SAC_FREQ_COUNT_CALLBACK pCallback) {
  sac_BuildChange(hSweep).freqCounter.pCallback = pCallback;
}
void SAC_SetAudioSamplerEnable(SAC_HANDLE hSweep, std::uint8_t enabled) {
  sac_BuildChange(hSweep).audioSampler.enabled = enabled;
}
void SAC_SetAudioSamplerDemodType(SAC_HANDLE hSweep, std::int32_t demodType) {
  sac_BuildChange(hSweep).audioSampler.demodType = demodType;
}
// When the counter and the audio sampler are both enabled, the build takes this frequency as the
// marker for both.
void SAC_SetAudioSamplerFrequency(SAC_HANDLE hSweep, double hz) {
  sac_BuildChange(hSweep).audioSampler.frequency = hz;
}
void SAC_SetAudioSamplerTime(SAC_HANDLE hSweep, float seconds) {
  sac_BuildChange(hSweep).audioSampler.time = seconds;
}
void SAC_SetAudioSamplerCallback(SAC_HANDLE hSweep, SAC_AUDIO_CALLBACK pCallback) {
  sac_BuildChange(hSweep).audioSampler.pCallback = pCallback;
}
// Enabling decides which kind of subsweep is built, so it needs a full build, while the sensor's
// frequency and mode can be refreshed in the existing subsweep.
void SAC_SetPowerSamplerEnable(SAC_HANDLE hSweep, std::uint8_t enabled) {
  sac_BuildChange(hSweep).powerSampler.enabled = enabled;
}
void SAC_SetPowerResultProc(SAC_HANDLE hSweep, SAC_POWER_RESULT_PROC pProc) {
  sac_BuildChange(hSweep).powerSampler.pResultProc = pProc;
}
void SAC_SetPowerZeroProc(SAC_HANDLE hSweep, SAC_POWER_ZERO_PROC pProc) {
  sac_BuildChange(hSweep).powerSampler.pZeroProc = pProc;
}
void SAC_SetPowerErrorProc(SAC_HANDLE hSweep, SAC_POWER_ERROR_PROC pProc) {
  sac_BuildChange(hSweep).powerSampler.pErrorProc = pProc;
}
void SAC_SetTrackingGeneratorEnable(SAC_HANDLE hSweep, std::uint8_t enabled) {
  sac_BuildChange(hSweep).trackingGenerator.enabled = enabled;
}
void SAC_SetFrontendSubmode(SAC_HANDLE hSweep, std::int32_t submode) {
  sac_BuildChange(hSweep).frontendSubmode = submode;
}

// ---------------------------------------------------------------------------
// Hold setters

void SAC_SetRfAttenuation(SAC_HANDLE hSweep, std::int32_t rfAttenuation) {
  sac_HoldChange(hSweep).conditioners.rfAttenuation = rfAttenuation;
}
void SAC_SetIfGain(SAC_HANDLE hSweep, std::int32_t ifGain) {
  sac_HoldChange(hSweep).conditioners.ifGain = ifGain;
}
void SAC_SetPowerSamplerFrequency(SAC_HANDLE hSweep, double hz) {
  sac_HoldChange(hSweep).powerSampler.frequency = hz;
}
void SAC_SetPowerSamplerMode(SAC_HANDLE hSweep, std::int32_t mode) {
  sac_HoldChange(hSweep).powerSampler.mode = mode;
}
// The source may change while held because the rebuild programs both trigger kinds again and sets
// the first trace piece's free-run flag either way. An unknown source is caught there, not here.
void SAC_SetTriggerSource(SAC_HANDLE hSweep, std::int32_t source) {
  sac_HoldChange(hSweep).trigger.source = source;
}
void SAC_SetTriggerLevelLow(SAC_HANDLE hSweep, std::int32_t level) {
  sac_HoldChange(hSweep).trigger.levelLow = level;
}
void SAC_SetTriggerLevelHigh(SAC_HANDLE hSweep, std::int32_t level) {
  sac_HoldChange(hSweep).trigger.levelHigh = level;
}
void SAC_SetTriggerCondition(SAC_HANDLE hSweep, std::int32_t condition) {
  sac_HoldChange(hSweep).trigger.condition = condition;
}
void SAC_SetTriggerLevelMode(SAC_HANDLE hSweep, std::int32_t levelMode) {
  sac_HoldChange(hSweep).trigger.levelMode = levelMode;
}
void SAC_SetTriggerEdge(SAC_HANDLE hSweep, std::int32_t edge) {
  sac_HoldChange(hSweep).trigger.edge = edge;
}
void SAC_SetTriggerDelayMode(SAC_HANDLE hSweep, std::int32_t mode) {
  SAC_SWEEP_OBJECT& sweep = sac_HoldChange(hSweep);
  // The state has already been moved on at this point; a mode out of range is fatal, so it is
  // never stored.
  IDB_ASSERT_MSG((mode >= 0) && (static_cast<std::uint32_t>(mode) < TRIG_DELAY_MAX),
                 "mode < TRIG_DELAY_MAX");
  sweep.trigger.delayMode = mode;
}
void SAC_SetTriggerDelay(SAC_HANDLE hSweep, float seconds) {
  sac_HoldChange(hSweep).trigger.delay = seconds;
}

// ---------------------------------------------------------------------------
// Segmentation

void SAC_SetSegmentation(std::int32_t choice) {
  // A value other than coarse or fine, such as 7, clears the forced flag. A taken sweep goes back
  // to UNDER_CONSTRUCTION because its pieces were cut with the former table.
  if ((choice == SAC_SEG_COARSE) || (choice == SAC_SEG_FINE)) {
    sSegmentationForced = 1;
    sSelectedSegmentation = choice;
  } else {
    sSegmentationForced = 0;
    sSelectedSegmentation = SAC_SEG_AUTO;
  }
  // A free record stays free: otherwise the next creation would find none.
  if (sSweepObj[0].state != SWP_STATE_IDLE) sSweepObj[0].state = SWP_STATE_UNDER_CONSTRUCTION;
}

// A forced choice wins over the sweep's settings. Otherwise zero span gives the fine table at each
// RBW, and a frequency sweep goes by index: 4 gives fine, 5 and 6 give coarse.
std::int32_t sac_SelectSegTable(SAC_HANDLE hSweep) {
  const SAC_SWEEP_OBJECT& sweep = sac_SweepObject(hSweep);
  IDB_ASSERT_MSG(sweep.traceSampler.enabled, "sSweepObj[hSweep].traceSampler.enabled");
  if (sSegmentationForced) {
    IDB_ASSERT_MSG(sSelectedSegmentation < sac_SEG_TABLE_MAX,
                   "sSelectedSegmentation < sac_SEG_TABLE_MAX");
    return sSelectedSegmentation;
  }
  constexpr std::int32_t kRbw300kHz = 5;
  const bool zeroSpan = sweep.traceSampler.sweepMode == static_cast<std::int32_t>(SWP_MODE_TIME);
  return (zeroSpan || (sweep.conditioners.rbw < kRbw300kHz)) ? SAC_SEG_FINE : SAC_SEG_COARSE;
}

// ---------------------------------------------------------------------------
// Minimum sweep times

float sac_GetBasicSweepTime(std::uint16_t nrData, std::int32_t rbw, std::int32_t vbw) {
  const float totalDsf = static_cast<float>(DRV_FiltGetTotalDsf(rbw, vbw));
  return totalDsf * static_cast<float>(nrData) / kDataRate;
}

// Assumes a full trace of 301 points, whereas SAC_CheckSweep uses the sweep's own count, so a
// sweep with fewer points may be shorter than this. With a total factor of 1000 the result is 4 *
// 0.01204 = 0.04816 s.
float SAC_GetMinSweepTimeFreq(std::int32_t rbw, std::int32_t vbw) {
  return kFreqSweepFactor * sac_GetBasicSweepTime(MAX_TRACE_LENGTH, rbw, vbw);
}

float SAC_GetMinSweepTimeZeroSpan(std::int32_t rbw, std::int32_t vbw) {
  return kZeroSpanFactor * sac_GetBasicSweepTime(MAX_TRACE_LENGTH, rbw, vbw);
}

// ---------------------------------------------------------------------------
// Getters of the sweep task

std::int32_t sac_QueryInput(SAC_HANDLE hSweep) { return sac_Used(hSweep).input; }
std::int32_t sac_QueryFrontendSubmode(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).frontendSubmode;
}
std::uint8_t sac_QuerySamTraceEnable(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).traceSampler.enabled;
}
// Null when no callback was set. SAC_CheckSweep does not insist on the trace, counter or audio
// callbacks, so the caller has to test for null.
SAC_TRACE_RESULT_CALLBACK sac_QuerySamTraceCallback(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).traceSampler.pResultCallback;
}
std::uint16_t sac_QuerySamTraceBurstSize(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).traceSampler.dataBurstSize;
}
std::uint16_t sac_QuerySamTraceNrData(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).traceSampler.nrData;
}
std::int32_t sac_QuerySamTraceDetector(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).traceSampler.detector;
}
SAC_FREQ_COUNT_CALLBACK sac_QuerySamFreqCallback(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).freqCounter.pCallback;
}
SAC_AUDIO_CALLBACK sac_QuerySamAudioCallback(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).audioSampler.pCallback;
}
// SAC_CheckSweep accepts an enabled power sampler only with all three power procedures set; with
// the sampler disabled they may be null.
SAC_POWER_RESULT_PROC sac_QuerySamPowResultProc(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).powerSampler.pResultProc;
}
SAC_POWER_ZERO_PROC sac_QuerySamPowZeroProc(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).powerSampler.pZeroProc;
}
SAC_POWER_ERROR_PROC sac_QuerySamPowErrorProc(SAC_HANDLE hSweep) {
  return sac_Used(hSweep).powerSampler.pErrorProc;
}

// sac_local.h - shared inside the sweep engine (SAC) only: the sweep
// record, the subsweeps, the segmentation and the sweep task's helpers.
#pragma once

#include <cstdint>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_synth.h"
#include "krn.h"
#include "sac.h"

// ---------------------------------------------------------------------------
// Sweep record

struct sac_Conditioners {
  std::int32_t rfAttenuation;
  std::int32_t ifGain;
  std::int32_t rbw;
  std::int32_t nonRmsDetect;
  std::int32_t vbw;
};

struct sac_TraceSampler {
  std::uint8_t enabled;
  std::int32_t detector;
  std::int32_t sweepMode;
  float sweepTime;
  double startFreq;
  double stopFreq;
  std::uint16_t nrData;
  std::uint16_t dataBurstSize;
  SAC_TRACE_RESULT_CALLBACK pResultCallback;
};

struct sac_FreqCounter {
  std::uint8_t enabled;
  double frequency;
  SAC_FREQ_COUNT_CALLBACK pCallback;
};

struct sac_AudioSampler {
  std::uint8_t enabled;
  std::int32_t demodType;
  double frequency;
  float time;
  SAC_AUDIO_CALLBACK pCallback;
};

struct sac_PowerSampler {
  std::uint8_t enabled;
  double frequency;
  std::int32_t mode;
  SAC_POWER_RESULT_PROC pResultProc;
  SAC_POWER_ZERO_PROC pZeroProc;
  SAC_POWER_ERROR_PROC pErrorProc;
};

struct sac_Trigger {
  std::int32_t source;
  std::int32_t levelLow;
  std::int32_t levelHigh;
  std::int32_t condition;
  std::int32_t levelMode;
  std::int32_t edge;
  std::int32_t delayMode;
  float delay;
};

struct sac_TrackingGenerator {
  std::uint8_t enabled;
};

struct SAC_SWEEP_OBJECT {
  std::int32_t state;  // SWP_STATE
  std::int32_t input;
  sac_Conditioners conditioners;
  sac_TraceSampler traceSampler;
  sac_FreqCounter freqCounter;
  sac_AudioSampler audioSampler;
  sac_PowerSampler powerSampler;
  sac_Trigger trigger;
  sac_TrackingGenerator trackingGenerator;
  std::int32_t frontendSubmode;
};

// Requests of the sweep task on a sweep's state.
enum sac_SweepLock : std::int32_t {
  SWP_LOCK_RELEASE = 0,
  SWP_LOCK_HOLD = 1,
  SWP_LOCK_RUN = 2,
};

// Sweep objects (sac_sweep.cpp, sac_sweep_build.cpp).
void sac_InitSweepObjects();
void sac_SetSweepLock(SAC_HANDLE hSweep, std::int32_t lock);
float sac_GetBasicSweepTime(std::uint16_t nrData, std::int32_t rbw, std::int32_t vbw);
// The record, for the build and for tests; asserts the handle.
SAC_SWEEP_OBJECT& sac_SweepObject(SAC_HANDLE hSweep);
// The segmentation table a build of this sweep uses.
std::int32_t sac_SelectSegTable(SAC_HANDLE hSweep);
void sac_BuildSweep(SAC_HANDLE hSweep);
void sac_RebuildSweep(SAC_HANDLE hSweep);

// Getters of the sweep task; each asserts a used record.
std::int32_t sac_QueryInput(SAC_HANDLE hSweep);
std::int32_t sac_QueryFrontendSubmode(SAC_HANDLE hSweep);
std::uint8_t sac_QuerySamTraceEnable(SAC_HANDLE hSweep);
SAC_TRACE_RESULT_CALLBACK sac_QuerySamTraceCallback(SAC_HANDLE hSweep);
std::uint16_t sac_QuerySamTraceBurstSize(SAC_HANDLE hSweep);
std::uint16_t sac_QuerySamTraceNrData(SAC_HANDLE hSweep);
std::int32_t sac_QuerySamTraceDetector(SAC_HANDLE hSweep);
SAC_FREQ_COUNT_CALLBACK sac_QuerySamFreqCallback(SAC_HANDLE hSweep);
SAC_AUDIO_CALLBACK sac_QuerySamAudioCallback(SAC_HANDLE hSweep);
SAC_POWER_RESULT_PROC sac_QuerySamPowResultProc(SAC_HANDLE hSweep);
SAC_POWER_ZERO_PROC sac_QuerySamPowZeroProc(SAC_HANDLE hSweep);
SAC_POWER_ERROR_PROC sac_QuerySamPowErrorProc(SAC_HANDLE hSweep);

// ---------------------------------------------------------------------------
// Segmentation (sac_segment.cpp, sac_seg_tables.cpp)

inline constexpr std::int32_t sac_SEG_TABLE_MAX = 2;
inline constexpr double sac_FIRST_IF = 4031250000.0;

// A row of a segmentation table.
struct sac_SegTableEntry {
  std::uint32_t start;  // Hz
  std::int32_t prescaler;
  std::int32_t refDivider;
  std::int32_t vco;
  std::int32_t ifOffset;  // Hz
};

// The segment that holds a frequency.
struct SAC_SEGMENT {
  std::uint32_t segStart;
  std::uint32_t segEnd;  // start of the next row
  std::int32_t prescaler;
  std::uint8_t refDivider;
  std::int32_t vco;
  std::int32_t ifOffset;
};

extern const sac_SegTableEntry sCoarseTable[];
extern const std::uint16_t sCoarseTableSize;
extern const sac_SegTableEntry sFineTable[];
extern const std::uint16_t sFineTableSize;

void sac_InitSegmentation();
SAC_SEGMENT sac_GetSegment(std::int32_t table, std::uint32_t frequency);
// The row the last fine search ended on.
std::uint16_t sac_GetFineTableSearchIndex();

// ---------------------------------------------------------------------------
// Subsweeps (sac_subsweep.cpp, sac_subsweep_program.cpp)

using SAC_SUBSWEEP = std::uint8_t;  // hSub
// A build creates every piece before it merges any: a sweep over the whole
// fine table (78 segments) with a marker inside a segment (one more piece,
// the counter and audio) needs 81.
inline constexpr SAC_SUBSWEEP sac_MAX_NR_SUBSWEEPS = 88;
inline constexpr SAC_SUBSWEEP sac_INVALID_SUBSWEEP = 88;
static_assert(sac_MAX_NR_SUBSWEEPS <= NR_SYNCON_FSETUPS && sac_MAX_NR_SUBSWEEPS <= NR_DDC_FSETUPS &&
              sac_MAX_NR_SUBSWEEPS <= NR_DCON_FSETUPS);

enum sac_SubsweepState : std::int32_t {
  SSWP_STATE_IDLE = 0,
  SSWP_STATE_UNCHECKED = 1,
  SSWP_STATE_CHECKED = 2,
};

enum sac_SubsweepType : std::int32_t {
  SSWP_TYPE_FREQ_TRACE = 0,
  SSWP_TYPE_TIME_TRACE = 1,
  SSWP_TYPE_AUDIO = 2,
  SSWP_TYPE_FREQ = 3,
  SSWP_TYPE_POW = 4,
};

struct sac_FreqTraceSettings {
  std::uint8_t freeRun;
  std::uint8_t restartOnContinue;
  std::int32_t detector;
  double startFreq;
  double stopFreq;
  double sweepRate;
  const double* pFreq;
  std::uint32_t nrOfPoints;
  double* pDivRatio;
  std::int32_t prescaler;
  std::uint8_t refDivider;
  std::int32_t vco;
  std::int32_t ifOffset;
};

struct sac_TimeTraceSettings {
  std::uint8_t freeRun;
  std::uint8_t restartOnContinue;
  std::int32_t detector;
  double frequency;
  float sweepTime;
  std::uint32_t nrData;
  std::int32_t prescaler;
  std::uint8_t refDivider;
  std::int32_t vco;
  std::int32_t ifOffset;
};

struct sac_AudioSettings {
  float time;
  std::int32_t demodType;
};

struct sac_PowSettings {
  double frequency;
  std::int32_t mode;
};

struct sac_Subsweep {
  std::int32_t state;
  std::int32_t type;
  SYNC_HANDLE fSetupSyncon;
  DDC_HANDLE fSetupDdc;
  DCON_HANDLE fSetupDcon;
  union {
    sac_FreqTraceSettings freqTrace;
    sac_TimeTraceSettings timeTrace;
    sac_AudioSettings audio;
    sac_PowSettings pow;
  } settings;
};

void sac_InitSubsweeps();
SAC_SUBSWEEP sac_CreateSubsweep(std::int32_t type);
void sac_ReleaseSubsweep(SAC_SUBSWEEP hSub);
void sac_ReleaseAllSubsweeps();
void sac_CheckSubsweep(SAC_SUBSWEEP hSub);
void sac_CheckAllSubsweeps();
void sac_CheckSharedSetups();

SAC_SUBSWEEP sac_GetFirstSubsweep();
SAC_SUBSWEEP sac_GetNextSubsweep(SAC_SUBSWEEP hSub);
SAC_SUBSWEEP sac_GetPrevSubsweep(SAC_SUBSWEEP hSub);
std::uint32_t GetNrUsedSubsweeps();
std::uint32_t GetNrCheckedSubsweeps();

void sac_SetFreeRun(SAC_SUBSWEEP hSub, std::uint8_t freeRun);
void sac_SetRestartOnContinue(SAC_SUBSWEEP hSub, std::uint8_t restart);
void sac_SetSubsweepDetector(SAC_SUBSWEEP hSub, std::int32_t detector);
void sac_SetFreqSegment(SAC_SUBSWEEP hSub, std::int32_t prescaler, std::uint8_t refDivider,
                        std::int32_t vco, std::int32_t ifOffset);
void sac_SetFreqStart(SAC_SUBSWEEP hSub, double startFreq);
void sac_SetFreqStop(SAC_SUBSWEEP hSub, double stopFreq);
void sac_SetFreqRate(SAC_SUBSWEEP hSub, double sweepRate);
void sac_SetFreqPoints(SAC_SUBSWEEP hSub, const double* pFreq, std::uint32_t nrOfPoints);
void sac_SetTimeSegment(SAC_SUBSWEEP hSub, std::int32_t prescaler, std::uint8_t refDivider,
                        std::int32_t vco, std::int32_t ifOffset);
void sac_SetTimeParams(SAC_SUBSWEEP hSub, double frequency, std::uint32_t nrData, float sweepTime);
void sac_SetAudioParams(SAC_SUBSWEEP hSub, std::int32_t demodType, float time);
void sac_SetPowParams(SAC_SUBSWEEP hSub, double frequency, std::int32_t mode);
void sac_SetSubsweepFSetups(SAC_SUBSWEEP hSub, SYNC_HANDLE sync, DDC_HANDLE ddc, DCON_HANDLE dcon);

std::int32_t sac_QuerySubsweepType(SAC_SUBSWEEP hSub);
void sac_QueryFSetups(SAC_SUBSWEEP hSub, SYNC_HANDLE* pSync, DDC_HANDLE* pDdc, DCON_HANDLE* pDcon);
std::uint8_t sac_QueryFreeRun(SAC_SUBSWEEP hSub);
std::uint8_t sac_QueryRestartOnContinue(SAC_SUBSWEEP hSub);
std::int32_t sac_QueryIfOffset(SAC_SUBSWEEP hSub);
double sac_QueryFreqStart(SAC_SUBSWEEP hSub);
double sac_QueryFreqStop(SAC_SUBSWEEP hSub);
std::int32_t sac_QueryAudioDemodType(SAC_SUBSWEEP hSub);
float sac_QueryAudioTime(SAC_SUBSWEEP hSub);
double sac_QueryPowFrequency(SAC_SUBSWEEP hSub);
std::int32_t sac_QueryPowMode(SAC_SUBSWEEP hSub);
void sac_QueryGSetups(SYNC_HANDLE* pSync, DDC_HANDLE* pDdc, DCON_HANDLE* pDcon);
// The record, for tests.
const sac_Subsweep& sac_SubsweepRecord(SAC_SUBSWEEP hSub);

// Shared general setups of the list.
void sac_SetConditioners(std::int32_t rfAttenuation, std::int32_t ifGain, std::int32_t rbw,
                         std::int32_t nonRmsDetect, std::int32_t vbw);
void sac_SetVideoTrigger(std::int32_t condition, std::int32_t levelMode, std::int32_t levelLow,
                         std::int32_t levelHigh, std::int32_t edge);
void sac_SetExternalTrigger(std::int32_t condition, std::int32_t levelMode, std::int32_t edge);
void sac_SetTriggerDelay(std::int32_t delayMode, float delay);
void sac_SetTrackingGenerator(std::uint8_t on);

// The writable record, for the checks.
sac_Subsweep& sac_SubsweepRecordForWrite(SAC_SUBSWEEP hSub);

// Point edges and division ratios of a frequency sweep: the edges of the
// build, and the store of synthesizer values handed out piece by piece.
double* sac_PointFreqList();
void sac_ResetDivRatios();
std::uint32_t sac_NextFreeDivRatio();
double* sac_TakeDivRatios(std::uint32_t n);
bool sac_IsRepresentable(SAC_SUBSWEEP hSub);
// The step per microsecond and the slow sweep clock divider of a piece.
void sac_GetStepDivider(const sac_FreqTraceSettings* pSettings, double* pStepDiv,
                        std::uint32_t* pSlowSwpClkDiv);
// Synthesizer value of frequency f.
double sac_DivRatio(std::int32_t prescaler, std::uint8_t refDivider, std::int32_t ifOffset,
                    double f);

// ---------------------------------------------------------------------------
// Sweep task (sac_task.cpp, sac_run.cpp, sac_trace.cpp, sac_marker.cpp,
// sac_audio.cpp)

enum sac_RunResult : std::int32_t {
  RUN_COMPLETED = 0,
  RUN_STOPPED = 1,
  RUN_HELD = 2,
};

inline constexpr KRN_EVENT_FLAGS sac_ZERO_PSP = 16;
inline constexpr KRN_EVENT_FLAGS sac_USER_EVENTS = 31;

enum sac_ExecState : std::int32_t {
  EXEC_STATE_IDLE = 0,
  EXEC_STATE_RUNNING = 1,
  EXEC_STATE_HOLD = 2,
};

// Event group "SacEvents".
KRN_EVENT_GROUP* sac_Events();
// Waits for any of `requested`, consuming; returns the status, `*pEvents`
// gets what was taken.
STATUS sac_TakeEvents(KRN_EVENT_FLAGS requested, UNSIGNED suspend, KRN_EVENT_FLAGS* pEvents);
void sac_PostEvents(KRN_EVENT_FLAGS events);
// True when one of `commands` is set, without taking it.
bool sac_CommandPending(KRN_EVENT_FLAGS commands);
void sac_ClearEvents(KRN_EVENT_FLAGS events);
// The sweep the task runs (SAC_ILLEGAL_SWEEP_HANDLE when none).
SAC_HANDLE sac_CurrentSweep();
std::int32_t sac_GetExecState();

void sac_InitExec();
void sac_StartupExec();
bool sac_SweepListIsEmpty();
// A status of a wait that may end without the events it waited for.
void sac_AssertWaitStatus(STATUS status);

// Trace results and trace pieces (sac_trace.cpp).
void sac_InitTraceResults();
// A new sweep: bookkeeping from the sweep's detector, burst size and points.
void sac_ResetTraceResults(SAC_HANDLE hSweep);
// Hands every stored point not yet reported to the trace-result callback,
// in blocks that do not cross a burst boundary.
void sac_ReportAllTraceResults();
bool sac_AllTracePointsStored();
sac_RunResult sac_RunTraceSubsweep(SAC_SUBSWEEP hSub, bool newStart);
// Ends the running or held trace piece (nothing when none is active).
void sac_EndTraceSubsweep();

// The frequency counter at the marker (sac_marker.cpp).
void sac_InitCounter();
sac_RunResult sac_RunFreqSubsweep(SAC_SUBSWEEP hSub);
double sac_CountedFrequency();

// Audio path and the audio subsweep (sac_audio.cpp).
inline constexpr std::int32_t sac_AUDIO_OWNER_USER = 0;
inline constexpr std::int32_t sac_AUDIO_OWNER_SAMPLER = 1;
void sac_InitAudioPath();
void sac_StartupAudio();
// Sampler demodulation type and output mode (0 off, 1 on, 2 on only when
// the type matches the user's), with the path owned by the sampler.
void sac_SetAudioSampler(std::int32_t type, std::int32_t outputMode);
// Gives the path back to the user's settings.
void sac_SetAudioOwnerUser();
sac_RunResult sac_RunAudioSubsweep(SAC_SUBSWEEP hSub, bool newStart);
void sac_StopAudioSubsweep();

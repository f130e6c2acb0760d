// sac_subsweep.cpp - the subsweep table, the ordered subsweep list and the
// general setups the list shares.
//
// A subsweep is one step of a sweep that the hardware does with one
// synthesizer setting: a piece of a frequency sweep, a zero-span trace, or
// a pause at the marker to demodulate audio, count the frequency or read
// the power sensor. Each trace piece owns one frequency setup of each
// measurement driver; one general setup of each driver serves the whole
// list and lives from the first subsweep into an empty list to the last
// release.
//
// Built by the program model's tasks and read by "SACTASK"; the sweep
// state protocol keeps them apart (one task runs at a time).
#include <array>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_synth.h"
#include "idb.h"
#include "sac_local.h"

namespace {

// Hands out subsweep records, keeps their run order in a separate list and ties driver setups to
// their lifetime. A handle is an index into this table, while the list alone decides what runs
// next. Creating a subsweep allocates its setups, the setters fill its settings and mark it
// unchecked, and sac_CheckSubsweep later programs the drivers from them. sac_InitSubsweeps must
// run first, because a zeroed list would name record 0 in each entry instead of marking it free.
std::array<sac_Subsweep, sac_MAX_NR_SUBSWEEPS> sSubsweep{};
// Handles in run order; sac_INVALID_SUBSWEEP marks the free tail.
std::array<SAC_SUBSWEEP, sac_MAX_NR_SUBSWEEPS> sSubsweepList{};

// These three are valid exactly while the list holds a subsweep. The functions that set
// conditioners and triggers write to them, so they belong after the first sac_CreateSubsweep.
SYNC_HANDLE gSetupSyncon = SYNC_INVALID_HANDLE;
DDC_HANDLE gSetupDdc = DDC_INVALID_HANDLE;
DCON_HANDLE gSetupDcon = DCON_INVALID_HANDLE;

// Positional values: they must follow the member order of sac_FreqTraceSettings. Start and stop
// are both 0.0 here, which fails the start < stop assertion of sac_ProgramFreqTrace, so the
// setters have to run before the check.
constexpr sac_FreqTraceSettings kFreqTraceTemplate = {
    1, 0, SAC_DETECTOR_NONE, 0.0, 0.0, 0.0, nullptr, 0, nullptr, PRESCALER_32, 0, 0, 0};
// The number of data is 0 here and divides the sweep time in sac_ProgramTimeTrace, so
// sac_SetTimeParams has to run before the check.
constexpr sac_TimeTraceSettings kTimeTraceTemplate = {
    1, 0, SAC_DETECTOR_NONE, 0.0, 0.0f, 0, PRESCALER_32, 0, 0, 0};

// Decides ownership: trace types allocate and free their own frequency setups, the other types can
// at most borrow them.
bool sac_IsTraceType(std::int32_t type) {
  return (type == SSWP_TYPE_FREQ_TRACE) || (type == SSWP_TYPE_TIME_TRACE);
}

// The position of hSub in the list.
std::uint32_t sac_ListIndex(SAC_SUBSWEEP hSub) {
  // A linear scan that returns the first match. Pass a real handle: sac_INVALID_SUBSWEEP is itself
  // a list value and would match the first free entry.
  std::uint32_t index = 0;
  while ((index < sac_MAX_NR_SUBSWEEPS) && (sSubsweepList[index] != hSub)) ++index;
  IDB_ASSERT_MSG(index < sac_MAX_NR_SUBSWEEPS, "index < sac_MAX_NR_SUBSWEEPS");
  return index;
}

void sac_AssertUsed(SAC_SUBSWEEP hSub) {
  // The range test must stay first, since it keeps the state test from indexing past the table.
  IDB_ASSERT_MSG((hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE),
                 "(hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE)");
}

void sac_AssertType(SAC_SUBSWEEP hSub, std::int32_t type) {
  IDB_ASSERT_MSG((hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE) &&
                     (sSubsweep[hSub].type == type),
                 "(hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE) && "
                 "(sSubsweep[hSub].type == %s)",
                 type == SSWP_TYPE_FREQ_TRACE   ? "SSWP_TYPE_FREQ_TRACE"
                 : type == SSWP_TYPE_TIME_TRACE ? "SSWP_TYPE_TIME_TRACE"
                 : type == SSWP_TYPE_AUDIO      ? "SSWP_TYPE_AUDIO"
                 : type == SSWP_TYPE_FREQ       ? "SSWP_TYPE_FREQ"
                                                : "SSWP_TYPE_POW");
}

// A trace setter's check: the type and all three frequency setups.
void sac_AssertTrace(SAC_SUBSWEEP hSub, std::int32_t type) {
  // Evaluated left to right, so the record is not touched when hSub is out of range.
  const bool ok = (hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE) &&
                  (sSubsweep[hSub].type == type) &&
                  (sSubsweep[hSub].fSetupDcon != DCON_INVALID_HANDLE) &&
                  (sSubsweep[hSub].fSetupDdc != DDC_INVALID_HANDLE) &&
                  (sSubsweep[hSub].fSetupSyncon != SYNC_INVALID_HANDLE);
  IDB_ASSERT_MSG(ok,
                 "(hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE) && "
                 "(sSubsweep[hSub].type == %s) && (sSubsweep[hSub].fSetupDcon != "
                 "DCON_INVALID_HANDLE) && (sSubsweep[hSub].fSetupDdc != DDC_INVALID_HANDLE) && "
                 "(sSubsweep[hSub].fSetupSyncon != SYNC_INVALID_HANDLE)",
                 type == SSWP_TYPE_FREQ_TRACE ? "SSWP_TYPE_FREQ_TRACE" : "SSWP_TYPE_TIME_TRACE");
}

void sac_AssertAnyTrace(SAC_SUBSWEEP hSub) {
  // Must come first, because the next statement indexes the table with hSub to read the type.
  sac_AssertUsed(hSub);
  // A marker type is compared with SSWP_TYPE_FREQ_TRACE and so fails: an audio subsweep, for
  // example, trips the type test inside sac_AssertTrace.
  sac_AssertTrace(hSub, sSubsweep[hSub].type == SSWP_TYPE_TIME_TRACE ? SSWP_TYPE_TIME_TRACE
                                                                     : SSWP_TYPE_FREQ_TRACE);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

void sac_InitSubsweeps() {
  // Overwrites the handles without calling the drivers' free functions, so subsweeps that still
  // own setups must be released beforehand.
  for (sac_Subsweep& sub : sSubsweep) {
    sub = {};
    sub.state = SSWP_STATE_IDLE;
    sub.fSetupSyncon = SYNC_INVALID_HANDLE;
    sub.fSetupDdc = DDC_INVALID_HANDLE;
    sub.fSetupDcon = DCON_INVALID_HANDLE;
  }
  sSubsweepList.fill(sac_INVALID_SUBSWEEP);
  gSetupSyncon = SYNC_INVALID_HANDLE;
  gSetupDdc = DDC_INVALID_HANDLE;
  gSetupDcon = DCON_INVALID_HANDLE;
  // The ratio store is handed out from a running index, which has to restart together with the
  // empty list.
  sac_ResetDivRatios();
}

SAC_SUBSWEEP sac_CreateSubsweep(std::int32_t type) {
  // Takes the lowest idle record, so a handle says nothing about run order. With the list 0, 1, 2,
  // releasing 1 leaves 0, 2; the next create reuses record 1 and the list becomes 0, 2, 1.
  SAC_SUBSWEEP hSub = 0;
  while ((hSub < sac_MAX_NR_SUBSWEEPS) && (sSubsweep[hSub].state != SSWP_STATE_IDLE)) ++hSub;
  IDB_ASSERT_MSG(hSub < sac_MAX_NR_SUBSWEEPS, "hSub < sac_MAX_NR_SUBSWEEPS");
  sac_Subsweep& sub = sSubsweep[hSub];
  sub.state = SSWP_STATE_UNCHECKED;
  sub.type = type;

  // The new handle is not in the list yet, so an empty list here means that this is the first
  // subsweep. Appending before this test would leave the general setups unallocated.
  if (sac_GetFirstSubsweep() == sac_INVALID_SUBSWEEP) {
    gSetupSyncon = DRV_SyncAllocGSetup();
    gSetupDdc = DRV_DdcAllocGSetup();
    gSetupDcon = DRV_DconNewGSetup();
  }
  if (sac_IsTraceType(type)) {
    sub.fSetupSyncon = DRV_SyncAllocFSetup();
    sub.fSetupDdc = DRV_DdcAllocFSetup();
    sub.fSetupDcon = DRV_DconNewFSetup();
  } else {
    // Marker subsweeps start without setups; sac_SetSubsweepFSetups can lend them those of a
    // neighbour, and its assertion relies on these invalid values.
    sub.fSetupSyncon = SYNC_INVALID_HANDLE;
    sub.fSetupDdc = DDC_INVALID_HANDLE;
    sub.fSetupDcon = DCON_INVALID_HANDLE;
  }

  switch (type) {
    case SSWP_TYPE_FREQ_TRACE:
    case SSWP_TYPE_TIME_TRACE: {
      const std::uint32_t mode = (type == SSWP_TYPE_FREQ_TRACE) ? SWP_MODE_FREQ : SWP_MODE_TIME;
      if (type == SSWP_TYPE_FREQ_TRACE) {
        sub.settings.freqTrace = kFreqTraceTemplate;
      } else {
        sub.settings.timeTrace = kTimeTraceTemplate;
      }
      // The mode goes into the new frequency setups here; sac_CheckSubsweep does not write it
      // later.
      DRV_SyncSetSweepMode(sub.fSetupSyncon, mode);
      DRV_DconSetFSweepMode(sub.fSetupDcon, mode);
      // Record 0 goes to the first subsweep of every build: its mode is the
      // sweep's.
      if (hSub == 0) DRV_DconSetSweepMode(gSetupDcon, mode);
      break;
    }
    case SSWP_TYPE_AUDIO:
      sub.settings.audio = {0.0f, 1};
      break;
    case SSWP_TYPE_FREQ:
      break;
    case SSWP_TYPE_POW:
      sub.settings.pow = {0.0, 0};
      break;
    default:
      IDB_FATAL("FALSE");
  }

  // The list has no gaps, so the first invalid entry is also its end, and the new subsweep runs
  // last.
  std::uint32_t index = 0;
  while ((index < sac_MAX_NR_SUBSWEEPS) && (sSubsweepList[index] != sac_INVALID_SUBSWEEP)) {
    ++index;
  }
  IDB_ASSERT_MSG(index < sac_MAX_NR_SUBSWEEPS, "index < sac_MAX_NR_SUBSWEEPS");
  sSubsweepList[index] = hSub;
  return hSub;
}

void sac_ReleaseSubsweep(SAC_SUBSWEEP hSub) {
  sac_AssertUsed(hSub);
  // Ratios cannot be given back one by one. Once some are taken, a release is accepted only when
  // every listed subsweep is checked. Releasing a checked one keeps the two counts equal, 3 and 3
  // becoming 2 and 2, so a whole list can be released in turn.
  IDB_ASSERT_MSG((GetNrUsedSubsweeps() == GetNrCheckedSubsweeps()) || (sac_NextFreeDivRatio() == 0),
                 "(GetNrUsedSubsweeps() == GetNrCheckedSubsweeps()) || (sNextFreeDivRatio == "
                 "(UINT32)0)");
  sac_Subsweep& sub = sSubsweep[hSub];
  // Tests the type and not the handles, because a marker subsweep may hold valid handles that
  // belong to its neighbour.
  if (sac_IsTraceType(sub.type)) {
    DRV_SyncFreeFSetup(sub.fSetupSyncon);
    DRV_DdcFreeFSetup(sub.fSetupDdc);
    DRV_DconDeleteFSetup(sub.fSetupDcon);
  }
  // A marker subsweep that borrowed its neighbour's setups frees nothing.
  sub.fSetupSyncon = SYNC_INVALID_HANDLE;
  sub.fSetupDdc = DDC_INVALID_HANDLE;
  sub.fSetupDcon = DCON_INVALID_HANDLE;
  sub.state = SSWP_STATE_IDLE;

  // Closes the gap so that the entries stay packed: 4, 7, 9, free becomes 4, 9, free, free when 7
  // is released. The counting and append loops depend on this.
  for (std::uint32_t i = sac_ListIndex(hSub); i + 1 < sac_MAX_NR_SUBSWEEPS; ++i) {
    sSubsweepList[i] = sSubsweepList[i + 1];
  }
  // The shift leaves the last slot as it was; without this line, releasing from a full list would
  // leave its last handle in twice.
  sSubsweepList[sac_MAX_NR_SUBSWEEPS - 1] = sac_INVALID_SUBSWEEP;

  // Counterpart of the first create: the release that empties the list frees the general setups
  // and makes the whole ratio store available again.
  if (sac_GetFirstSubsweep() == sac_INVALID_SUBSWEEP) {
    DRV_SyncFreeGSetup(gSetupSyncon);
    DRV_DdcFreeGSetup(gSetupDdc);
    DRV_DconDeleteGSetup(gSetupDcon);
    gSetupSyncon = SYNC_INVALID_HANDLE;
    gSetupDdc = DDC_INVALID_HANDLE;
    gSetupDcon = DCON_INVALID_HANDLE;
    sac_ResetDivRatios();
  }
}

void sac_ReleaseAllSubsweeps() {
  // From the tail, so that no entry has to move up.
  for (;;) {
    // Counted anew on each pass, as every release shortens the list by one. The last pass also
    // frees the general setups.
    const std::uint32_t n = GetNrUsedSubsweeps();
    if (n == 0) break;
    sac_ReleaseSubsweep(sSubsweepList[n - 1]);
  }
}

void sac_CheckAllSubsweeps() {
  // Follows run order. sac_CheckSubsweep returns at once for a checked record, so a repeated call
  // programs only what a setter has marked unchecked since.
  for (SAC_SUBSWEEP h = sac_GetFirstSubsweep(); h != sac_INVALID_SUBSWEEP;
       h = sac_GetNextSubsweep(h)) {
    sac_CheckSubsweep(h);
  }
}

// ---------------------------------------------------------------------------
// List

SAC_SUBSWEEP sac_GetFirstSubsweep() { return sSubsweepList[0]; }

SAC_SUBSWEEP sac_GetNextSubsweep(SAC_SUBSWEEP hSub) {
  const std::uint32_t index = sac_ListIndex(hSub);
  // At the end of a partly filled list the marker comes from the free tail; in a full list there
  // is no tail, so the bound supplies it.
  return (index + 1 < sac_MAX_NR_SUBSWEEPS) ? sSubsweepList[index + 1] : sac_INVALID_SUBSWEEP;
}

SAC_SUBSWEEP sac_GetPrevSubsweep(SAC_SUBSWEEP hSub) {
  const std::uint32_t index = sac_ListIndex(hSub);
  return (index > 0) ? sSubsweepList[index - 1] : sac_INVALID_SUBSWEEP;
}

std::uint32_t GetNrUsedSubsweeps() {
  std::uint32_t n = 0;
  while ((n < sac_MAX_NR_SUBSWEEPS) && (sSubsweepList[n] != sac_INVALID_SUBSWEEP)) ++n;
  return n;
}

std::uint32_t GetNrCheckedSubsweeps() {
  std::uint32_t n = 0;
  // Goes through the list and not the table, so idle records do not count. For an empty list both
  // counts are 0 and compare equal.
  for (std::uint32_t i = 0; i < GetNrUsedSubsweeps(); ++i) {
    if (sSubsweep[sSubsweepList[i]].state == SSWP_STATE_CHECKED) ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Setters

void sac_SetFreeRun(SAC_SUBSWEEP hSub, std::uint8_t freeRun) {
  // Leaves the state alone, unlike the other trace setters, so a checked subsweep stays checked;
  // the programming functions do not read freeRun.
  sac_AssertAnyTrace(hSub);
  if (sSubsweep[hSub].type == SSWP_TYPE_FREQ_TRACE) {
    sSubsweep[hSub].settings.freqTrace.freeRun = freeRun;
  } else {
    sSubsweep[hSub].settings.timeTrace.freeRun = freeRun;
  }
}

void sac_SetRestartOnContinue(SAC_SUBSWEEP hSub, std::uint8_t restart) {
  sac_AssertAnyTrace(hSub);
  if (sSubsweep[hSub].type == SSWP_TYPE_FREQ_TRACE) {
    sSubsweep[hSub].settings.freqTrace.restartOnContinue = restart;
  } else {
    sSubsweep[hSub].settings.timeTrace.restartOnContinue = restart;
  }
  // Sends the record through sac_CheckSubsweep again, which programs its driver setups anew.
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetSubsweepDetector(SAC_SUBSWEEP hSub, std::int32_t detector) {
  sac_AssertAnyTrace(hSub);
  if (sSubsweep[hSub].type == SSWP_TYPE_FREQ_TRACE) {
    sSubsweep[hSub].settings.freqTrace.detector = detector;
  } else {
    sSubsweep[hSub].settings.timeTrace.detector = detector;
  }
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetFreqSegment(SAC_SUBSWEEP hSub, std::int32_t prescaler, std::uint8_t refDivider,
                        std::int32_t vco, std::int32_t ifOffset) {
  // These values enter sac_DivRatio and the step calculation. The template's reference divider of
  // 0 would make the step 0, by which sac_GetStepDivider divides, so set the segment before the
  // check or sac_IsRepresentable.
  sac_AssertTrace(hSub, SSWP_TYPE_FREQ_TRACE);
  sac_FreqTraceSettings& s = sSubsweep[hSub].settings.freqTrace;
  s.prescaler = prescaler;
  s.refDivider = refDivider;
  s.vco = vco;
  s.ifOffset = ifOffset;
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetFreqStart(SAC_SUBSWEEP hSub, double startFreq) {
  sac_AssertTrace(hSub, SSWP_TYPE_FREQ_TRACE);
  // Start and stop arrive separately, so their order is not tested here but when the subsweep is
  // programmed.
  sSubsweep[hSub].settings.freqTrace.startFreq = startFreq;
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetFreqStop(SAC_SUBSWEEP hSub, double stopFreq) {
  sac_AssertTrace(hSub, SSWP_TYPE_FREQ_TRACE);
  sSubsweep[hSub].settings.freqTrace.stopFreq = stopFreq;
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetFreqRate(SAC_SUBSWEEP hSub, double sweepRate) {
  sac_AssertTrace(hSub, SSWP_TYPE_FREQ_TRACE);
  // The rate is in hertz per second and must be above zero; the step calculation scales it to a
  // microsecond, so 1e9 becomes 1000 Hz per step before the dividers apply.
  sSubsweep[hSub].settings.freqTrace.sweepRate = sweepRate;
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetFreqPoints(SAC_SUBSWEEP hSub, const double* pFreq, std::uint32_t nrOfPoints) {
  sac_AssertTrace(hSub, SSWP_TYPE_FREQ_TRACE);
  sac_FreqTraceSettings& s = sSubsweep[hSub].settings.freqTrace;
  // Only the pointer is kept. The array must stay valid and unchanged until sac_CheckSubsweep has
  // converted its points to ratios.
  s.pFreq = pFreq;
  s.nrOfPoints = nrOfPoints;
  // Reserves the next nrOfPoints slots of the shared store: pieces of 200 and 300 points get slots
  // 0 to 199 and 200 to 499. A second call for the same subsweep takes fresh slots and does not
  // return the old ones, so call it once per piece.
  s.pDivRatio = sac_TakeDivRatios(nrOfPoints);
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetTimeSegment(SAC_SUBSWEEP hSub, std::int32_t prescaler, std::uint8_t refDivider,
                        std::int32_t vco, std::int32_t ifOffset) {
  sac_AssertTrace(hSub, SSWP_TYPE_TIME_TRACE);
  sac_TimeTraceSettings& s = sSubsweep[hSub].settings.timeTrace;
  s.prescaler = prescaler;
  s.refDivider = refDivider;
  s.vco = vco;
  s.ifOffset = ifOffset;
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetTimeParams(SAC_SUBSWEEP hSub, double frequency, std::uint32_t nrData, float sweepTime) {
  sac_AssertTrace(hSub, SSWP_TYPE_TIME_TRACE);
  sac_TimeTraceSettings& s = sSubsweep[hSub].settings.timeTrace;
  s.frequency = frequency;
  // Must not be zero: the sample time is sweepTime / nrData, so 0.5 s over 500 data gives 0.001 s.
  s.nrData = nrData;
  s.sweepTime = sweepTime;
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetAudioParams(SAC_SUBSWEEP hSub, std::int32_t demodType, float time) {
  sac_AssertType(hSub, SSWP_TYPE_AUDIO);
  // The members are in the order time, demodType, the reverse of the parameters.
  sSubsweep[hSub].settings.audio = {time, demodType};
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetPowParams(SAC_SUBSWEEP hSub, double frequency, std::int32_t mode) {
  sac_AssertType(hSub, SSWP_TYPE_POW);
  sSubsweep[hSub].settings.pow = {frequency, mode};
  sSubsweep[hSub].state = SSWP_STATE_UNCHECKED;
}

void sac_SetSubsweepFSetups(SAC_SUBSWEEP hSub, SYNC_HANDLE sync, DDC_HANDLE ddc, DCON_HANDLE dcon) {
  sac_AssertUsed(hSub);
  sac_Subsweep& sub = sSubsweep[hSub];
  // Protects owned setups: a trace subsweep already has valid handles and fails here, as does a
  // second loan. The borrowed handles are good only as long as the lending subsweep exists.
  IDB_ASSERT((sub.fSetupSyncon == SYNC_INVALID_HANDLE) && (sub.fSetupDdc == DDC_INVALID_HANDLE) &&
             (sub.fSetupDcon == DCON_INVALID_HANDLE));
  sub.fSetupSyncon = sync;
  sub.fSetupDdc = ddc;
  sub.fSetupDcon = dcon;
}

// ---------------------------------------------------------------------------
// Getters

std::int32_t sac_QuerySubsweepType(SAC_SUBSWEEP hSub) {
  sac_AssertUsed(hSub);
  return sSubsweep[hSub].type;
}

void sac_QueryFSetups(SAC_SUBSWEEP hSub, SYNC_HANDLE* pSync, DDC_HANDLE* pDdc, DCON_HANDLE* pDcon) {
  // Any subsweep in use is accepted; a marker that has borrowed nothing yields three invalid
  // handles.
  sac_AssertUsed(hSub);
  IDB_ASSERT_MSG((pSync != nullptr) && (pDdc != nullptr) && (pDcon != nullptr),
                 "(fSetupSyncon != NULL) &&(fSetupDdc != NULL) && (fSetupDcon != NULL)");
  *pSync = sSubsweep[hSub].fSetupSyncon;
  *pDdc = sSubsweep[hSub].fSetupDdc;
  *pDcon = sSubsweep[hSub].fSetupDcon;
}

std::uint8_t sac_QueryFreeRun(SAC_SUBSWEEP hSub) {
  sac_AssertAnyTrace(hSub);
  return (sSubsweep[hSub].type == SSWP_TYPE_FREQ_TRACE)
             ? sSubsweep[hSub].settings.freqTrace.freeRun
             : sSubsweep[hSub].settings.timeTrace.freeRun;
}

std::uint8_t sac_QueryRestartOnContinue(SAC_SUBSWEEP hSub) {
  sac_AssertAnyTrace(hSub);
  return (sSubsweep[hSub].type == SSWP_TYPE_FREQ_TRACE)
             ? sSubsweep[hSub].settings.freqTrace.restartOnContinue
             : sSubsweep[hSub].settings.timeTrace.restartOnContinue;
}

std::int32_t sac_QueryIfOffset(SAC_SUBSWEEP hSub) {
  sac_AssertAnyTrace(hSub);
  return (sSubsweep[hSub].type == SSWP_TYPE_FREQ_TRACE)
             ? sSubsweep[hSub].settings.freqTrace.ifOffset
             : sSubsweep[hSub].settings.timeTrace.ifOffset;
}

double sac_QueryFreqStart(SAC_SUBSWEEP hSub) {
  // Needs just the type, not the driver handles, because it reads the stored setting.
  sac_AssertType(hSub, SSWP_TYPE_FREQ_TRACE);
  return sSubsweep[hSub].settings.freqTrace.startFreq;
}

double sac_QueryFreqStop(SAC_SUBSWEEP hSub) {
  sac_AssertType(hSub, SSWP_TYPE_FREQ_TRACE);
  return sSubsweep[hSub].settings.freqTrace.stopFreq;
}

std::int32_t sac_QueryAudioDemodType(SAC_SUBSWEEP hSub) {
  sac_AssertType(hSub, SSWP_TYPE_AUDIO);
  return sSubsweep[hSub].settings.audio.demodType;
}

float sac_QueryAudioTime(SAC_SUBSWEEP hSub) {
  sac_AssertType(hSub, SSWP_TYPE_AUDIO);
  return sSubsweep[hSub].settings.audio.time;
}

double sac_QueryPowFrequency(SAC_SUBSWEEP hSub) {
  sac_AssertType(hSub, SSWP_TYPE_POW);
  return sSubsweep[hSub].settings.pow.frequency;
}

std::int32_t sac_QueryPowMode(SAC_SUBSWEEP hSub) {
  sac_AssertType(hSub, SSWP_TYPE_POW);
  return sSubsweep[hSub].settings.pow.mode;
}

void sac_QueryGSetups(SYNC_HANDLE* pSync, DDC_HANDLE* pDdc, DCON_HANDLE* pDcon) {
  // The handles themselves are not tested: with an empty list the caller receives the invalid
  // values.
  IDB_ASSERT_MSG((pSync != nullptr) && (pDdc != nullptr) && (pDcon != nullptr),
                 "(gSetupSyncon != NULL) && (gSetupDdc != NULL) && (gSetupDcon != NULL)");
  *pSync = gSetupSyncon;
  *pDdc = gSetupDdc;
  *pDcon = gSetupDcon;
}

const sac_Subsweep& sac_SubsweepRecord(SAC_SUBSWEEP hSub) {
  // Checks the range only, so an idle record can be read too; callers that need one in use test
  // the state themselves, as sac_IsRepresentable does.
  IDB_ASSERT(hSub < sac_MAX_NR_SUBSWEEPS);
  return sSubsweep[hSub];
}

sac_Subsweep& sac_SubsweepRecordForWrite(SAC_SUBSWEEP hSub) {
  // Writing through this reference bypasses the setters, so a changed setting needs its state put
  // back to SSWP_STATE_UNCHECKED by the caller.
  IDB_ASSERT(hSub < sac_MAX_NR_SUBSWEEPS);
  return sSubsweep[hSub];
}

// ---------------------------------------------------------------------------
// Shared general setups

void sac_SetConditioners(std::int32_t rfAttenuation, std::int32_t ifGain, std::int32_t rbw,
                         std::int32_t nonRmsDetect, std::int32_t vbw) {
  // Applies to the whole list and leaves the subsweep states alone; sac_CheckSharedSetups checks
  // the general setups separately.
  DRV_SyncSetRfAttenuation(gSetupSyncon, static_cast<std::uint32_t>(rfAttenuation));
  DRV_SyncSetIfGain(gSetupSyncon, static_cast<std::uint32_t>(ifGain));
  DRV_DdcSetRbw(gSetupDdc, rbw);
  // Any value but 1 counts as off, so 2 gives 0.
  DRV_DconSetNonRmsDetect(gSetupDcon, nonRmsDetect == 1 ? 1 : 0);
  // Takes the same rbw as the down-converter above; the two have to change together.
  DRV_DconSetFilter(gSetupDcon, vbw, rbw);
}

void sac_SetVideoTrigger(std::int32_t condition, std::int32_t levelMode, std::int32_t levelLow,
                         std::int32_t levelHigh, std::int32_t edge) {
  DRV_DconSetVideoTrigger(gSetupDcon, static_cast<std::uint32_t>(condition));
  // With condition 0 the levels, level mode and edge are not written and keep their earlier values
  // in the setup.
  if (condition != 0) {
    DRV_DconSetTrigLevels(gSetupDcon, levelLow, levelHigh);
    DRV_DconSetVideoLevel(gSetupDcon, static_cast<std::uint32_t>(levelMode));
    DRV_DconSetVideoEdge(gSetupDcon, static_cast<std::uint32_t>(edge));
  }
}

void sac_SetExternalTrigger(std::int32_t condition, std::int32_t levelMode, std::int32_t edge) {
  DRV_DconSetExtTrigger(gSetupDcon, static_cast<std::uint32_t>(condition));
  // Same rule as for the video trigger, but without a pair of levels.
  if (condition != 0) {
    DRV_DconSetExtLevel(gSetupDcon, static_cast<std::uint32_t>(levelMode));
    DRV_DconSetExtEdge(gSetupDcon, static_cast<std::uint32_t>(edge));
  }
}

void sac_SetTriggerDelay(std::int32_t delayMode, float delay) {
  // Mode and delay are written on each call, whether or not a trigger condition is set.
  DRV_DconSetTrigDelayMode(gSetupDcon, static_cast<std::uint32_t>(delayMode));
  DRV_DconSetTrigDelay(gSetupDcon, delay);
}

void sac_SetTrackingGenerator(std::uint8_t on) { DRV_SyncSetTrackingGenerator(gSetupSyncon, on); }

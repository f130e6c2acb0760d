// imc_trace_part.cpp - the trace part of every measurement type that shows
// a trace: the building blocks that produce it, the live trace, three
// memory traces (frequency, time and distance axis) with their filled
// flags, a recall trace for datasets, and the trace and indicator viewers.
//
// The memory traces are persistent data objects: they survive a restart of
// the firmware with valid RAM, when this part's marker and the data-object
// pool's marker are both still valid.
#include <array>

#include "idb.h"
#include "idh.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"
#include "imc_settings.h"
#include "mbb.h"
#include "mmm.h"
#include "vim.h"

namespace {

constexpr std::uint32_t kRamMarkerValid = 0xA5A5A5A5u;

// These values index both sMemoryDob and sMemoryFilled, so their order and kNrOfMemories must
// agree.
enum tracMEMORY : std::size_t { kNormalMemory = 0, kZeroSpanMemory = 1, kDistanceMemory = 2 };
constexpr std::size_t kNrOfMemories = 3;

constexpr VIM_TRA_SETTINGS kLiveSettings{60, 60, 3, 1};
constexpr VIM_TRA_SETTINGS kMemorySettings{61, 61, 0, 0};
constexpr VIM_TRA_SETTINGS kRecallSettings{60, 60, 0, 4};

// Survive INIT while the RAM marker is valid.
std::uint32_t sRamMarker = 0;
std::array<DOB_HANDLE, kNrOfMemories> sMemoryDob{};
// Kept apart from the handles because imc_tracEnter creates the objects empty: a valid handle does
// not mean that a trace has been stored.
std::array<bool, kNrOfMemories> sMemoryFilled{};

// What belongs to the running session only. imc_tracInit resets it every time, even when the
// memory traces above are kept.
struct tracSTATE {
  DOB_HANDLE hMeasureTraceDob = nullptr;
  std::uint16_t hMeasureTraceViewer = VIM_TRA_ILLEGAL_HANDLE;
  bool measureConnected = false;
  std::uint16_t hMemoryTraceViewer = VIM_TRA_ILLEGAL_HANDLE;
  bool memoryConnected = false;
  DOB_HANDLE hConnectedMemory = nullptr;  // the axis may change while it is shown
  DOB_HANDLE hRecallTraceDob = nullptr;
  std::uint16_t hRecallTraceViewer = VIM_TRA_ILLEGAL_HANDLE;
  bool recallConnected = false;
};
tracSTATE sState{};

// True only if all three slots hold a trace object, whether or not it has been filled; the null
// test comes before the type query.
bool MemoryTracesAreValid() {
  for (const DOB_HANDLE h : sMemoryDob) {
    if (h == nullptr || DOB_QueryDataObjectType(h) != DOB_TRACE) return false;
  }
  return true;
}

// The memory trace that belongs to the current display's axis.
std::size_t tracCurrentMemory() {
  // Only the distance display of this type uses the distance memory. Its other modes go on to the
  // span test and share the memories of the remaining types.
  if (imc_GetMeasurementType(IMC_SETUP_MEASURE) == MEASUREMENT_DTF &&
      imc_GetDtfMeasMode(IMC_SETUP_MEASURE) == MEAS_MODE_DTF) {
    return kDistanceMemory;
  }
  return IMC_msIsZeroSpan() != 0 ? kZeroSpanMemory : kNormalMemory;
}

void tracMemoryViewerOn() {
  if (sState.memoryConnected) return;
  IDB_ASSERT_MSG(sState.hMemoryTraceViewer == VIM_TRA_ILLEGAL_HANDLE, "%s",
                 "hMemoryTraceViewer == VIM_TRA_ILLEGAL_HANDLE");
  sState.hMemoryTraceViewer = VIM_traCreate(&kMemorySettings);
  // The slot is chosen once, at connection. A later change of axis does not move the viewer to
  // another memory; it has to be switched off and on again.
  const DOB_HANDLE hMemory = sMemoryDob[tracCurrentMemory()];
  IDB_ASSERT_MSG(hMemory != nullptr && DOB_QueryDataObjectType(hMemory) == DOB_TRACE,
                 "handle (%d)", static_cast<int>(tracCurrentMemory()));
  VIM_traConnect(sState.hMemoryTraceViewer, hMemory);
  sState.hConnectedMemory = hMemory;
  sState.memoryConnected = true;
}

void tracMemoryViewerOff() {
  if (!sState.memoryConnected) return;
  // The handle remembered at connection is used, not tracCurrentMemory(), which may by now name
  // another slot. The viewer is disconnected before it is destroyed.
  VIM_traDisconnect(sState.hMemoryTraceViewer, sState.hConnectedMemory);
  sState.hConnectedMemory = nullptr;
  VIM_traDestroy(sState.hMemoryTraceViewer);
  sState.hMemoryTraceViewer = VIM_TRA_ILLEGAL_HANDLE;
  sState.memoryConnected = false;
}

}  // namespace

void imc_tracInit() {
  // Both markers are needed: this part's vouches for the handles and flags, the pool's for the
  // objects they refer to.
  if (sRamMarker == kRamMarkerValid && DOB_QueryPoolMarker() == kRamMarkerValid) {
    for (const DOB_HANDLE h : sMemoryDob) {
      // Kept objects are registered with IDH again. A slot can be null here after
      // imc_tracClearMemory.
      if (h != nullptr) IDH_AddDataObject(h);
    }
  } else {
    sRamMarker = kRamMarkerValid;
    // The handles are dropped without destroying each object, because the whole pool is freed
    // below.
    sMemoryDob = {};
    sMemoryFilled = {};
    DOB_SetPoolMarker(kRamMarkerValid);
    DOB_FreeAllDataObjects();
  }
  sState = tracSTATE{};
}

// Takes effect at the next imc_tracInit, which then discards the memory traces; until then they
// stay usable.
void imc_tracClearRamMarker() { sRamMarker = 0; }

void imc_tracEnter() {
  MBB_Create(BB_PROB);
  MBB_Create(BB_COND);
  MBB_Create(BB_STRA);
  MBB_Create(BB_TRIG);
  IDB_ASSERT_MSG(sState.hMeasureTraceDob == nullptr, "%s", "hMeasureTraceDob == NULL");
  sState.hMeasureTraceDob = DOB_CreateDataObject(DOB_TRACE, 0);
  for (std::size_t i = 0; i < kNrOfMemories; ++i) {
    // Only empty slots get a new object, so a trace kept over a restart or an earlier
    // imc_tracLeave retains its data and its filled flag.
    if (sMemoryDob[i] == nullptr) {
      sMemoryDob[i] = DOB_CreateDataObject(DOB_TRACE, 1);
      sMemoryFilled[i] = false;
    }
  }
  IDB_ASSERT_MSG(MemoryTracesAreValid(), "%s", "MemoryTracesAreValid()");
  // MMM is given the trace only now that it exists; imc_tracLeave takes it back before destroying
  // it.
  MMM_SetTraceDob(sState.hMeasureTraceDob);
}

void imc_tracLeave() {
  IDB_ASSERT_MSG(MemoryTracesAreValid(), "%s", "MemoryTracesAreValid()");
  MBB_Destroy(BB_PROB);
  MBB_Destroy(BB_COND);
  MBB_Destroy(BB_STRA);
  MBB_Destroy(BB_TRIG);
  // The viewers are still connected to the live trace, so they must go before it is destroyed. The
  // memory traces are left alone and serve the next imc_tracEnter.
  imc_tracHide();
  MMM_SetTraceDob(nullptr);
  if (sState.hMeasureTraceDob != nullptr) DOB_DestroyDataObject(sState.hMeasureTraceDob);
  sState.hMeasureTraceDob = nullptr;
}

void imc_tracClearMemory() {
  // The display is switched off first, since the memory viewer may be connected to one of the
  // objects destroyed below.
  imc_SetShowMemoryIsActive(IMC_SETUP_MEASURE, 0);
  tracMemoryViewerOff();
  for (std::size_t i = 0; i < kNrOfMemories; ++i) {
    if (sMemoryDob[i] != nullptr) DOB_DestroyDataObject(sMemoryDob[i]);
    // The slots stay null until imc_tracEnter fills them again; until then imc_tracShow and
    // imc_tracLeave would fail their assertions, and imc_tracStoreMemory does nothing.
    sMemoryDob[i] = nullptr;
    sMemoryFilled[i] = false;
  }
}

void imc_tracApply() {
  const IMC_SETUP_INDEX st = IMC_SETUP_MEASURE;
  // Ties a report to the call that hands its current value to a building block. The function
  // pointer allows only lambdas without captures, which is why they name IMC_SETUP_MEASURE instead
  // of using st.
  struct tracRULE {
    IMC_REPORT_ID report;
    void (*apply)();
  };
  static constexpr tracRULE kRules[] = {
      {IMC_REPORT_REF_OFFSET, [] { MBB_probSetRefOffset(imc_GetRefOffset(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_RF_INPUT, [] { MBB_probSetRfInput(imc_GetRfInput(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_UNIT, [] { MBB_probSetUnit(imc_GetUnit(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_REF_LEVEL, [] { MBB_condSetRefLevel(IMC_msGetRefLevelExact()); }},
      {IMC_REPORT_RANGE, [] { MBB_condSetRange(imc_GetRange(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_RBW, [] { MBB_condSetRbw(imc_GetRbwIndex(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_VBW, [] { MBB_condSetVbw(imc_GetVbwIndex(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_SWEEP_MODE, [] { MBB_straSetAcqMode(imc_GetSweepMode(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_INSTRUMENT_MODE,
       [] { MBB_straSetInstrumentMode(imc_GetInstrumentMode(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_DETECTOR, [] { MBB_straSetDetector(imc_GetDetector(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_TRACE_MODE, [] { MBB_straSetMethod(imc_GetTraceMode(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_SWEEP_TIME,
       [] { MBB_straSetSweepTime(static_cast<float>(imc_GetSweepTime(IMC_SETUP_MEASURE))); }},
      {IMC_REPORT_START_FREQ, [] { MBB_straSetStartFreq(imc_GetStartFreq(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_STOP_FREQ, [] { MBB_straSetStopFreq(imc_GetStopFreq(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_TRIGGER_MODE, [] { MBB_trigSetSource(imc_GetTriggerMode(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_TRIGGER_LEVEL,
       [] {
         MBB_trigSetLevel(static_cast<std::int8_t>(imc_GetTriggerLevel(IMC_SETUP_MEASURE)));
       }},
      {IMC_REPORT_TRIGGER_DELAY,
       [] { MBB_trigSetDelay(static_cast<float>(imc_GetTriggerDelay(IMC_SETUP_MEASURE))); }},
  };
  // The rules run in table order, and acceptance is requested only if at least one value was
  // handed over.
  for (const tracRULE& rule : kRules) {
    if (imc_IsReportPending(rule.report)) {
      rule.apply();
      imc_SetAcceptPending();
    }
  }
  // Showing the memory concerns a viewer and no building block, so it requests no acceptance.
  // While the trace is hidden the report is passed over here, and imc_tracShow reads the setting
  // itself.
  if (sState.measureConnected && imc_IsReportPending(IMC_REPORT_SHOW_MEMORY)) {
    if (imc_GetShowMemoryIsActive(st) != 0) {
      tracMemoryViewerOn();
    } else {
      tracMemoryViewerOff();
    }
  }
}

// The list covers each report imc_tracApply tests, so that its next pass can hand the complete
// setup to the blocks. A rule added there needs its report here as well.
void imc_tracNotifyAll() {
  static constexpr IMC_REPORT_ID kReports[] = {
      IMC_REPORT_START_FREQ,      IMC_REPORT_STOP_FREQ,     IMC_REPORT_FREQ_STEP_SIZE,
      IMC_REPORT_FREQ_STEP_SIZE_MODE, IMC_REPORT_SWEEP_MODE, IMC_REPORT_INSTRUMENT_MODE,
      IMC_REPORT_AUTO_SWEEP_TIME, IMC_REPORT_SWEEP_TIME,    IMC_REPORT_TRIGGER_LEVEL,
      IMC_REPORT_TRIGGER_DELAY,   IMC_REPORT_TRIGGER_MODE,  IMC_REPORT_RBW,
      IMC_REPORT_AUTO_RBW,        IMC_REPORT_VBW,           IMC_REPORT_AUTO_VBW,
      IMC_REPORT_REF_OFFSET,      IMC_REPORT_RANGE,         IMC_REPORT_UNIT,
      IMC_REPORT_RF_INPUT,        IMC_REPORT_REF_LEVEL,     IMC_REPORT_SHOW_MEMORY,
      IMC_REPORT_TRACE_MODE,      IMC_REPORT_DETECTOR};
  for (const IMC_REPORT_ID id : kReports) imc_Notify(id);
}

// Needs imc_tracEnter first, for the live trace and the three memory objects. A repeated call
// changes nothing, as measureConnected guards the creation of the viewers.
void imc_tracShow() {
  IDB_ASSERT_MSG(MemoryTracesAreValid(), "%s", "MemoryTracesAreValid()");
  if (!sState.measureConnected) {
    VIM_indiCreate();
    VIM_indiConnect(sState.hMeasureTraceDob);
    IDB_ASSERT_MSG(sState.hMeasureTraceViewer == VIM_TRA_ILLEGAL_HANDLE, "%s",
                   "hMeasureTraceViewer == VIM_TRA_ILLEGAL_HANDLE");
    sState.hMeasureTraceViewer = VIM_traCreate(&kLiveSettings);
    IDB_ASSERT_MSG(DOB_QueryDataObjectType(sState.hMeasureTraceDob) == DOB_TRACE, "%s",
                   "DOB_QueryDataObjectType( hMeasureTraceDob) == DOB_TRACE");
    VIM_traConnect(sState.hMeasureTraceViewer, sState.hMeasureTraceDob);
    sState.measureConnected = true;
    // Catches up on a show-memory setting changed while no trace was shown.
    if (imc_GetShowMemoryIsActive(IMC_SETUP_MEASURE) != 0) tracMemoryViewerOn();
  }
}

// Undoes imc_tracShow in reverse order: memory viewer, live viewer, indicators. Each is
// disconnected from its data object before it is destroyed.
void imc_tracHide() {
  if (!sState.measureConnected) return;
  tracMemoryViewerOff();
  VIM_traDisconnect(sState.hMeasureTraceViewer, sState.hMeasureTraceDob);
  VIM_traDestroy(sState.hMeasureTraceViewer);
  sState.hMeasureTraceViewer = VIM_TRA_ILLEGAL_HANDLE;
  VIM_indiDisconnect(sState.hMeasureTraceDob);
  VIM_indiDestroy();
  sState.measureConnected = false;
}

void imc_tracMemoryFromDataset(IMC_DATASET_HANDLE hDataset) {
  // The slot follows the live setup, so measurement type, mode and span must already suit the
  // dataset when this is called; otherwise its trace lands in the memory of another axis.
  const std::size_t memory = tracCurrentMemory();
  IMC_RecallTraceDob(hDataset, sMemoryDob[memory]);
  sMemoryFilled[memory] = true;
}

// Must be paired with imc_tracRecallLeave, as the assertion rejects a second object while the
// first still exists.
void imc_tracRecallEnter() {
  IDB_ASSERT_MSG(sState.hRecallTraceDob == nullptr, "%s", "hRecallTraceDob == NULL");
  sState.hRecallTraceDob = DOB_CreateDataObject(DOB_TRACE, 0);
}

void imc_tracRecallLeave() {
  // The recall viewers refer to the trace destroyed next, so they are released first.
  if (sState.recallConnected) imc_tracRecallHide();
  if (sState.hRecallTraceDob != nullptr) DOB_DestroyDataObject(sState.hRecallTraceDob);
  sState.hRecallTraceDob = nullptr;
}

// Works like imc_tracShow on the recall trace, but without a memory viewer. imc_tracRecallEnter
// must have created the trace.
void imc_tracRecallShow() {
  if (sState.recallConnected) return;
  VIM_indiCreate();
  VIM_indiConnect(sState.hRecallTraceDob);
  IDB_ASSERT_MSG(sState.hRecallTraceViewer == VIM_TRA_ILLEGAL_HANDLE, "%s",
                 "hRecallTraceViewer == VIM_TRA_ILLEGAL_HANDLE");
  sState.hRecallTraceViewer = VIM_traCreate(&kRecallSettings);
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(sState.hRecallTraceDob) == DOB_TRACE, "%s",
                 "DOB_QueryDataObjectType( hRecallTraceDob) == DOB_TRACE");
  VIM_traConnect(sState.hRecallTraceViewer, sState.hRecallTraceDob);
  sState.recallConnected = true;
}

void imc_tracRecallHide() {
  if (!sState.recallConnected) return;
  VIM_traDisconnect(sState.hRecallTraceViewer, sState.hRecallTraceDob);
  VIM_traDestroy(sState.hRecallTraceViewer);
  sState.hRecallTraceViewer = VIM_TRA_ILLEGAL_HANDLE;
  VIM_indiDisconnect(sState.hRecallTraceDob);
  VIM_indiDestroy();
  sState.recallConnected = false;
}

// Fills the object made by imc_tracRecallEnter; it neither creates the object nor shows it.
void imc_tracRecallDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallTraceDob(hDataset, sState.hRecallTraceDob);
}

// Null before imc_tracEnter and after imc_tracLeave; the recall handle likewise exists only
// between its own enter and leave.
DOB_HANDLE imc_tracGetMeasureTraceDobHandle() { return sState.hMeasureTraceDob; }
DOB_HANDLE imc_tracGetRecallTraceDobHandle() { return sState.hRecallTraceDob; }

// Returns the slot of the current axis even when nothing has been stored in it;
// imc_tracIsMemoryAvailable tells whether it has.
DOB_HANDLE imc_tracGetMemoryTraceDob() {
  const DOB_HANDLE hMemoryTraceDobHandle = sMemoryDob[tracCurrentMemory()];
  IDB_ASSERT_MSG(hMemoryTraceDobHandle != nullptr &&
                     DOB_QueryDataObjectType(hMemoryTraceDobHandle) == DOB_TRACE,
                 "%s", "DOB_QueryDataObjectType( hMemoryTraceDobHandle) == DOB_TRACE");
  return hMemoryTraceDobHandle;
}

void imc_tracStoreMemory() {
  const std::size_t memory = tracCurrentMemory();
  const DOB_HANDLE hMemory = sMemoryDob[memory];
  // Without both objects nothing is copied and the filled flag keeps its value.
  if (hMemory == nullptr || sState.hMeasureTraceDob == nullptr) return;
  // The viewer may still be connected to the memory of a previous axis. The wait and the dispatch
  // then do not apply to the one being written.
  const bool shown = sState.memoryConnected && sState.hConnectedMemory == hMemory;
  // The viewer must have drawn the previous data before they are replaced.
  if (shown) IDH_WaitDataObject(hMemory);
  // The memory is the destination and takes the producer lock; the live trace is only read and
  // takes the consumer lock. They are released in reverse order.
  IDH_ProducerLockDataObject(hMemory);
  IDH_ConsumerLockDataObject(sState.hMeasureTraceDob);
  DOB_CopyDataObject(hMemory, sState.hMeasureTraceDob);
  IDH_ConsumerUnlockDataObject(sState.hMeasureTraceDob);
  IDH_ProducerUnlockDataObject(hMemory);
  // The shown memory is dispatched only after its lock is released, so that the viewer gets the
  // new data.
  if (shown) IDH_DispatchDataObject(hMemory);
  sMemoryFilled[memory] = true;
}

// The answer depends on the axis: a trace stored with a frequency span does not count as available
// after a change to zero span.
std::uint8_t imc_tracIsMemoryAvailable() { return sMemoryFilled[tracCurrentMemory()] ? 1 : 0; }

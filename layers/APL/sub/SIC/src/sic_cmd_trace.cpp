// sic_cmd_trace.cpp - the result queries QW (a fresh or the memory trace)
// and QM (the result object of the current measurement).
//
// QW lets the sweep run while it waits: a virtual consumer of the live
// trace copies each dispatch into a temporary trace object, and wakes the
// query through "SIC_EVG" once the sweep is complete. The waits are
// bounded; on time-out the latest copy goes out. Everything QW creates is
// torn down before its answer ends.
#include <array>
#include <atomic>

#include "dob.h"
#include "dob_marker.h"
#include "drv_dcon.h"
#include "idh.h"
#include "imc_manager.h"
#include "imc_markers.h"
#include "imc_settings.h"
#include "itm.h"
#include "krn.h"
#include "sac_exec.h"
#include "sic_dob.h"
#include "sic_local.h"
#include "sic_trace_query.h"
#include "sin.h"

namespace {

constexpr KRN_EVENT_FLAGS READY_EVENT = 1;

// The acquisition of one QW: lives only while it runs.
struct sic_QW_STATE {
  DOB_HANDLE hLive = nullptr;
  DOB_HANDLE hCopy = nullptr;
  ITM_TASK_ID consumer{};
  KRN_EVENT_GROUP events{};
  std::atomic<bool> done = false;
  std::atomic<bool> nearEnd = false;
};
sic_QW_STATE sQw;

class sic_ConsumerLock {
 public:
  explicit sic_ConsumerLock(DOB_HANDLE hObject) : mObject(hObject) {
    IDH_ConsumerLockDataObject(mObject);
  }
  ~sic_ConsumerLock() { IDH_ConsumerUnlockDataObject(mObject); }
  sic_ConsumerLock(const sic_ConsumerLock&) = delete;
  sic_ConsumerLock& operator=(const sic_ConsumerLock&) = delete;

 private:
  DOB_HANDLE mObject;
};

UNSIGNED sic_Ticks(std::uint32_t ms) {
  const UNSIGNED ticks = static_cast<UNSIGNED>(ms * KRN_TICKS_PER_SECOND / 1000);
  return ticks == 0 ? 1 : ticks;
}

std::uint32_t sic_SweepTimeMs() {
  const double ms = IMC_msGetSweepTime() * 1000.0;
  if (!(ms > 0.0)) return 0;
  if (ms >= 4.0e9) return UINT32_MAX;
  return static_cast<std::uint32_t>(ms);
}

void sic_QwConsume(IDH_OBJECT_MASK, IDH_NOTIFICATION notification, std::uint32_t) {
  IDB_ASSERT(notification == IDH_CONSUME);
  SIC_QW_SWEEP sweep{};
  {
    sic_ConsumerLock lock(sQw.hLive);
    sweep.position = DOB_TrcQuerySweepPosition(sQw.hLive);
  }
  sweep.done = sQw.done;
  sweep.nearEnd = sQw.nearEnd;
  if (!sweep.done && sweep.position < DOB_NR_OF_TRACE_POINTS && !sweep.nearEnd) {
    sweep.triggered = DRV_DconIsTriggered() != 0;
    sweep.sweepTimeMs = sic_SweepTimeMs();
  }
  switch (SIC_QwConsumerStep(sweep)) {
    case SIC_QW_STEP::NOTHING:
      return;
    case SIC_QW_STEP::MARK_NEAR_END:
      sQw.nearEnd = true;
      return;
    case SIC_QW_STEP::COPY:
    case SIC_QW_STEP::COPY_COMPLETE:
      break;
  }
  // The sweep may have gone on since its position was read: whether the
  // copy is complete is judged on the copy itself.
  std::uint16_t copied = 0;
  IDH_ProducerLockDataObject(sQw.hCopy);
  {
    sic_ConsumerLock lock(sQw.hLive);
    DOB_CopyDataObject(sQw.hCopy, sQw.hLive);
    copied = DOB_TrcQuerySweepPosition(sQw.hCopy);
  }
  IDH_ProducerUnlockDataObject(sQw.hCopy);
  if (copied >= DOB_NR_OF_TRACE_POINTS) {
    const STATUS status = KRN_SetEvents(&sQw.events, READY_EVENT, KRN_OR);
    IDB_ASSERT_MSG(status == KRN_SUCCESS, "KRN_SetEvents of SIC_EVG");
    sQw.done = true;
  }
}

bool sic_WaitReady(std::uint32_t ms) {
  KRN_EVENT_FLAGS events = 0;
  const STATUS status =
      KRN_GetEvents(&sQw.events, READY_EVENT, KRN_OR_CONSUME, &events, sic_Ticks(ms));
  IDB_ASSERT_MSG(status == KRN_SUCCESS || status == KRN_TIMEOUT, "KRN_GetEvents of SIC_EVG");
  return status == KRN_SUCCESS;
}

// The next complete sweep of the live trace, or the latest copy.
void sic_AcquireAndSend(DOB_HANDLE hLive) {
  // One query at a time, and none left of a run that ended inside one (the
  // INIT phase clears it).
  IDB_ASSERT_MSG(sQw.hLive == nullptr && sQw.hCopy == nullptr, "one trace query at a time");
  sQw.hLive = hLive;
  sQw.hCopy = DOB_CreateDataObject(DOB_TRACE, 0);
  sQw.done = false;
  sQw.nearEnd = false;
  STATUS status = KRN_CreateEventGroup(&sQw.events, "SIC_EVG");
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "KRN_CreateEventGroup of SIC_EVG");
  const std::uint32_t row = SIN_SIC_CONSUMER;  // time slice, pre-emption, level
  sQw.consumer = ITM_CreateConsumerTask(
      static_cast<std::uint8_t>(SIN_GetParameter(row + 2)), sic_QwConsume, 0,
      static_cast<std::uint16_t>(SIN_GetParameter(row)),
      static_cast<std::uint8_t>(SIN_GetParameter(row + 1)), ITM_SM_CONCURRENT, ITM_SO_INTERLEAVED,
      sic_GetConsumerTaskGroup(), IDH_LO_OR);
  ITM_ConnectConsumerTask(sQw.consumer, hLive);
  IDH_DispatchDataObject(hLive);

  if (!sic_WaitReady(SIC_QW_WAIT_MS) && sQw.nearEnd) sic_WaitReady(SIC_QW_WAIT_MS);
  SIC_SendDataObject(sQw.hCopy);
  CPL_WriteSeparator(CPL_RMT);

  ITM_DisconnectConsumerTask(sQw.consumer, hLive);
  ITM_DestroyTask(sQw.consumer);
  status = KRN_DeleteEventGroup(&sQw.events);
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "KRN_DeleteEventGroup of SIC_EVG");
  DOB_DestroyDataObject(sQw.hCopy);
  sQw.hLive = nullptr;
  sQw.hCopy = nullptr;
}

void sic_SendMemoryTrace() {
  const DOB_HANDLE hMemory = IMC_GetMemoryTraceDob();
  bool available = false;
  if (hMemory != nullptr) {
    sic_ConsumerLock lock(hMemory);
    available = IMC_IsMemoryTraceAvailable() != 0;
  }
  if (!available) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  SIC_SendDataObject(hMemory);
  CPL_WriteSeparator(CPL_RMT);
}

void sic_TraceQuery() {
  // One letter and its terminator.
  std::array<char, 2> what{};
  std::uint16_t length = static_cast<std::uint16_t>(what.size());
  if (CPL_ReadString(what.data(), &length) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine();
    return;
  }
  switch (what[0]) {
    case 'A':
    case 'a': {
      const DOB_HANDLE hLive = IMC_GetTraceDob();
      if (hLive == nullptr) {
        CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
        return;
      }
      CPL_WriteAcknowledge(CPL_ACK_OK);
      sic_AcquireAndSend(hLive);
      return;
    }
    case 'R':
    case 'r':
      sic_SendMemoryTrace();
      return;
    default:
      sic_RefuseLine(CPL_ERR_DATA_OUT_OF_RANGE);
      return;
  }
}

// The measurement processing places the markers on trace points only; the
// record's marker frequencies are the markers' x-axis values, as their
// readouts show them (Hz, seconds in zero span, metres in the distance
// mode), written into the object just before it is sent.
void sic_PutMarkerPositions(DOB_HANDLE hMarker) {
  sic_ConsumerLock lock(hMarker);
  DOB_MrkSetMarker1Frequency(hMarker, IMC_msGetMarker1Position());
  DOB_MrkSetMarker2Frequency(hMarker, IMC_msGetMarker2Position());
}

}  // namespace

void sic_ResetTraceQuery() {
  sQw.hLive = nullptr;
  sQw.hCopy = nullptr;
  sQw.consumer = ITM_TASK_ID{};
  sQw.events = KRN_EVENT_GROUP{};
  sQw.done = false;
  sQw.nearEnd = false;
}

SIC_QW_STEP SIC_QwConsumerStep(const SIC_QW_SWEEP& sweep) {
  if (sweep.done) return SIC_QW_STEP::NOTHING;
  if (sweep.position >= DOB_NR_OF_TRACE_POINTS) return SIC_QW_STEP::COPY_COMPLETE;
  if (sweep.nearEnd) return SIC_QW_STEP::NOTHING;
  // A sweep whose first points are in has started, whether or not the
  // data controller shows its trigger bit (a free-running sweep need not
  // set it); only then does its rest follow from the sweep time.
  if (sweep.triggered || sweep.position > 0) {
    const std::uint64_t rest = static_cast<std::uint64_t>(sweep.sweepTimeMs) *
                               (DOB_NR_OF_TRACE_POINTS - sweep.position) / DOB_NR_OF_TRACE_POINTS;
    if (rest < SIC_QW_WAIT_MS) return SIC_QW_STEP::MARK_NEAR_END;
  }
  return SIC_QW_STEP::COPY;
}

// The pre-hook held the sweep: QW lets it run while it waits and holds it
// again before it returns, whatever the answer.
void SIC_CplQW() {
  if (!sic_BeginCommand(SIC_CMD_QW)) return;
  SAC_ContinueSweep();
  sic_TraceQuery();
  SAC_HoldSweep();
}

// The objects are those of the type that runs: the live setup may already
// name another one (at the start, before the first type is set, it names
// the type about to start while none runs yet); no measurement sends none.
void SIC_CplQM() {
  if (!sic_BeginCommand(SIC_CMD_QM)) return;
  DOB_HANDLE hResult = nullptr;
  switch (IMC_GetActiveMeasurementType()) {
    case MEASUREMENT_SPA:
    case MEASUREMENT_TRG:
    case MEASUREMENT_DTF:
      hResult = IMC_GetMarkerDob();
      if (hResult != nullptr) sic_PutMarkerPositions(hResult);
      break;
    case MEASUREMENT_PWS: hResult = IMC_GetPowerSensorDob(); break;
    case MEASUREMENT_CHP: hResult = IMC_GetChannelPowerDob(); break;
    case MEASUREMENT_TDA: hResult = IMC_GetTdmaDob(); break;
    default: break;
  }
  if (hResult != nullptr) SIC_SendDataObject(hResult);
  CPL_WriteSeparator(CPL_RMT);
}

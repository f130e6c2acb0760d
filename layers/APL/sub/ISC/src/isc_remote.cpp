// isc_remote.cpp - remote and local control: the task "ReLoTASK" switches
// to remote control on a go-remote request and back to local on a go-local
// request or when no further go-remote request came within the time-out.
//
// In simulator mode the task is not created; its event group is, so that
// requests stay harmless.
#include "idb.h"
#include "isc_local.h"
#include "ism.h"
#include "itm.h"
#include "krn.h"
#include "sin.h"

namespace {

constexpr KRN_EVENT_FLAGS kGoRemote = 1;
constexpr KRN_EVENT_FLAGS kGoLocal = 2;
constexpr std::uint32_t kNoTimeout = 0xFFFFFFFFu;
constexpr std::uint32_t kTicksPerSecond = 1000 / KRN_TICK_MS;

KRN_EVENT_GROUP sEventGroup{};
// Seconds 1 to 65535, or kNoTimeout. Written by the requester, read by the
// task: one firmware thread runs at a time.
std::uint32_t sRemoteTimeout = kNoTimeout;

void isc_CheckStatus(STATUS status) {
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == (STATUS)KRN_SUCCESS");
}

void isc_RemoteLocalTask(std::uint32_t, std::uint32_t) {
  for (;;) {
    const UNSIGNED suspend =
        sRemoteTimeout == kNoTimeout ? KRN_SUSPEND : sRemoteTimeout * kTicksPerSecond;
    KRN_EVENT_FLAGS taken = 0;
    const STATUS status =
        KRN_GetEvents(&sEventGroup, kGoRemote | kGoLocal, KRN_OR_CONSUME, &taken, suspend);
    IDB_ASSERT_MSG(status == KRN_SUCCESS || status == KRN_TIMEOUT,
                   "(status == (STATUS)KRN_SUCCESS) || (status == KRN_TIMEOUT)");
    const bool timedOut = status == KRN_TIMEOUT;
    ISM_ObtainSemaphore();
    if ((taken & kGoRemote) != 0) ISC_SetRemoteState(1);
    if ((taken & kGoLocal) != 0 || timedOut) {
      sRemoteTimeout = kNoTimeout;
      ISC_SetRemoteState(0);
    }
    ISM_ReleaseSemaphore();
  }
}

}  // namespace

void isc_StartRemoteLocal() {
  sRemoteTimeout = kNoTimeout;
  isc_CheckStatus(KRN_CreateEventGroup(&sEventGroup, "ISC_RELO_EVG"));
  if (ISC_IsSimulatorMode() != 0) return;
  const auto parameter = [](std::uint32_t offset) {
    return SIN_GetParameter(SIN_RELOTASK + offset);
  };
  ITM_CreateNormalTask(static_cast<std::uint32_t>(parameter(SIN_TASK_STACK)),
                       static_cast<std::uint8_t>(parameter(SIN_TASK_LEVEL)), isc_RemoteLocalTask,
                       "ReLoTASK", 0, nullptr, nullptr,
                       static_cast<std::uint16_t>(parameter(SIN_TASK_TIME_SLICE)),
                       static_cast<std::uint8_t>(parameter(SIN_TASK_PREEMPTION)));
}

void ISC_GoRemote(std::uint32_t seconds) {
  const std::uint32_t timeout = seconds & 0xFFFFu;
  sRemoteTimeout = timeout == 0 ? kNoTimeout : timeout;
  isc_CheckStatus(KRN_SetEvents(&sEventGroup, kGoRemote, KRN_OR));
}

void ISC_GoLocal() {
  sRemoteTimeout = kNoTimeout;
  isc_CheckStatus(KRN_SetEvents(&sEventGroup, kGoLocal, KRN_OR));
}

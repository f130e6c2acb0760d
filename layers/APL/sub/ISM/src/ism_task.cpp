// ism_task.cpp - "ISM_Sema", "ISM_EvGr" and the task "ISM_TASK".
#include <atomic>

#include "apl_subs.h"
#include "idb.h"
#include "ism_local.h"
#include "itm.h"
#include "krn.h"
#include "sin.h"

namespace {

constexpr KRN_EVENT_FLAGS kAllEvents = ISM_EV_TIMER_TICK | ISM_EV_NOTIFICATION;

KRN_EVENT_GROUP sEventGroup{};
KRN_SEMAPHORE sSemaphore{};
std::uint8_t sSemaphoreCreated = 0;
// The holder of "ISM_Sema", kept here because the release must check that
// its caller holds it.
std::uint8_t sSemaphoreHeld = 0;
KRN_TASK* spSemaphoreHolder = nullptr;

// Cleared by "ISM_TASK" at its wake-up, set after it has released
// "ISM_Sema"; read by the front end's window thread.
std::atomic<std::uint8_t> sTaskIdle{1};

void ism_RecordHolder() {
  sSemaphoreHeld = 1;
  spSemaphoreHolder = KRN_CurrentTask();
}

// Run once in "ISM_TASK" before its loop: the subscribers' start.
void ism_StartSubscribers(std::uint32_t, std::uint32_t*) {
  ISM_ObtainSemaphore();
  ism_StartSubscriberTargets();
  ISM_ReleaseSemaphore();
}

void ism_Task(std::uint32_t, std::uint32_t) {
  for (;;) {
    ISM_WaitForEvents();
    sTaskIdle = 0;
    ISM_ObtainSemaphore();
    // One burst: tasks that want "ISM_Sema" queue up during the sleeps.
    do {
      const std::uint32_t events = ISM_RetrieveEvents();
      if ((events & ISM_EV_TIMER_TICK) != 0) ISM_TimerTick();
      if ((events & ISM_EV_NOTIFICATION) != 0) ISM_DispatchReports();
      KRN_Sleep(1);
    } while (ISM_EventsPending());
    ISM_ReleaseSemaphore();
    ism_WaitForScreen();
    sTaskIdle = 1;
  }
}

}  // namespace

void ism_CheckStatus(int status) {
  IDB_ASSERT_MSG(status == KRN_SUCCESS, "status == (STATUS)KRN_SUCCESS");
}

void ISM_ObtainSemaphore() {
  ism_CheckStatus(KRN_ObtainSemaphore(&sSemaphore, KRN_SUSPEND));
  ism_RecordHolder();
}

ISM_OBTAIN_STATUS ISM_ObtainSemaphoreWithin(std::uint32_t ticks) {
  if (sSemaphoreCreated == 0) return ISM_NOT_CREATED;
  const STATUS status = KRN_ObtainSemaphore(&sSemaphore, ticks);
  if (status == KRN_TIMEOUT || status == KRN_UNAVAILABLE) return ISM_TIMED_OUT;
  ism_CheckStatus(status);
  ism_RecordHolder();
  return ISM_OBTAINED;
}

std::uint8_t ISM_IsSemaphoreHeld() { return sSemaphoreHeld; }

void ISM_ReleaseSemaphore() {
  IDB_ASSERT_MSG(sSemaphoreHeld != 0 && spSemaphoreHolder == KRN_CurrentTask(),
                 "ISM_Semaphore.sm_semaphore_count == 0");
  sSemaphoreHeld = 0;
  spSemaphoreHolder = nullptr;
  ism_CheckStatus(KRN_ReleaseSemaphore(&sSemaphore));
}

void ISM_CreateEventGroup() { ism_CheckStatus(KRN_CreateEventGroup(&sEventGroup, "ISM_EvGr")); }

void ISM_SetEvents(std::uint32_t flags) {
  ism_CheckStatus(KRN_SetEvents(&sEventGroup, flags, KRN_OR));
}

void ISM_WaitForEvents() {
  KRN_EVENT_FLAGS events = 0;
  ism_CheckStatus(KRN_GetEvents(&sEventGroup, kAllEvents, KRN_OR, &events, KRN_SUSPEND));
}

std::uint32_t ISM_RetrieveEvents() {
  KRN_EVENT_FLAGS events = 0;
  ism_CheckStatus(KRN_GetEvents(&sEventGroup, kAllEvents, KRN_OR_CONSUME, &events, KRN_SUSPEND));
  return events;
}

bool ISM_EventsPending() {
  char name[KRN_MAX_NAME + 1];
  KRN_EVENT_FLAGS events = 0;
  UNSIGNED waiting = 0;
  KRN_TASK* pFirst = nullptr;
  ism_CheckStatus(KRN_EventGroupInformation(&sEventGroup, name, &events, &waiting, &pFirst));
  return events != 0;
}

std::uint8_t ISM_IsTaskIdle() { return sTaskIdle.load(); }

// The kernel objects and the task, in this order.
void ISM_Startup() {
  ISM_CreateEventGroup();
  ism_CheckStatus(KRN_CreateSemaphore(&sSemaphore, "ISM_Sema", 1, KRN_PRIORITY));
  sSemaphoreCreated = 1;
  ISM_CreateMeasTimer();
  // The new task is idle until its first wake-up, whatever burst the task
  // of an earlier start in this process was in when it ended.
  sTaskIdle = 1;
  const auto parameter = [](std::uint32_t offset) {
    return SIN_GetParameter(SIN_ISM_TASK + offset);
  };
  ITM_CreateNormalTask(static_cast<std::uint32_t>(parameter(SIN_TASK_STACK)),
                       static_cast<std::uint8_t>(parameter(SIN_TASK_LEVEL)), ism_Task, "ISM_TASK",
                       0, ism_StartSubscribers, nullptr,
                       static_cast<std::uint16_t>(parameter(SIN_TASK_TIME_SLICE)),
                       static_cast<std::uint8_t>(parameter(SIN_TASK_PREEMPTION)));
}

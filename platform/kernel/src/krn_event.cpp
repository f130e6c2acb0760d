// krn_event.cpp - event groups.
//
// Waiters are served in arrival order. Setting flags walks the waiters one
// by one: each satisfied waiter gets the requested flags that are set and,
// with a _CONSUME operation, clears them before the next waiter is looked
// at. So one set flag wakes every waiter that only looks at it, but exactly
// one (the first) of the waiters that consume it.
#include <unordered_map>

#include "krn_local.h"

namespace {

struct krn_EventGroup {
  KRN_EVENT_GROUP* block = nullptr;
  KRN_EVENT_FLAGS flags = 0;
  krn_WaitQueue waiters;
};

std::unordered_map<KRN_EVENT_GROUP*, std::unique_ptr<krn_EventGroup>> sGroups;

krn_EventGroup* krn_FindGroup(KRN_EVENT_GROUP* block) {
  if (block == nullptr) return nullptr;
  auto found = sGroups.find(block);
  return found == sGroups.end() ? nullptr : found->second.get();
}

bool krn_ValidGetOperation(OPTION operation) {
  return operation == KRN_OR || operation == KRN_OR_CONSUME || operation == KRN_AND ||
         operation == KRN_AND_CONSUME;
}

// Tries the request against the group's flags; on success stores the
// retrieved flags and applies the consumption.
bool krn_TryGet(krn_EventGroup& group, KRN_EVENT_FLAGS requested, OPTION operation,
                KRN_EVENT_FLAGS* retrieved) {
  const KRN_EVENT_FLAGS present = group.flags & requested;
  const bool all = (operation == KRN_AND || operation == KRN_AND_CONSUME);
  if (all ? present != requested : present == 0) return false;
  *retrieved = present;
  if (operation == KRN_OR_CONSUME || operation == KRN_AND_CONSUME) group.flags &= ~present;
  return true;
}

}  // namespace

void krn_ClearEventGroups() { sGroups.clear(); }

STATUS KRN_CreateEventGroup(KRN_EVENT_GROUP* pGroup, const char* name) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pGroup == nullptr) return KRN_INVALID_POINTER;
  if (krn_FindGroup(pGroup) != nullptr) return KRN_INVALID_OPERATION;
  krn_CopyName(pGroup->name, name);
  auto group = std::make_unique<krn_EventGroup>();
  group->block = pGroup;
  pGroup->pKernel = group.get();
  sGroups.emplace(pGroup, std::move(group));
  return KRN_SUCCESS;
}

STATUS KRN_DeleteEventGroup(KRN_EVENT_GROUP* pGroup) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_EventGroup* group = krn_FindGroup(pGroup);
  if (group == nullptr) return KRN_INVALID_POINTER;
  while (!group->waiters.tasks.empty()) krn_Wake(group->waiters.tasks.front(), KRN_OBJECT_DELETED);
  pGroup->pKernel = nullptr;
  sGroups.erase(pGroup);
  call.Done();
  return KRN_SUCCESS;
}

STATUS KRN_SetEvents(KRN_EVENT_GROUP* pGroup, KRN_EVENT_FLAGS flags, OPTION operation) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_EventGroup* group = krn_FindGroup(pGroup);
  if (group == nullptr) return KRN_INVALID_POINTER;
  if (operation == KRN_OR) {
    group->flags |= flags;
  } else if (operation == KRN_AND) {
    group->flags &= flags;
  } else {
    return KRN_INVALID_OPERATION;
  }
  // Serve the waiters in order; each consumption is seen by the next one.
  auto& waiters = group->waiters.tasks;
  for (std::size_t index = 0; index < waiters.size() && group->flags != 0;) {
    krn_Task* task = waiters[index];
    if (krn_TryGet(*group, task->evRequested, task->evOperation, &task->evRetrieved)) {
      krn_Wake(task, KRN_SUCCESS);  // leaves the queue: the same index is the next waiter
    } else {
      ++index;
    }
  }
  call.Done();
  return KRN_SUCCESS;
}

STATUS KRN_GetEvents(KRN_EVENT_GROUP* pGroup, KRN_EVENT_FLAGS requested, OPTION operation,
                     KRN_EVENT_FLAGS* pRetrieved, UNSIGNED suspend) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_EventGroup* group = krn_FindGroup(pGroup);
  if (group == nullptr || pRetrieved == nullptr) return KRN_INVALID_POINTER;
  if (!krn_ValidGetOperation(operation)) return KRN_INVALID_OPERATION;
  if (suspend != KRN_NO_SUSPEND && !call.MayWait()) return KRN_INVALID_SUSPEND;
  KRN_EVENT_FLAGS retrieved = 0;
  if (krn_TryGet(*group, requested, operation, &retrieved)) {
    *pRetrieved = retrieved;
    call.Done();
    return KRN_SUCCESS;
  }
  *pRetrieved = 0;
  if (suspend == KRN_NO_SUSPEND) return KRN_NOT_PRESENT;
  krn_Task* task = call.Task();
  task->evRequested = requested;
  task->evOperation = operation;
  task->evRetrieved = 0;
  const STATUS status = krn_Block(call.lock, task, &group->waiters, krn_WaitKind::EVENTS, suspend);
  *pRetrieved = (status == KRN_SUCCESS) ? task->evRetrieved : 0;
  call.Done();
  return status;
}

STATUS KRN_EventGroupInformation(KRN_EVENT_GROUP* pGroup, char* pName, KRN_EVENT_FLAGS* pFlags,
                                 UNSIGNED* pTasksWaiting, KRN_TASK** pFirstTask) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_EventGroup* group = krn_FindGroup(pGroup);
  if (group == nullptr) return KRN_INVALID_POINTER;
  if (pName != nullptr) krn_CopyName(pName, pGroup->name);
  if (pFlags != nullptr) *pFlags = group->flags;
  if (pTasksWaiting != nullptr) *pTasksWaiting = static_cast<UNSIGNED>(group->waiters.tasks.size());
  if (pFirstTask != nullptr) {
    *pFirstTask = group->waiters.tasks.empty() ? nullptr : group->waiters.tasks.front()->block;
  }
  return KRN_SUCCESS;
}

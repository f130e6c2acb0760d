// krn_task.cpp - tasks: creation, life cycle, priority, sleep.
//
// A task's life: ACTIVE (ready, blocked and/or suspended), then FINISHED
// when its entry returns or TERMINATED; KRN_ResetTask makes it ACTIVE and
// suspended again, KRN_DeleteTask removes it. A task's fiber cannot be
// dropped in the middle of arbitrary code (host objects live on its
// stack), so a terminated task's fiber stays parked inside the kernel call
// it was in; reset, delete and shutdown unwind it (krn_ReleaseThread)
// before anything else runs, and reset gives the task a fresh fiber that
// starts at the entry.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

// Every task of the kernel, and the creation order for KRN_TaskPointers.
std::unordered_map<KRN_TASK*, std::unique_ptr<krn_Task>> sTasks;
std::vector<krn_Task*> sTaskOrder;

// Takes a task out of everything that could run it again.
void krn_StopTask(krn_Task* task, krn_Life life) {
  task->life = life;
  if (task->blocked) krn_CancelWait(task, KRN_OBJECT_DELETED);
  task->blocked = false;
  krn_RemoveReady(task);
  krn_EndTurn(task);
  if (task->thread) krn_ReleaseProtects(task->thread.get());
}

}  // namespace

void krn_CopyName(char* destination, const char* name) {
  std::memset(destination, 0, KRN_MAX_NAME + 1);
  if (name != nullptr) std::strncpy(destination, name, KRN_MAX_NAME);
}

krn_Task* krn_FindTask(KRN_TASK* block) {
  if (block == nullptr) return nullptr;
  auto found = sTasks.find(block);
  return found == sTasks.end() ? nullptr : found->second.get();
}

bool krn_StartTaskThread(krn_Task* task) {
  task->thread = std::make_unique<krn_Thread>(krn_Kind::TASK);
  krn_Thread* thread = task->thread.get();
  thread->task = task;
  if (!krn_StartFiber(thread, krn_TaskMain)) {
    task->thread.reset();
    return false;
  }
  return true;
}

void krn_TaskMain(krn_Thread* self) {
  krn_SetSelf(self);
  try {
    KRN_TASK_ENTRY entry = nullptr;
    UNSIGNED argc = 0;
    void* argv = nullptr;
    {
      krn_Lock lock(sCore.lock);
      krn_Park(lock, self);
      entry = self->task->entry;
      argc = self->task->argc;
      argv = self->task->argv;
    }
    entry(argc, argv);
    krn_Lock lock(sCore.lock);
    krn_StopTask(self->task, krn_Life::FINISHED);
    krn_Switch(lock, self);  // never picked again: parks until unwound
  } catch (const krn_Unwind&) {
    // Abandoned (reset, deleted, shut down): the thread ends here.
  }
}

void krn_ReleaseAllTasks(krn_Lock& lock) {
  for (krn_Task* task : sTaskOrder) krn_ReleaseThread(lock, task->thread);
  for (auto& orphan : sCore.orphans) krn_ReleaseThread(lock, orphan);
  sCore.orphans.clear();
}

void krn_ClearTasks() {
  sTaskOrder.clear();
  sTasks.clear();
}

STATUS KRN_CreateTask(KRN_TASK* pTask, const char* name, KRN_TASK_ENTRY entry, UNSIGNED argc,
                      void* argv, void* pStack, UNSIGNED stackSize, OPTION priority,
                      UNSIGNED timeSlice, OPTION preempt, OPTION autoStart) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pTask == nullptr || entry == nullptr || pStack == nullptr) return KRN_INVALID_POINTER;
  if (stackSize == 0) return KRN_INVALID_SIZE;
  if (priority > 255) return KRN_INVALID_PRIORITY;
  if (preempt != KRN_ENABLE_PREEMPT && preempt != KRN_DISABLE_PREEMPT) return KRN_INVALID_OPERATION;
  if (autoStart != KRN_START && autoStart != KRN_NO_START) return KRN_INVALID_OPERATION;
  if (krn_FindTask(pTask) != nullptr) return KRN_INVALID_OPERATION;

  // The owner's application fields are left as they are: the task manager
  // may fill them before the task first runs.
  krn_CopyName(pTask->name, name);
  pTask->pStackStart = pStack;
  pTask->pStackEnd = static_cast<char*>(pStack) + stackSize;
  pTask->stackSize = stackSize;

  auto task = std::make_unique<krn_Task>();
  task->block = pTask;
  task->entry = entry;
  task->argc = argc;
  task->argv = argv;
  task->priority = priority;
  task->preempt = (preempt == KRN_ENABLE_PREEMPT);
  task->slice = timeSlice;
  task->sliceLeft = timeSlice;
  task->suspended = (autoStart == KRN_NO_START);
  if (!krn_StartTaskThread(task.get())) return KRN_NO_MEMORY;
  krn_Task* created = task.get();
  pTask->pKernel = created;
  sTasks.emplace(pTask, std::move(task));
  sTaskOrder.push_back(created);
  krn_MakeReady(created);
  call.Done();
  return KRN_SUCCESS;
}

STATUS KRN_ResetTask(KRN_TASK* pTask, UNSIGNED argc, void* argv) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr) return KRN_INVALID_POINTER;
  if (task->life == krn_Life::ACTIVE) return KRN_INVALID_OPERATION;
  krn_ReleaseThread(call.lock, task->thread);
  task->argc = argc;
  task->argv = argv;
  task->life = krn_Life::ACTIVE;
  task->suspended = true;
  task->blocked = false;
  task->sliceLeft = task->slice;
  if (!krn_StartTaskThread(task)) {
    task->life = krn_Life::TERMINATED;
    return KRN_NO_MEMORY;
  }
  return KRN_SUCCESS;
}

STATUS KRN_ResumeTask(KRN_TASK* pTask) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr) return KRN_INVALID_POINTER;
  if (task->life != krn_Life::ACTIVE || !task->suspended) return KRN_INVALID_OPERATION;
  task->suspended = false;
  krn_MakeReady(task);
  call.Done();
  return KRN_SUCCESS;
}

STATUS KRN_SuspendTask(KRN_TASK* pTask) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr) return KRN_INVALID_POINTER;
  if (task->life != krn_Life::ACTIVE) return KRN_INVALID_OPERATION;
  task->suspended = true;
  krn_RemoveReady(task);
  krn_EndTurn(task);
  call.Done();  // a task that suspends itself parks here until resumed
  return KRN_SUCCESS;
}

STATUS KRN_TerminateTask(KRN_TASK* pTask) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr) return KRN_INVALID_POINTER;
  if (task->life != krn_Life::ACTIVE) return KRN_SUCCESS;
  krn_StopTask(task, krn_Life::TERMINATED);
  call.Done();  // a task that terminates itself never comes back from here
  return KRN_SUCCESS;
}

STATUS KRN_DeleteTask(KRN_TASK* pTask) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr) return KRN_INVALID_POINTER;
  if (task->life == krn_Life::ACTIVE) return KRN_INVALID_OPERATION;
  krn_ReleaseThread(call.lock, task->thread);
  sTaskOrder.erase(std::find(sTaskOrder.begin(), sTaskOrder.end(), task));
  pTask->pKernel = nullptr;
  sTasks.erase(pTask);
  return KRN_SUCCESS;
}

UNSIGNED KRN_TaskStackUsed(KRN_TASK* pTask) {
  krn_Call call;
  if (call.Dead()) return 0;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr || !task->thread || !task->thread->fiber) return 0;
  return static_cast<UNSIGNED>(task->thread->fiber->UsedStackBytes());
}

OPTION KRN_ChangePriority(KRN_TASK* pTask, OPTION newPriority) {
  krn_Call call;
  if (call.Dead()) return 0;
  krn_Task* task = krn_FindTask(pTask);
  if (task == nullptr) return 0;
  const OPTION old = task->priority;
  if (newPriority > 255 || newPriority == old) return old;
  const bool wasReady = task->inReady;
  krn_RemoveReady(task);
  task->priority = newPriority;
  if (wasReady) krn_MakeReady(task);
  call.Done();
  return old;
}

OPTION KRN_ChangePreemption(OPTION preempt) {
  krn_Call call;
  krn_Task* task = call.Task();
  if (task == nullptr) return 0;
  if (preempt != KRN_ENABLE_PREEMPT && preempt != KRN_DISABLE_PREEMPT) return 0;
  const OPTION old = task->preempt ? KRN_ENABLE_PREEMPT : KRN_DISABLE_PREEMPT;
  task->preempt = (preempt == KRN_ENABLE_PREEMPT);
  call.Done();  // enabling lets a more urgent ready task in at once
  return old;
}

void KRN_Sleep(UNSIGNED ticks) {
  krn_Call call;
  krn_Task* task = call.Task();
  if (task == nullptr || !call.MayWait()) return;  // nothing to suspend outside a task
  if (ticks == 0) {
    krn_MoveToTail(task);
    krn_EndTurn(task);
    call.Done();
    return;
  }
  krn_Block(call.lock, task, nullptr, krn_WaitKind::SLEEP, ticks);
  call.Done();
}

KRN_TASK* KRN_CurrentTask() {
  krn_Call call;
  krn_Task* task = call.Task();
  return task == nullptr ? nullptr : task->block;
}

UNSIGNED KRN_EstablishedTasks() {
  krn_Call call;
  if (call.Dead()) return 0;
  return static_cast<UNSIGNED>(sTaskOrder.size());
}

UNSIGNED KRN_TaskPointers(KRN_TASK** list, UNSIGNED maximum) {
  krn_Call call;
  if (call.Dead() || list == nullptr) return 0;
  UNSIGNED count = 0;
  for (krn_Task* task : sTaskOrder) {
    if (count == maximum) break;
    list[count++] = task->block;
  }
  return count;
}

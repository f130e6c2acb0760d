// krn_hisr.cpp - high-level interrupt routines.
//
// A HISR is a host thread that runs its entry once per activation, to
// completion, before any task and only while the interrupt level is 0.
// Activations are counted: two activations before the routine gets to run
// make two runs.
//
// A task that activates a HISR at interrupt level 0 would hand the
// processor to the HISR's thread and wait for it to hand back: two host
// wake-ups for a few microseconds of work. Instead the task's own host
// thread runs the entry, with the HISR as the running context for the
// kernel (its borrowed record: no task, no waits, its own protection
// holds), and then dispatches as usual. No other thread could run between
// the activation and the end of the run in either case, except an outside
// thread, which still gets the processor at the HISR's next kernel call.
// Activations from anywhere else (the timer context, another HISR, an
// outside thread, a task at a raised level) run on the HISR's thread.
#include <unordered_map>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

std::unordered_map<KRN_HISR*, std::unique_ptr<krn_Hisr>> sHisrs;
std::vector<krn_Hisr*> sHisrOrder;

void krn_HisrMain(krn_Thread* self) {
  krn_SetSelf(self);
  try {
    krn_Lock lock(sCore.lock);
    krn_Park(lock, self);
    for (;;) {
      KRN_HISR_ENTRY entry = self->hisr->entry;
      lock.unlock();
      entry();
      lock.lock();
      krn_HisrDone(self->hisr, self);
      krn_Switch(lock, self);
    }
  } catch (const krn_Unwind&) {
    // Shut down: the thread ends here.
  }
}

// Runs, on the calling task's host thread, every HISR that should hold the
// processor now, in the order krn_Pick chooses them.
void krn_RunHisrsInline(krn_Lock& lock, krn_Thread* self) {
  krn_Core& c = sCore;
  for (;;) {
    krn_Thread* next = krn_Pick();
    if (next == nullptr || next->kind != krn_Kind::HISR || self->unwind) return;
    krn_Hisr* hisr = next->hisr;
    krn_Thread* guest = hisr->borrowed.get();
    self->guest = guest;
    c.running = guest;
    c.interrupt = guest;
    krn_SetSelf(guest);
    const KRN_HISR_ENTRY entry = hisr->entry;
    lock.unlock();
    try {
      entry();
    } catch (const krn_Unwind&) {
      // The task's thread is being abandoned (shutdown, reset) while the
      // HISR waited for an outside thread inside a kernel call.
      krn_SetSelf(self);
      self->exiting = true;
      lock.lock();
      self->guest = nullptr;
      guest->unwind = false;
      guest->exiting = false;
      if (c.interrupt == guest) krn_HisrDone(hisr, guest);
      lock.unlock();
      throw;
    }
    lock.lock();
    krn_SetSelf(self);
    self->guest = nullptr;
    krn_HisrDone(hisr, guest);
  }
}

}  // namespace

krn_Hisr* krn_FindHisr(KRN_HISR* block) {
  if (block == nullptr) return nullptr;
  auto found = sHisrs.find(block);
  return found == sHisrs.end() ? nullptr : found->second.get();
}

void krn_HisrDone(krn_Hisr* hisr, krn_Thread* ran) {
  if (hisr->activations > 0 && --hisr->activations == 0) {
    auto& list = sCore.hisrReady[hisr->priority];
    std::erase(list, hisr);
  }
  sCore.interrupt = nullptr;
  krn_ReleaseProtects(ran);
}

void krn_ReleaseAllHisrs(krn_Lock& lock) {
  for (krn_Hisr* hisr : sHisrOrder) krn_ReleaseThread(lock, hisr->thread);
}

void krn_ClearHisrs() {
  sHisrOrder.clear();
  sHisrs.clear();
  for (auto& list : sCore.hisrReady) list.clear();
}

STATUS KRN_CreateHisr(KRN_HISR* pHisr, const char* name, KRN_HISR_ENTRY entry, OPTION priority,
                      void* pStack, UNSIGNED stackSize) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  if (pHisr == nullptr || entry == nullptr || pStack == nullptr) return KRN_INVALID_POINTER;
  if (stackSize == 0) return KRN_INVALID_SIZE;
  if (priority > 2) return KRN_INVALID_PRIORITY;
  if (krn_FindHisr(pHisr) != nullptr) return KRN_INVALID_OPERATION;

  krn_CopyName(pHisr->name, name);
  pHisr->pStackStart = pStack;
  pHisr->pStackEnd = static_cast<char*>(pStack) + stackSize;
  pHisr->stackSize = stackSize;

  auto hisr = std::make_unique<krn_Hisr>();
  hisr->block = pHisr;
  hisr->entry = entry;
  hisr->priority = priority;
  hisr->thread = std::make_unique<krn_Thread>(krn_Kind::HISR);
  krn_Thread* thread = hisr->thread.get();
  thread->hisr = hisr.get();
  hisr->borrowed = std::make_unique<krn_Thread>(krn_Kind::HISR);
  hisr->borrowed->hisr = hisr.get();
  if (!thread->host.Start(pHisr->name, [thread] { krn_HisrMain(thread); })) {
    return KRN_NO_MEMORY;
  }
  pHisr->pKernel = hisr.get();
  sHisrOrder.push_back(hisr.get());
  sHisrs.emplace(pHisr, std::move(hisr));
  return KRN_SUCCESS;
}

STATUS KRN_ActivateHisr(KRN_HISR* pHisr) {
  krn_Call call;
  if (call.Dead()) return KRN_INVALID_OPERATION;
  krn_Hisr* hisr = krn_FindHisr(pHisr);
  if (hisr == nullptr) return KRN_INVALID_POINTER;
  if (hisr->activations++ == 0) sCore.hisrReady[hisr->priority].push_back(hisr);
  const krn_Core& c = sCore;
  if (call.Self()->kind == krn_Kind::TASK && c.started && !c.stopping &&
      c.initState == KRN_END_INITIALIZE && c.level == KRN_ENABLE_INTERRUPTS &&
      c.interrupt == nullptr) {
    krn_RunHisrsInline(call.lock, call.Self());
  }
  call.Done();  // a task that activates a HISR lets it run at once (level 0)
  return KRN_SUCCESS;
}

// krn_hisr.cpp - high-level interrupt routines.
//
// A HISR is a kernel thread that runs its entry once per activation, to
// completion, before any task and only while the interrupt level is 0.
// Activations are counted: two activations before the routine gets to run
// make two runs.
//
// A HISR that comes next when a task reaches a scheduling point (a task
// that activates one at interrupt level 0, or lowers the level) runs on the
// task's own stack, as does one the virtual clock's driver finds pending on
// the driver's host thread (krn_inline.cpp). Runs chosen anywhere else
// (after another HISR, when an outside thread leaves, on the real-time
// tick) use the HISR's own fiber.
#include <unordered_map>

#include "krn_local.h"

namespace {

krn_Core& sCore = krn_GetCore();

std::unordered_map<KRN_HISR*, std::unique_ptr<krn_Hisr>> sHisrs;
std::vector<krn_Hisr*> sHisrOrder;
// The HISR found last: the sweep activates one HISR for every point, and
// the hash lookup costs more than the rest of the activation. Cleared with
// the HISRs, the only time one goes.
krn_Hisr* sLastFound = nullptr;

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

}  // namespace

krn_Hisr* krn_FindHisr(KRN_HISR* block) {
  if (block == nullptr) return nullptr;
  if (sLastFound != nullptr && sLastFound->block == block) return sLastFound;
  auto found = sHisrs.find(block);
  if (found == sHisrs.end()) return nullptr;
  sLastFound = found->second.get();
  return sLastFound;
}

void krn_HisrDone(krn_Hisr* hisr, krn_Thread* ran) {
  if (hisr->activations > 0 && --hisr->activations == 0) {
    // The routine that ran is the head of its list as a rule (krn_Pick's
    // choice).
    auto& list = sCore.hisrReady[hisr->priority];
    if (!list.empty() && list.front() == hisr) {
      list.pop_front();
    } else {
      std::erase(list, hisr);
    }
    if (list.empty()) sCore.hisrReadyMask &= ~(1u << hisr->priority);
  }
  sCore.interrupt = nullptr;
  krn_ReleaseProtects(ran);
}

void krn_ReleaseAllHisrs(krn_Lock& lock) {
  for (krn_Hisr* hisr : sHisrOrder) krn_ReleaseThread(lock, hisr->thread);
}

void krn_ClearHisrs() {
  sHisrOrder.clear();
  sLastFound = nullptr;
  sHisrs.clear();
  for (auto& list : sCore.hisrReady) list.clear();
  sCore.hisrReadyMask = 0;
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
  if (!krn_StartFiber(thread, krn_HisrMain)) {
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
  if (hisr->activations++ == 0) {
    sCore.hisrReady[hisr->priority].push_back(hisr);
    sCore.hisrReadyMask |= 1u << hisr->priority;
  }
  if (call.Kept() && sCore.level == KRN_ENABLE_INTERRUPTS) {
    // The task kept the processor at the entry, so no HISR was pending and
    // nothing else outranked it; the lock was held since. This HISR is now
    // krn_Pick's choice, and it runs at once.
    krn_HandOver(call.lock, call.Self(), hisr->thread.get());
    return KRN_SUCCESS;
  }
  call.Done();  // a task that activates a HISR lets it run at once (level 0)
  return KRN_SUCCESS;
}

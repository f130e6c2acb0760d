// itm_phases.cpp - phase routines of the ITM sub.
#include "idb.h"
#include "itm_consumer_local.h"
#include "itm_local.h"
#include "sin.h"
#include "sys_subs.h"

void ITM_Init() {
  itm_ResetStackWatch();
  itm_BuildTables();
  itm_BuildConsumerTables();
}

// Must run before the first ITM_CreateNormalTask, which takes its stack from the pool made here
// without waiting.
void ITM_Startup() {
  const auto stackPoolSize = static_cast<UNSIGNED>(SIN_GetParameter(SIN_STACK_POOL_SIZE));
  void* pArea = SIN_AllocStaticMemory(stackPoolSize);
  STATUS status =
      KRN_CreateMemoryPool(itm_StackPool(), "Stack", pArea, stackPoolSize, 1, KRN_PRIORITY);
  IDB_ASSERT(status == KRN_SUCCESS);
  status = KRN_CreateEventGroup(itm_StopRunEvents(), "StpRunCS");
  IDB_ASSERT(status == KRN_SUCCESS);
}

// One call looks at one task, so covering n tasks takes n background passes.
void ITM_Background() { ITM_CheckStacks(); }

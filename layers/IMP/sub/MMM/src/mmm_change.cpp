// mmm_change.cpp - notification of change items: the pending class grows
// with every setter until the next accept.
#include "idb.h"
#include "mbb.h"
#include "mmm_local.h"

MMM_CHANGE_CLASS mmm_ClassOf(MMM_CHANGE_ITEM item) {
  IDB_ASSERT(item >= 0 && item < MMM_NR_OF_CHANGE_ITEMS);
  const mmm_CHANGE_ROW& row = mmm_CHANGE_TABLE[static_cast<std::size_t>(item)];
  if (!MBB_IsCreated(BB_STRA)) return static_cast<MMM_CHANGE_CLASS>(row.clearWrite);
  switch (MBB_straGetMethod()) {
    case MBB_METHOD_CLEARWRITE:
      return static_cast<MMM_CHANGE_CLASS>(row.clearWrite);
    case MBB_METHOD_AVERAGE:
      return static_cast<MMM_CHANGE_CLASS>(row.average);
    case MBB_METHOD_MAXHOLD:
      return static_cast<MMM_CHANGE_CLASS>(row.maxHold);
    default:
      return MMM_CLASS_NONE;
  }
}

void MMM_NotifyChange(MMM_CHANGE_ITEM item) {
  const MMM_CHANGE_CLASS changeClass = mmm_ClassOf(item);
  if (changeClass > mmm_GetPendingClass()) mmm_SetPendingClass(changeClass);
  // A restart-class change ends a single sweep that continues an average or
  // max hold, unless it is the acquisition mode itself that asked for it.
  if (item != MMM_ITEM_STRA_ACQ_MODE && mmm_GetPendingClass() == MMM_CLASS_RESTART) {
    MBB_straEndSingleContinue();
  }
}

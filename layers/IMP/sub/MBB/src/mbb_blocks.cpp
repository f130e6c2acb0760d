// mbb_blocks.cpp - block handling: the block-in-use table, creation (slot
// 0), release and the handler dispatch by slot.
#include "idb.h"
#include "mbb.h"
#include "mmm.h"

namespace {

// One flag per block type; a type counts as created while its flag is set.
std::array<bool, BB_MAX_TYPE> sBlockInUse{};

}  // namespace

void MBB_Init() { sBlockInUse.fill(false); }

void MBB_Create(BB_TYPE t) {
  IDB_ASSERT(t < BB_MAX_TYPE);
  IDB_ASSERT_MSG(!sBlockInUse[t], "No mbb avialable on create");
  sBlockInUse[t] = true;
  MBB_RunHandler(t, MBB_SLOT_INIT);
}

void MBB_Destroy(BB_TYPE t) {
  IDB_ASSERT(t < BB_MAX_TYPE);
  sBlockInUse[t] = false;
  MMM_NotifyChange(MMM_ITEM_BLOCK_DESTROYED);
}

bool MBB_IsCreated(BB_TYPE t) {
  IDB_ASSERT(t < BB_MAX_TYPE);
  return sBlockInUse[t];
}

void MBB_RunHandler(BB_TYPE t, MBB_SLOT slot) {
  IDB_ASSERT(t < BB_MAX_TYPE);
  IDB_ASSERT(slot < MBB_NR_OF_SLOTS);
  if (!sBlockInUse[t]) return;
  const MBB_HANDLER handler = MBB_HANDLER_TABLE[t][slot];
  if (handler != nullptr) handler();
}

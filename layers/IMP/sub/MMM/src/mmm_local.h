// mmm_local.h - the program model's change table and state, shared by the
// model's files (and read by its tests).
#pragma once

#include <array>
#include <cstdint>

#include "mmm.h"

// The classes of one change item, one per trace method. The columns are
// named, never indexed by the method's value: the table's order (CLEARWRITE,
// MAXHOLD, AVERAGE) differs from the order of the values (CLEARWRITE 0,
// AVERAGE 1, MAXHOLD 2).
struct mmm_CHANGE_ROW {
  std::int8_t clearWrite;
  std::int8_t maxHold;
  std::int8_t average;
};
extern const std::array<mmm_CHANGE_ROW, MMM_NR_OF_CHANGE_ITEMS> mmm_CHANGE_TABLE;

// The class of an item under the current sense-trace block's method
// (CLEARWRITE without a sense-trace block); MMM_CLASS_NONE for a method
// outside the table.
MMM_CHANGE_CLASS mmm_ClassOf(MMM_CHANGE_ITEM item);

// The highest class notified since the last accept.
MMM_CHANGE_CLASS mmm_GetPendingClass();
void mmm_SetPendingClass(MMM_CHANGE_CLASS changeClass);
// The class the next accept applies: the pending class, with a restart in
// single-sweep mode (acquisition mode SINGLE) made a reset.
MMM_CHANGE_CLASS mmm_AcceptClass();
// Uncalibrated flag of the model.
std::uint8_t mmm_GetUncalibrated();
// Creates the sweep, puts it into the sweep list and installs result
// handling's callbacks (start-up and the rebuild of class 5).
void mmm_CreateSweep();

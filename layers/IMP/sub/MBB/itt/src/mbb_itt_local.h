// mbb_itt_local.h - the keyword tables of the test menu "MBB" (a row with
// an empty name ends each).
#pragma once

#include <cstdint>

#include "itt.h"

extern const ITT_KEYWORD kMbbBlockTypes[];
extern const ITT_KEYWORD kMbbSwitches[];  // DISABLE 0, ENABLE 1
extern const ITT_KEYWORD kMbbInputs[];
extern const ITT_KEYWORD kMbbRfInputs[];
extern const ITT_KEYWORD kMbbUnits[];
extern const ITT_KEYWORD kMbbRanges[];
extern const ITT_KEYWORD kMbbRbws[];
extern const ITT_KEYWORD kMbbVbws[];
extern const ITT_KEYWORD kMbbAcqModes[];
extern const ITT_KEYWORD kMbbDetectors[];
extern const ITT_KEYWORD kMbbMethods[];
extern const ITT_KEYWORD kMbbTriggerSources[];
extern const ITT_KEYWORD kMbbAudioModes[];

// The keyword of `value` in `pTable`; a value without one is written as its
// number into `pBuffer` (at least 12 bytes).
const char* mbbitt_NameOf(const ITT_KEYWORD* pTable, std::int32_t value, char* pBuffer);

// "LIST": every block type with its in-use flag and, for the first five
// types, the block's settings.
void mbbitt_PrintList();

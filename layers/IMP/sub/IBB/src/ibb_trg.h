// ibb_trg.h - the tracking-generator reference: storing a through-connection
// sweep as the reference of a transmission measurement, and normalising
// later sweeps against it.
#pragma once

#include <cstdint>

#include "lib_level.h"

// Stores a complete row (301 levels) into a reference table: averaged with
// the stored values (integer mean) in IMM_MODE_CAL_CLOSED, copied in every
// other mode.
void IBB_StoreReference(const LIB_LEVEL* src, std::int32_t instrMode, LIB_LEVEL* table);
// Normalises n levels in place; value i belongs to trace point first + i:
// values[i] -= table[first + i] + the shared unit offset.
void IBB_Normalize(LIB_LEVEL* values, std::uint32_t n, std::uint32_t first,
                   const LIB_LEVEL* table);

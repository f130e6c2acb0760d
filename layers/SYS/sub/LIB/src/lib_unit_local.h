// lib_unit_local.h - helpers shared by the unit files of sub LIB.
#pragma once

#include <cstdint>

#include "lib_unit.h"

// The unit's text; a unit beyond the table is a programming error.
const char* lib_UnitText(LIB_LEVEL_UNIT unit);

// level + offset, held at the ends of the 32-bit range instead of wrapping.
LIB_LEVEL lib_AddLevels(std::int64_t level, std::int64_t offset);

// A double truncated towards zero, held in the 32-bit range (NaN gives 0).
std::int32_t lib_TruncateToInt32(double value);

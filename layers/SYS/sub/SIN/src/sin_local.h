// sin_local.h - the parameter table and the reserved memory block.
#pragma once

#include <array>
#include <cstdint>

#include "sin.h"

// Sizes of the four areas of the reserved block, which lie back to back in
// the order file-system area, "scratchMem", "pngMem", "staticMem".
inline constexpr std::int32_t sin_FS_AREA_SIZE = 133120;
inline constexpr std::int32_t sin_SCRATCH_MEM_SIZE = 16384;
inline constexpr std::int32_t sin_PNG_MEM_SIZE = 204800;
inline constexpr std::int32_t sin_STATIC_MEM_SIZE = 41984;

inline constexpr std::int32_t sin_FS_AREA_OFFSET = 0;
inline constexpr std::int32_t sin_SCRATCH_MEM_OFFSET = sin_FS_AREA_OFFSET + sin_FS_AREA_SIZE;
inline constexpr std::int32_t sin_PNG_MEM_OFFSET = sin_SCRATCH_MEM_OFFSET + sin_SCRATCH_MEM_SIZE;
inline constexpr std::int32_t sin_STATIC_MEM_OFFSET = sin_PNG_MEM_OFFSET + sin_PNG_MEM_SIZE;
inline constexpr std::int32_t sin_RESERVED_SIZE = sin_STATIC_MEM_OFFSET + sin_STATIC_MEM_SIZE;
static_assert(sin_RESERVED_SIZE == 396288);

extern const std::array<std::int32_t, SIN_MAX_PARAMETER_INDEX> sin_Parameters;

// lib_level_local.h - the level tables, shared inside sub LIB.
#pragma once

#include <array>
#include <cstdint>

// One octave of amplitude in level units: 2^20 / 3, rounded down.
inline constexpr std::int32_t lib_OCTAVE = 349525;

// Table sizes. The names are the ones the assertions report.
inline constexpr std::int32_t pwr2Size = 300;
inline constexpr std::int32_t logSize = 8194;
inline constexpr std::int32_t linSize = 10925;
inline constexpr std::int32_t lib_ROW_TABLE_A_SIZE = 5401;
inline constexpr std::int32_t lib_ROW_TABLE_B_SIZE = 4573;

// Octave table: entry k is k x 2^20 / 3, rounded.
extern const std::array<std::int32_t, pwr2Size> lib_octaveTable;
// Log table: entry k is (2^20 / 3) x log2(1 + k / 8192).
extern const std::array<std::int32_t, logSize> lib_logTable;
// Linear table: entry k is 2^20 x 2^(32 k / (2^20 / 3)), from 2^20 to 2^21.
extern const std::array<std::int32_t, linSize> lib_linTable;
// Display rows by level difference / 512, for selector 1 (A) and others (B).
extern const std::array<std::uint8_t, lib_ROW_TABLE_A_SIZE> lib_rowTableA;
extern const std::array<std::uint8_t, lib_ROW_TABLE_B_SIZE> lib_rowTableB;

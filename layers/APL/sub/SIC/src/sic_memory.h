// sic_memory.h - the simulated memory that the remote memory commands (RB,
// RW, RL, WB, WW, WL, FM) reach: 64 KiB of RAM, zero at program start, at
// the fixed addresses SIC_MEMORY_WINDOW_BASE to SIC_MEMORY_WINDOW_BASE +
// SIC_MEMORY_WINDOW_SIZE - 1. Nothing else of the process is addressable
// from the line.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr std::uint32_t SIC_MEMORY_WINDOW_BASE = 0x00200000;
inline constexpr std::uint32_t SIC_MEMORY_WINDOW_SIZE = 0x00010000;

// The window offset of an access of `count` items of `itemSize` bytes (1,
// 2 or 4) from `address` rounded down to a multiple of `itemSize`; none
// when the count is 0 or the first or last byte lies outside the window.
std::optional<std::uint32_t> SIC_FindMemorySpan(std::uint32_t address, std::uint32_t count,
                                                std::uint32_t itemSize);

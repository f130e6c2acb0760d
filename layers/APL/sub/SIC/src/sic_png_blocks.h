// sic_png_blocks.h - how the screen image of QP is cut into the blocks the
// client asks for one by one: at most 500 bytes each, the last 2 bytes of
// the image always in a block of their own.
#pragma once

#include <cstdint>

#include "cpl.h"

inline constexpr std::uint16_t SIC_PNG_BLOCK_SIZE = 500;

struct SIC_PNG_BLOCK {
  std::uint16_t offset;
  std::uint16_t length;
  CPL_BLK_STATE state;  // BEGIN or COMPL for the first block, CONT or END after it
  bool operator==(const SIC_PNG_BLOCK&) const = default;
};

// The block that follows the first `sent` bytes of an image of `size`
// bytes (sent < size).
SIC_PNG_BLOCK SIC_NextPngBlock(std::uint16_t size, std::uint16_t sent);
// What a repeat request sends before any block went out: the first
// block's bytes as one complete block.
SIC_PNG_BLOCK SIC_RepeatBeforeFirstPngBlock(std::uint16_t size);

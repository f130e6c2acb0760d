// sic_png_blocks.cpp - the block plan of the screen image.
#include <algorithm>

#include "idb.h"
#include "sic_png_blocks.h"

SIC_PNG_BLOCK SIC_NextPngBlock(std::uint16_t size, std::uint16_t sent) {
  IDB_ASSERT_MSG(sent < size, "sent < size");
  const std::uint16_t left = static_cast<std::uint16_t>(size - sent);
  std::uint16_t chunk = std::min(SIC_PNG_BLOCK_SIZE, left);
  // The final 2 bytes are held back for a later call: size 1000 gives 500, 498 and 2 bytes. A
  // remainder of 1 or 2 goes out whole, so the length never becomes 0.
  if (chunk == left && chunk > 2) chunk = static_cast<std::uint16_t>(chunk - 2);
  const bool more = chunk < left;
  CPL_BLK_STATE state = CPL_BLK_COMPL;
  // A first block is complete only for an image of 1 or 2 bytes.
  if (sent == 0) {
    state = more ? CPL_BLK_BEGIN : CPL_BLK_COMPL;
  } else {
    state = more ? CPL_BLK_CONT : CPL_BLK_END;
  }
  return {sent, chunk, state};
}

SIC_PNG_BLOCK SIC_RepeatBeforeFirstPngBlock(std::uint16_t size) {
  SIC_PNG_BLOCK first = SIC_NextPngBlock(size, 0);
  first.state = CPL_BLK_COMPL;
  return first;
}

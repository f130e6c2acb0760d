// sic_png_blocks_test.cpp - the cut of the screen image into blocks.
#include <gtest/gtest.h>

#include <vector>

#include "sic_png_blocks.h"

namespace {

// Walks the whole image by feeding the sum of the lengths so far back in as the sent count. Each
// block must have a length above 0 or the loop would not end; a size of 0 gives an empty plan.
std::vector<SIC_PNG_BLOCK> Plan(std::uint16_t size) {
  std::vector<SIC_PNG_BLOCK> blocks;
  for (std::uint16_t sent = 0; sent < size;) {
    blocks.push_back(SIC_NextPngBlock(size, sent));
    sent = static_cast<std::uint16_t>(sent + blocks.back().length);
  }
  return blocks;
}

TEST(SicPngBlocks, ImagesAreCutIntoBlocksWithTheLastTwoBytesAlone) {
  struct Case {
    std::uint16_t size;
    std::vector<SIC_PNG_BLOCK> blocks;
  };
  // For 1200 the last 2 bytes are held back, so 1198 are cut into 500, 500 and 198. With 502
  // exactly one full block precedes the end block, and at 2 bytes or fewer there is nothing to
  // split off.
  const Case cases[] = {
      {1200,
       {{0, 500, CPL_BLK_BEGIN}, {500, 500, CPL_BLK_CONT}, {1000, 198, CPL_BLK_CONT},
        {1198, 2, CPL_BLK_END}}},
      {300, {{0, 298, CPL_BLK_BEGIN}, {298, 2, CPL_BLK_END}}},
      {500, {{0, 498, CPL_BLK_BEGIN}, {498, 2, CPL_BLK_END}}},
      {502, {{0, 500, CPL_BLK_BEGIN}, {500, 2, CPL_BLK_END}}},
      {1002, {{0, 500, CPL_BLK_BEGIN}, {500, 500, CPL_BLK_CONT}, {1000, 2, CPL_BLK_END}}},
      {2, {{0, 2, CPL_BLK_COMPL}}},
      {1, {{0, 1, CPL_BLK_COMPL}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Plan(c.size), c.blocks) << c.size;
}

TEST(SicPngBlocks, ARepeatBeforeTheFirstBlockSendsTheFirstChunkAsOneCompleteBlock) {
  // Same offset and length as the first planned block; just the flag differs, COMPL in place of
  // BEGIN.
  EXPECT_EQ(SIC_RepeatBeforeFirstPngBlock(1200), (SIC_PNG_BLOCK{0, 500, CPL_BLK_COMPL}));
  EXPECT_EQ(SIC_RepeatBeforeFirstPngBlock(300), (SIC_PNG_BLOCK{0, 298, CPL_BLK_COMPL}));
}

}  // namespace

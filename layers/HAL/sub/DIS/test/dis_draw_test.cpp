// Tests of drawing into the active layer's plane memory.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "dis_plane_testing.h"
#include "sim_lcd.h"

namespace {

using dis_test::DisTest;
using dis_test::Literal;

TEST_F(DisTest, HorizontalSpansAreWrittenAWordAtATime) {
  struct Case {
    std::int16_t x1;
    std::int16_t x2;
    std::array<std::uint16_t, 3> words;  // words 0 to 2 of the line
  };
  constexpr Case kCases[] = {
      {3, 40, {0xFFF8, 0xFFFF, 0x01FF}},
      {16, 31, {0x0000, 0xFFFF, 0x0000}},
      {5, 5, {0x0020, 0x0000, 0x0000}},
      {0, 47, {0xFFFF, 0xFFFF, 0xFFFF}},
  };
  for (const Case& c : kCases) {
    DIS_LAYER_INFO& layer = ActiveLayer(0, 1);
    DIS_DrawLine(c.x1, 100, c.x2, 100, DIS_MODE_DRAW);
    for (int w = 0; w < 3; ++w) {
      EXPECT_EQ(WordAt(layer, 0, 100, w), c.words[w]) << c.x1 << ".." << c.x2 << " word " << w;
    }
    EXPECT_EQ(WordAt(layer, 0, 101, 0), 0);
    EXPECT_EQ(WordAt(layer, 0, 99, 0), 0);
    DIS_DeleteAllLayers();
  }
}

TEST_F(DisTest, LinesAndRectangles) {
  DIS_LAYER_INFO& layer = ActiveLayer(0, 1);
  DIS_DrawLine(5, 5, 5, 5, DIS_MODE_DRAW);
  EXPECT_EQ(SetBits(layer), 1u);
  EXPECT_EQ(IndexAt(layer, 5, 5), 1u);

  DIS_DrawLine(7, 10, 7, 19, DIS_MODE_DRAW);
  EXPECT_EQ(SetBits(layer), 11u);
  EXPECT_EQ(IndexAt(layer, 7, 19), 1u);
  EXPECT_EQ(IndexAt(layer, 7, 20), 0u);

  DIS_DrawRect(100, 50, 109, 59, DIS_MODE_DRAW);  // 4 x 10 pixels, corners once
  EXPECT_EQ(SetBits(layer), 11u + 36u);
  EXPECT_EQ(IndexAt(layer, 104, 55), 0u);
  DIS_DrawFilledRect(100, 50, 109, 59, DIS_MODE_DRAW);
  EXPECT_EQ(SetBits(layer), 11u + 100u);
  DIS_DrawFilledRect(101, 51, 108, 58, DIS_MODE_CLEAR);
  EXPECT_EQ(SetBits(layer), 11u + 36u);
  DIS_DrawFilledRect(0, 10, 10, 9, DIS_MODE_DRAW);  // y2 < y1: nothing
  EXPECT_EQ(SetBits(layer), 11u + 36u);

  EXPECT_EXIT(DIS_DrawLine(0, 0, 10, 10, DIS_MODE_DRAW), ::testing::ExitedWithCode(1),
              Literal("Illegal line"));
}

TEST_F(DisTest, PixelsFollowTheColourMaskOfTheLayer) {
  struct Case {
    std::uint8_t planes;
    unsigned before;
    std::uint8_t mask;
    std::uint8_t mode;
    unsigned after;
  };
  constexpr Case kCases[] = {
      {2, 3, 2, DIS_MODE_DRAW, 2},   // drawing writes exactly the mask
      {2, 3, 2, DIS_MODE_CLEAR, 1},  // clearing removes the mask's bits only
      {1, 0, 0, DIS_MODE_DRAW, 1},   // a single plane draws whatever the mask
      {1, 1, 0, DIS_MODE_CLEAR, 0},
      {4, 0, 9, DIS_MODE_DRAW, 9},
      {4, 15, 15, DIS_MODE_CLEAR, 0},
  };
  for (const Case& c : kCases) {
    DIS_LAYER_INFO& layer = ActiveLayer(0, c.planes);
    DIS_SetColorMask(static_cast<std::uint8_t>(c.before));
    if (c.before != 0) DIS_DrawPixel(17, 33, DIS_MODE_DRAW);
    ASSERT_EQ(IndexAt(layer, 17, 33), c.before);
    DIS_SetColorMask(c.mask);
    DIS_DrawPixel(17, 33, c.mode);
    EXPECT_EQ(IndexAt(layer, 17, 33), c.after)
        << int(c.planes) << " planes, mask " << int(c.mask) << ", mode " << int(c.mode);
    DIS_DeleteAllLayers();
  }
}

TEST_F(DisTest, DrawingClipsToTheLayer) {
  DIS_LAYER_INFO& layer = ActiveLayer(0, 2, DIS_TRANSPARENT, 0);
  DIS_LAYER_INFO& above = dis_layerInfo[1];
  DIS_CreateLayer(1, 1, DIS_TRANSPARENT, 2, kFullScreen);  // the plane memory after it
  DIS_SetActiveLayer(0);
  DIS_SetColorMask(3);

  DIS_DrawPixel(-1, 10, DIS_MODE_DRAW);
  DIS_DrawPixel(320, 10, DIS_MODE_DRAW);
  DIS_DrawPixel(10, 240, DIS_MODE_DRAW);
  DIS_DrawPixel(10, -1, DIS_MODE_DRAW);
  DIS_DrawLine(-40, 0, 400, 0, DIS_MODE_DRAW);
  DIS_DrawLine(319, -50, 319, 300, DIS_MODE_DRAW);
  EXPECT_EQ(SetBits(layer), 2u * (320 + 239));
  EXPECT_EQ(IndexAt(layer, 0, 0), 3u);
  EXPECT_EQ(IndexAt(layer, 319, 239), 3u);
  EXPECT_EQ(IndexAt(layer, 0, 1), 0u);  // no wrap into the next memory row

  const std::uint8_t glyph[] = {16, 2, 0xFF, 0xFF, 0xFF, 0xFF};
  DIS_SetBitmapRow(239, 12);  // the second row lies above the screen
  DIS_DrawBitmap(312, glyph, DIS_MODE_DRAW);
  DIS_SetBitmapRow(1, 12);  // half of each row lies left of the screen
  DIS_DrawBitmap(-8, glyph, DIS_MODE_DRAW);
  EXPECT_EQ(SetBits(layer), 2u * (320 + 239 + 7 + 16));
  EXPECT_EQ(IndexAt(layer, 7, 2), 3u);
  EXPECT_EQ(IndexAt(layer, 8, 2), 0u);
  EXPECT_EQ(SetBits(above), 0u);
}

// A glyph of width 10: two bytes per row; the second byte's bits 0 and 1 are
// the pixels 8 and 9 of the glyph.
TEST_F(DisTest, BitmapsArePreShiftedIntoBytePairs) {
  DIS_LAYER_INFO& layer = ActiveLayer(0, 1);
  DIS_SetColorMask(1);
  const std::uint8_t glyph[] = {10, 2, 0x01, 0x03, 0x80, 0x00};
  DIS_SetBitmapRow(50, 12);
  DIS_DrawBitmap(4, glyph, DIS_MODE_DRAW);
  EXPECT_EQ(WordAt(layer, 0, 50, 0), (0x01u << 4) | (0x03u << 12));  // pixels 4, 12, 13
  EXPECT_EQ(WordAt(layer, 0, 51, 0), 0x80u << 4);                    // pixel 11
  EXPECT_EQ(IndexAt(layer, 12, 50), 1u);
  EXPECT_EQ(IndexAt(layer, 13, 50), 1u);

  // Across a word boundary: x 13 puts the pair into bytes 1 and 2.
  DIS_SetBitmapRow(60, 12);
  DIS_DrawBitmap(13, glyph, DIS_MODE_DRAW);
  EXPECT_EQ(IndexAt(layer, 13, 60), 1u);
  EXPECT_EQ(IndexAt(layer, 21, 60), 1u);
  EXPECT_EQ(IndexAt(layer, 22, 60), 1u);
  EXPECT_EQ(IndexAt(layer, 20, 61), 1u);

  // Clearing removes exactly the glyph's pixels.
  DIS_SetBitmapRow(50, 12);
  DIS_DrawBitmap(4, glyph, DIS_MODE_CLEAR);
  EXPECT_EQ(WordAt(layer, 0, 50, 0), 0u);
  EXPECT_EQ(WordAt(layer, 0, 51, 0), 0u);
}

TEST_F(DisTest, BitmapFlags) {
  DIS_LAYER_INFO& layer = ActiveLayer(0, 1);
  DIS_SetColorMask(1);
  const std::uint8_t glyph[] = {6, 1, 0x21};  // pixels 0 and 5

  DIS_SetBitmapRow(100, 1);
  DIS_DrawBitmap(8, glyph, DIS_INVERT | DIS_MODE_DRAW);
  EXPECT_EQ(WordAt(layer, 0, 100, 0), 0xDE00u);  // the whole byte but the glyph's pixels

  DIS_SetBitmapRow(101, 1);  // an odd line: pattern 0x55
  DIS_DrawBitmap(0, glyph, DIS_CHECKERED | DIS_MODE_DRAW);
  EXPECT_EQ(WordAt(layer, 0, 101, 0), 0x01u);
  DIS_SetBitmapRow(102, 1);  // an even line: pattern 0xAA
  DIS_DrawBitmap(0, glyph, DIS_CHECKERED | DIS_MODE_DRAW);
  EXPECT_EQ(WordAt(layer, 0, 102, 0), 0x20u);

  // DIS_SOLID fills or clears the glyph's cell: its width, the row's height.
  DIS_SetBitmapRow(10, 3);
  DIS_DrawBitmap(2, glyph, DIS_SOLID | DIS_MODE_DRAW);
  for (int y = 10; y < 13; ++y) EXPECT_EQ(WordAt(layer, 0, y, 0), 0x00FCu) << y;
  EXPECT_EQ(WordAt(layer, 0, 13, 0), 0u);
  DIS_DrawBitmap(3, glyph, DIS_SOLID);
  for (int y = 10; y < 13; ++y) EXPECT_EQ(WordAt(layer, 0, y, 0), 0x0004u) << y;

  EXPECT_EXIT(DIS_DrawBitmap(0, nullptr, 1), ::testing::ExitedWithCode(1), Literal("pBitmap != NULL"));
}

TEST_F(DisTest, BitmapOutsideTheMaskOfAMultiPlaneLayer) {
  DIS_LAYER_INFO& layer = ActiveLayer(0, 2);
  DIS_SetColorMask(1);
  const std::uint8_t glyph[] = {1, 1, 0x01};
  DIS_SetBitmapRow(0, 1);
  DIS_DrawPixel(0, 0, DIS_MODE_DRAW);
  DIS_SetColorMask(3);
  DIS_DrawPixel(1, 0, DIS_MODE_DRAW);
  DIS_SetColorMask(2);
  DIS_DrawBitmap(0, glyph, DIS_MODE_DRAW);   // plane 0 not in the mask: cleared
  DIS_DrawBitmap(1, glyph, DIS_MODE_CLEAR);  // plane 0 set, plane 1 cleared
  EXPECT_EQ(IndexAt(layer, 0, 0), 2u);
  EXPECT_EQ(IndexAt(layer, 1, 0), 1u);
}

TEST_F(DisTest, ScreenCopyReturnsTheImageEvenWhenTheDumpCannotBeWritten) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kvx3sim_dis_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "c" / "scri.lcd");  // a folder where the file goes
  ::setenv("KVX3SIM_ROOT", root.c_str(), 1);

  std::uint8_t* pImage = DIS_CopyScreenImage();  // before the first frame: blank
  ASSERT_EQ(pImage, DRV_ChamGetScreenImage());
  EXPECT_EQ(pImage[0], 0);

  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> lcd{};
  DRV_ChamSetClutEntry(0, 0);
  ActiveLayer(0, 1, DIS_BACKGROUND);
  DIS_SetLayerColor(0, 0, 40);
  DIS_EnableActiveLayer(ENABLE);
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  SIM_RaiseLcdFrameRequest();
  ASSERT_TRUE(SIM_UpdateLcdFrame(lcd.data()));
  lcd[123] = 42;  // the copy reads the LCD's current image
  pImage = DIS_CopyScreenImage();
  EXPECT_EQ(pImage[123], 42);
  EXPECT_EQ(pImage[124], 0);

  std::filesystem::remove_all(root / "c");
  DIS_CopyScreenImage();
  EXPECT_EQ(std::filesystem::file_size(root / "c" / "scri.lcd"), 76800u);
  std::ifstream dump(root / "c" / "scri.lcd", std::ios::binary);
  dump.seekg(123);
  EXPECT_EQ(dump.get(), 42);

  ::unsetenv("KVX3SIM_ROOT");
  std::filesystem::remove_all(root);
}

}  // namespace

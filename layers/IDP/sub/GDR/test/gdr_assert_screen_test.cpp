// Tests of the assertion screen: the message drawn in font 0 on a layer of
// its own and composed by the simulated LCD.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dis.h"
#include "drv_cham.h"
#include "gdr.h"
#include "idp_subs.h"
#include "sim_lcd.h"
#include "txt.h"

namespace {

// A one-byte font of 128 characters: 'A' is 5 x 7 pixels, 'W' 10 x 9; every
// other character has an empty bitmap, which the screen leaves out.
std::vector<std::uint8_t> MakeFont() {
  constexpr std::uint16_t kCharacters = 128;
  std::vector<std::uint8_t> font = {1, 0, 0, 0, 9, 2, kCharacters & 0xFF, kCharacters >> 8};
  font.resize(8 + 2 * kCharacters);
  auto setOffset = [&](unsigned character, std::size_t offset) {
    font[8 + 2 * character] = static_cast<std::uint8_t>(offset & 0xFF);
    font[9 + 2 * character] = static_cast<std::uint8_t>(offset >> 8);
  };
  const std::size_t empty = font.size();
  font.insert(font.end(), {0, 0});
  for (unsigned c = 0; c < kCharacters; ++c) setOffset(c, empty);
  setOffset('A', font.size());
  font.insert(font.end(), {5, 7, 0x11, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F});
  setOffset('W', font.size());
  font.insert(font.end(), {10, 9});
  for (int row = 0; row < 9; ++row) font.insert(font.end(), {0xFF, 0x03});
  return font;
}

class AssertionScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GDR_Init();  // no screen shown yet: an earlier test showed one
    DRV_ChamInit();
    dis_InitDriver();
    dis_StartupDriver();
    SIM_SetLcdState(SIM_LCD_STATE_ON);
    font_ = MakeFont();
    const TXT_FONT font{font_.data(), static_cast<std::uint32_t>(font_.size()), 0};
    GDR_RegisterFontName(0, &font);
  }
  void TearDown() override { DRV_ChamClose(); }

  // Composes the screen and returns the frame (row 0 = top line).
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>& Compose() {
    EXPECT_TRUE(SIM_UpdateLcdFrame(image_.data()));
    return image_;
  }
  std::uint8_t At(int x, int y) const { return image_[(239 - y) * 320 + x]; }

  // Pixels of colour index 1 (text) in the frame.
  unsigned TextPixels() const {
    unsigned count = 0;
    for (std::uint8_t v : image_) count += (v == 1);
    return count;
  }

  std::vector<std::uint8_t> font_;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image_{};
};

TEST_F(AssertionScreenTest, TextInColour41OnColour40FromTheMiddleLine) {
  GDR_ShowAssertionScreen("AA");
  Compose();
  EXPECT_EQ(DRV_ChamGetClutEntry(0), DIS_GetColorValue(40));
  EXPECT_EQ(DRV_ChamGetClutEntry(1), DIS_GetColorValue(41));
  // Row 0 of 'A' (pixels 0 and 4) on line 120, the full rows above it.
  EXPECT_EQ(At(15, 120), 1);
  EXPECT_EQ(At(16, 120), 0);
  EXPECT_EQ(At(19, 120), 1);
  EXPECT_EQ(At(16, 126), 1);
  EXPECT_EQ(At(16, 127), 0);
  EXPECT_EQ(At(20, 121), 1);  // the second 'A' starts at x 20
  EXPECT_EQ(At(24, 121), 1);
  EXPECT_EQ(At(25, 121), 0);
  EXPECT_EQ(At(14, 121), 0);
  EXPECT_EQ(TextPixels(), 2u * (2 + 6 * 5));
}

TEST_F(AssertionScreenTest, LinesWrapAfterColumn295) {
  // 'A' number 56 (from 0) starts at x 295 and stays; 57 and 58 go to the next line.
  GDR_ShowAssertionScreen(std::string(59, 'A').c_str());
  Compose();
  EXPECT_EQ(At(295, 121), 1);
  EXPECT_EQ(At(299, 121), 1);
  EXPECT_EQ(At(300, 121), 0);
  // The next line: y = 120 - 7 - 3.
  EXPECT_EQ(At(15, 110), 1);
  EXPECT_EQ(At(20, 111), 1);
  EXPECT_EQ(At(25, 111), 0);
  EXPECT_EQ(At(15, 117), 0);
  EXPECT_EQ(TextPixels(), 59u * 32);
}

TEST_F(AssertionScreenTest, RowHeightComesFromTheFirstCharacter) {
  GDR_ShowAssertionScreen(std::string("A\rW").append(55, 'A').c_str());
  Compose();
  EXPECT_EQ(At(20, 128), 1);  // 'W' right after 'A': the carriage return is left out
  EXPECT_EQ(At(29, 128), 1);
  EXPECT_EQ(At(30, 128), 0);
  EXPECT_EQ(At(15, 110), 1);  // wrapped by 'A''s height 7, not 'W''s 9
}

TEST_F(AssertionScreenTest, ReplacesLayersAndTracesAndRaisesTheFrameRequest) {
  DIS_CreateLayer(3, 2, DIS_TRANSPARENT, 5, {0, 0, 320, 240});
  const DIS_TRACE_HANDLE hTrace = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 2);
  DIS_EnableTrace(hTrace, 1);
  DIS_SetTraceGroupLevel(DIS_TRACE_GROUP_A_MAIN, 11);

  GDR_ShowAssertionScreen("A");
  for (std::uint16_t p = 1; p < 12; ++p) EXPECT_EQ(DRV_ChamGetPlaneHandle(p), DRV_CHAM_INVALID_HANDLE);
  EXPECT_EQ(DRV_ChamGetPlaneMode(DRV_ChamGetPlaneHandle(0)), DRV_CHAM_PLANE_OPAQUE);
  for (std::uint16_t c = 0; c < 8; ++c) EXPECT_EQ(DRV_ChamGetTraceVisible(DRV_ChamGetTraceHandle(c)), 0);
  Compose();
  EXPECT_EQ(TextPixels(), 32u);
  EXPECT_FALSE(SIM_UpdateLcdFrame(image_.data()));  // one request, one frame
}

TEST_F(AssertionScreenTest, WithoutAFontTheScreenIsBlank) {
  GDR_RegisterFontName(0, nullptr);
  GDR_ShowAssertionScreen("AA");
  Compose();
  EXPECT_EQ(TextPixels(), 0u);
  EXPECT_EQ(At(0, 0), 0);
}

TEST_F(AssertionScreenTest, ShowsOnlyOnce) {
  GDR_ShowAssertionScreen("A");
  Compose();
  GDR_ShowAssertionScreen("AA");
  EXPECT_FALSE(SIM_UpdateLcdFrame(image_.data()));
}

}  // namespace

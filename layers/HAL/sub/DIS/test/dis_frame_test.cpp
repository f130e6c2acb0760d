// The display driver's layers and traces as the simulated LCD composes them:
// the user interface's layer configuration with a trace viewer's trace.
#include <array>

#include "dis_plane_testing.h"
#include "sim_lcd.h"

namespace {

using dis_test::DisTest;

class DisFrameTest : public DisTest {
 protected:
  void SetUp() override {
    DisTest::SetUp();
    dis_StartupDriver();
    SIM_SetLcdState(SIM_LCD_STATE_ON);
    // Layer 1: background; layer 2: two planes; layer 3: one plane above the
    // traces.
    DIS_CreateLayer(1, 1, DIS_BACKGROUND, 0, kFullScreen);
    DIS_SetLayerColor(1, 0, 40);
    DIS_SetLayerColor(1, 1, 41);
    DIS_CreateLayer(2, 2, DIS_TRANSPARENT, 1, kFullScreen);
    for (std::uint8_t i = 0; i < 4; ++i) DIS_SetLayerColor(2, i, static_cast<std::uint8_t>(42 + i));
    DIS_CreateLayer(3, 1, DIS_TRANSPARENT, 3, kFullScreen);
    DIS_SetLayerColor(3, 0, 46);
    DIS_SetLayerColor(3, 1, 47);
    for (DIS_LAYER_HANDLE h = 1; h <= 3; ++h) {
      DIS_SetActiveLayer(h);
      DIS_EnableActiveLayer(ENABLE);
    }
    // The trace viewer's group window, level and trace.
    DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_A_MAIN, 19, 35, 301, 181);
    DIS_SetTraceGroupLevel(DIS_TRACE_GROUP_A_MAIN, 2);
    hTrace_ = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 3);
    DIS_SetTraceCycle(hTrace_, 0);
    DIS_SetTraceColors(hTrace_, 8, 9);
    DIS_SetTraceDotJoin(hTrace_, 1);
    DIS_EnableTrace(hTrace_, 1);
  }

  std::uint8_t At(int x, int y) const { return image_[(239 - y) * 320 + x]; }
  std::uint16_t Rgb(int x, int y) const { return SIM_GetLcdClut()[At(x, y)]; }

  DIS_TRACE_HANDLE hTrace_ = 0;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image_{};
};

TEST_F(DisFrameTest, TraceLiesOverLayersUpToTheLevelAndUnderTheOthers) {
  // Point i of the trace at column 19 + i, screen line 100 (controller 108).
  std::uint8_t* pMemory = DIS_GetTraceMemory(hTrace_);
  for (int i = 0; i < 301; ++i) {
    pMemory[2 * (19 + i)] = 108;
    pMemory[2 * (19 + i) + 1] = 108;
  }
  DIS_SetActiveLayer(2);
  DIS_SetDrawColor(45);  // index 3 of layer 2
  DIS_DrawFilledRect(50, 90, 59, 110, DIS_MODE_DRAW);
  DIS_SetActiveLayer(3);
  DIS_SetDrawColor(47);
  DIS_DrawLine(70, 95, 70, 105, DIS_MODE_DRAW);

  SIM_RaiseLcdFrameRequest();
  ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  const std::uint16_t traceRgb = DIS_GetColorValue(8);
  EXPECT_EQ(Rgb(30, 100), traceRgb);
  EXPECT_EQ(Rgb(55, 100), traceRgb);  // over layer 2
  EXPECT_EQ(Rgb(55, 101), DIS_GetColorValue(45));
  EXPECT_EQ(Rgb(70, 100), DIS_GetColorValue(47));  // layer 3 covers it
  EXPECT_EQ(Rgb(30, 101), DIS_GetColorValue(40));  // the background
  EXPECT_EQ(Rgb(18, 100), DIS_GetColorValue(40));  // left of the group window
}

}  // namespace

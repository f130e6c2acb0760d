// uim_harness_test.cpp - the UI harness follows what a window draws: a
// fixture window draws two lines, then one, then is destroyed.
#include <gtest/gtest.h>

#include "gdi.h"
#include "gdr.h"
#include "ism.h"
#include "uim.h"
#include "uim_testing.h"
#include "wim.h"

namespace {

// What the fixture window draws; each test sets them.
int gLines = 0;
std::uint16_t gWindow = WIM_NO_WINDOW;

// The update pass follows a notification round.
void Repaint() { ISM_Notify(UIM_GetSetupReport()); }

void PaintFixture(std::uint16_t, std::uint16_t) {
  GDR_SetPenColor(56);
  GDR_SetTextColor(53);
  GDR_SetBackgroundColor(56);
  GDI_DrawFilledRectangle(0, 0, 59, 29);
  GDI_DrawText(2, 16, "FIRST");
  if (gLines > 1) GDI_DrawText(2, 2, "SECOND");
}

TEST(UimHarness, TextsFollowTheFixtureWindowAndTheFrameShowsIt) {
  uim_testing::UiHarness ui;
  gLines = 2;
  ui.Call([] {
    gWindow = WIM_CreateWindow(100, 100, 60, 30, 5, 200, 1, nullptr, PaintFixture, 0, 0);
    Repaint();
  });
  ASSERT_TRUE(ui.Texts().contains(gWindow));
  const uim_testing::DrawnWindow& drawn = ui.Texts().at(gWindow);
  EXPECT_EQ(drawn.layer, 5);
  EXPECT_EQ(drawn.rect.x1, 100);
  EXPECT_EQ(drawn.rect.y1, 100);
  ASSERT_EQ(drawn.lines.size(), 2u);
  EXPECT_EQ(drawn.lines[0].text, "FIRST");
  EXPECT_EQ(drawn.lines[1].text, "SECOND");
  EXPECT_TRUE(ui.Find("SECOND").has_value());
  // The filled window is on the LCD (row 0 at the top): its corner pixels
  // carry the fill's colour, the pixels just outside it do not.
  const auto& frame = ui.Frame();
  const auto pixel = [&frame](int x, int yUp) { return frame[(239 - yUp) * 320 + x]; };
  const std::uint8_t fill = pixel(100, 100);
  EXPECT_EQ(pixel(159, 129), fill);
  EXPECT_EQ(pixel(159, 100), fill);
  EXPECT_NE(pixel(99, 100), fill);
  EXPECT_NE(pixel(100, 130), fill);

  gLines = 1;
  ui.Call([] {
    WIM_InvalidateWindow(gWindow);
    Repaint();
  });
  ASSERT_EQ(ui.Texts().at(gWindow).lines.size(), 1u);
  EXPECT_FALSE(ui.Find("SECOND").has_value());

  ui.Call([] {
    WIM_DestroyWindow(gWindow);
    Repaint();
  });
  EXPECT_FALSE(ui.Texts().contains(gWindow));
  EXPECT_FALSE(ui.Find("FIRST").has_value());
}

}  // namespace

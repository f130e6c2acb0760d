// firmware_core_frame_test.cpp - the window's take of a frame: a frame
// whose content is that of the frame before is taken (the requesting task
// goes on) but neither composed nor copied; a new one is composed into the
// frame given.
#include <gtest/gtest.h>

#include <algorithm>

#include "firmware_core.h"
#include "sim_lcd.h"
#include "uim_testing.h"

namespace {

constexpr std::uint8_t kUntouched = 0xEE;

TEST(TakeNewFrame, TakesEachFrameAndComposesOnlyANewOne) {
  uim_testing::UiHarness ui;
  ASSERT_TRUE(ui.Settle());  // the harness took the frame the screen shows
  const fwhost::Frame shown = [&ui] {
    fwhost::Frame pixels;
    std::copy(ui.Frame().begin(), ui.Frame().end(), pixels.begin());
    return pixels;
  }();
  struct Case {
    const char* what;
    bool request;     // a frame asked for
    bool forget;      // the LCD starts over: the next frame counts as new content
    fwhost::FrameTake take;
  };
  constexpr Case kCases[] = {
      {"no frame asked for", false, false, fwhost::FrameTake::kNone},
      {"the frame shown already", true, false, fwhost::FrameTake::kSame},
      {"a frame of new content", true, true, fwhost::FrameTake::kNew},
      {"that frame again", true, false, fwhost::FrameTake::kSame},
  };
  fwhost::Frame frame;
  fwhost::Clut clut{};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    frame.fill(kUntouched);
    if (c.forget) SIM_ResetLcd();
    if (c.request) SIM_RaiseLcdFrameRequest();
    const std::uint32_t count = SIM_GetLcdFrameCount();
    EXPECT_EQ(fwhost::TakeNewFrame(frame, clut), c.take);
    EXPECT_EQ(SIM_GetLcdFrameCount(), count + (c.request ? 1u : 0u));
    EXPECT_FALSE(SIM_IsLcdFrameRequested());
    EXPECT_TRUE(std::equal(clut.begin(), clut.end(), SIM_GetLcdClut()));
    if (c.take == fwhost::FrameTake::kNew) {
      EXPECT_TRUE(frame == shown);
    } else {
      EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](std::uint8_t p) { return p == kUntouched; }));
    }
  }
  // A frame not composed at its take is composed when it is read.
  ASSERT_EQ(SIM_GetLcdImage(), frame.data());
  EXPECT_TRUE(frame == shown);
}

}  // namespace

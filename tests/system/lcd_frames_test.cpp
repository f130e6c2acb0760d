// lcd_frames_test.cpp - the running firmware's LCD frames taken as the
// headless program takes them, composed only when someone reads them: a
// read, a capture and the display driver's read-back show what composing
// the frame at its take would have shown, also after keys have changed the
// screen since.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app_task_testing.h"
#include "apl.h"
#include "data_root.h"
#include "dis.h"
#include "drv_cham.h"
#include "drv_main.h"
#include "idb.h"
#include "ios_kbd.h"
#include "isc.h"
#include "itt.h"
#include "krn_testing.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sim_lcd_reference.h"
#include "sys.h"

namespace {

using Image = std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>;

void Hook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
  kvx_testing::CreateAppTestTask("TESTCALL");
}

class LcdFrames : public testing::Test {
 protected:
  void SetUp() override {
    ISC_SetSimulatorMode();
    DRV_Init();
    ITT_Init();
    mKernel = std::make_unique<krn_testing::VirtualKernel>(Hook);
    // The window's 200 ms timer, taking frames without composing them; the
    // reference composes each at its take, as composing every frame would.
    mKernel->AddOutsideCallback(200, [this] {
      if (!SIM_TakeLcdFrame(mFrame.data())) return;
      sim_reference::ComposeFrame(mAtTake.data());
      ++mTakes;
    });
    kvx_testing::AskOnOffPress();
    ASSERT_TRUE(mKernel->RunUntil([] { return APL_GetState() == APL_STATE_ON; }, 5000));
    mKernel->RunFor(1000);
  }
  void TearDown() override {
    mKernel.reset();
    DRV_ChamClose();
  }

  // Presses `key` and runs until its update pass has drawn and asks for a
  // frame not taken yet: the controller then shows more than the last take.
  void PressUntilDrawn(std::uint8_t key) {
    SIM_PutKeyPress(key);
    mKernel->RunFor(40);
    SIM_PutKeyRelease(key);
    ASSERT_TRUE(mKernel->RunUntil([] { return SIM_IsLcdFrameRequested(); }, 2000));
  }

  static Image ComposedNow() {
    Image now{};
    sim_reference::ComposeFrame(now.data());
    return now;
  }

  // The pixels of a 24-bit BMP capture, bottom row first, three bytes each.
  static std::vector<std::uint8_t> BitmapPixels(const Image& frame) {
    std::vector<std::uint8_t> pixels;
    const std::uint16_t* pClut = SIM_GetLcdClut();
    for (int row = SIM_LCD_HEIGHT - 1; row >= 0; --row) {
      for (int x = 0; x < SIM_LCD_WIDTH; ++x) {
        const std::uint16_t color = pClut[frame[static_cast<std::size_t>(row * SIM_LCD_WIDTH + x)] & 0x3F];
        pixels.push_back(static_cast<std::uint8_t>(((color >> 8) & 0xF) * 16));
        pixels.push_back(static_cast<std::uint8_t>(((color >> 4) & 0xF) * 16));
        pixels.push_back(static_cast<std::uint8_t>((color & 0xF) * 16));
      }
    }
    return pixels;
  }

  std::vector<std::uint8_t> Capture() {
    EXPECT_EQ(SIM_WriteLcdBitmap("c:\\frame.bmp"), 0);
    std::ifstream file(mRoot.Path() / "c" / "frame.bmp", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), SIM_LCD_BITMAP_SIZE);
    if (bytes.size() < 54) return {};
    return {bytes.begin() + 54, bytes.end()};
  }

  TemporaryDataRoot mRoot;
  Image mFrame{};
  Image mAtTake{};
  unsigned mTakes = 0;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

TEST_F(LcdFrames, ReadsAndCapturesShowTheFrameAsItWasTakenWhileKeysChangeTheScreen) {
  constexpr std::array<std::uint8_t, 8> kKeys = {KEY_FREQ, KEY_F2, KEY_SPAN, KEY_AMPT,
                                                 KEY_F1,   KEY_BW, KEY_MKR,  KEY_F3};
  unsigned changedAfterTake = 0;
  for (const std::uint8_t key : kKeys) {
    const unsigned takes = mTakes;
    PressUntilDrawn(key);
    changedAfterTake += ComposedNow() != mAtTake;
    ASSERT_EQ(SIM_GetLcdImage(), mFrame.data());
    EXPECT_EQ(mFrame, mAtTake) << "key " << int{key} << " after " << mTakes - takes << " takes";
    EXPECT_EQ(Capture(), BitmapPixels(mAtTake)) << "key " << int{key};
    mKernel->RunFor(600);
  }
  // The case shows something only if keys changed the screen after a take.
  EXPECT_GT(changedAfterTake, 0u);
}

TEST_F(LcdFrames, TheDisplayDriverReadsTheScreenBackFromTheFrameTakenLast) {
  // Keys until one has changed the screen since the last take.
  bool changed = false;
  for (const std::uint8_t key : {KEY_FREQ, KEY_F2, KEY_SPAN, KEY_AMPT}) {
    PressUntilDrawn(key);
    changed = ComposedNow() != mAtTake;
    if (changed) break;
  }
  ASSERT_TRUE(changed);
  bool same = false;
  // Run in a firmware task: no frame is taken while it runs.
  ASSERT_TRUE(kvx_testing::RunAppCall(*mKernel, [this, &same] {
    same = std::memcmp(DIS_CopyScreenImage(), mAtTake.data(), mAtTake.size()) == 0;
  }));
  EXPECT_TRUE(same);
}

}  // namespace

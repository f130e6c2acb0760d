// idp_testing.h - fixtures of the display layer's tests: small font
// directories built byte by byte, the display driver with full-screen layers,
// and a firmware task on the kernel's virtual clock in which a test body runs
// while an outside callback plays the window's 200 ms frame timer.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dis.h"
#include "dis_testing.h"
#include "drv_cham.h"
#include "gdr.h"
#include "idp_subs.h"
#include "krn.h"
#include "krn_testing.h"
#include "sim_lcd.h"
#include "txt.h"
#include "txt_font_testing.h"
#include "wim.h"

#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

namespace idp_test {

// ---------------------------------------------------------------------------
// Fonts

using txt_test::BuildDirectory;
using txt_test::BuildFont;
using txt_test::Bytes;
using txt_test::FontLayout;
using txt_test::Glyph;
using txt_test::PutU16;
using txt_test::PutU32;

// A glyph with every pixel set: drawn text shows as solid boxes, one per
// character, so positions and widths can be read from plane memory.
inline Glyph Box(std::uint8_t width, std::uint8_t height) {
  const unsigned rowBytes = (width + 7u) / 8u;
  Bytes rows;
  for (unsigned r = 0; r < height; ++r) {
    for (unsigned b = 0; b < rowBytes; ++b) {
      const unsigned bits = std::min(8u, width - 8u * b);
      rows.push_back(static_cast<std::uint8_t>((1u << bits) - 1u));
    }
  }
  return {width, height, rows};
}

// One-byte font, id 1: line height 8, baseline 2; characters 5 wide, ' ' 3,
// 'i' 2, 'W' 9, 'x' 7, all 8 high.
inline FontLayout LatinFont() {
  return {1,
          1,
          1,
          0,
          8,
          2,
          128,
          {Box(5, 8), Box(3, 8), Box(2, 8), Box(9, 8), Box(7, 8)},
          {{' ', 1}, {'i', 2}, {'W', 3}, {'x', 4}}};
}

// Two-byte font, id 2: line height 10, baseline 2; 400 glyphs, 6 wide and 10
// high; glyph 300 is 4 wide.
inline FontLayout KojacFont() {
  return {2, TXT_KOJAC_FONT, 1, 0, 10, 2, 400, {Box(6, 10), Box(4, 10)}, {{300, 1}}};
}

// The byte pair of a two-byte glyph code.
inline std::string Kojac(std::uint16_t code) {
  const unsigned value = code + 256u;
  return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFFu)};
}

// A directory of both fixture fonts, registered as the UI resources will.
class Fonts {
 public:
  Fonts()
      : data_(BuildDirectory({BuildFont(LatinFont()), BuildFont(KojacFont())})),
        directory_{data_.data(), static_cast<std::uint32_t>(data_.size())} {}

  // Adds the directory (the Latin font becomes the default font) and
  // registers the Latin font as name 0 and the two-byte font as name 3.
  void Register() {
    GDR_AddFontDirectory(&directory_);
    const TXT_FONT latin = TXT_GetFont(0, &directory_);
    const TXT_FONT kojac = TXT_GetFont(1, &directory_);
    GDR_RegisterFontName(0, &latin);
    GDR_RegisterFontName(3, &kojac);
  }

  const TXT_FONT_DIRECTORY& Directory() const { return directory_; }

 private:
  Bytes data_;
  TXT_FONT_DIRECTORY directory_;
};

inline constexpr GDR_FONTNAME kLatinName = 0;
inline constexpr GDR_FONTNAME kKojacName = 3;

// ---------------------------------------------------------------------------
// Display driver

inline constexpr DIS_RECTANGLE kFullScreen{0, 0, DIS_DISPLAY_X_SIZE, DIS_DISPLAY_Y_SIZE};

// Colour numbers bound to the indices of the test layers: a new window's
// text and pen colour 0 is index 1.
inline constexpr std::array<std::uint8_t, 4> kLayerColors{40, 0, 3, 7};

// Creates a full-screen transparent layer of two planes at controller
// priority 2 x hLayer with the colours above, and binds window-manager layer
// layerNr to it.
inline void CreateLayer(DIS_LAYER_HANDLE hLayer, std::uint8_t layerNr) {
  DIS_CreateLayer(hLayer, 2, DIS_TRANSPARENT, static_cast<std::uint8_t>(2 * hLayer), kFullScreen);
  for (std::uint8_t i = 0; i < kLayerColors.size(); ++i)
    DIS_SetLayerColor(hLayer, i, kLayerColors[i]);
  WIM_AssignLayer(hLayer, layerNr);
}

// The colour index the layer's planes hold at screen (x, y).
inline unsigned IndexAt(DIS_LAYER_HANDLE hLayer, int x, int y) {
  const DIS_LAYER_INFO& layer = dis_layerInfo[hLayer];
  unsigned value = 0;
  for (unsigned i = 0; i < layer.planes; ++i) {
    const auto* pWords = reinterpret_cast<const std::uint16_t*>(layer.planeHandles[i]);
    const std::uint16_t word = pWords[(layer.topLine - y) * layer.wordsPerLine + x / 16];
    value |= ((word >> (x % 16)) & 1u) << i;
  }
  return value;
}

// A rectangle of screen pixels, inclusive; empty when x1 > x2.
struct ScreenBox {
  int x1;
  int y1;
  int x2;
  int y2;
  bool operator==(const ScreenBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& box) {
  return out << "(" << box.x1 << "," << box.y1 << ")-(" << box.x2 << "," << box.y2 << ")";
}

// The bounding box of the pixels of the layer that are not index 0.
inline ScreenBox DrawnBox(DIS_LAYER_HANDLE hLayer) {
  ScreenBox box{DIS_DISPLAY_X_SIZE, DIS_DISPLAY_Y_SIZE, -1, -1};
  for (int y = 0; y < DIS_DISPLAY_Y_SIZE; ++y) {
    for (int x = 0; x < DIS_DISPLAY_X_SIZE; ++x) {
      if (IndexAt(hLayer, x, y) == 0) continue;
      box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
    }
  }
  return box;
}

// The drawn pixels of one screen line as a string, '#' drawn and '.' not,
// columns x1 to x2.
inline std::string Row(DIS_LAYER_HANDLE hLayer, int y, int x1, int x2) {
  std::string row;
  for (int x = x1; x <= x2; ++x) row += IndexAt(hLayer, x, y) != 0 ? '#' : '.';
  return row;
}

inline std::string Column(DIS_LAYER_HANDLE hLayer, int x, int y1, int y2) {
  std::string column;
  for (int y = y1; y <= y2; ++y) column += IndexAt(hLayer, x, y) != 0 ? '#' : '.';
  return column;
}

// ---------------------------------------------------------------------------
// Firmware on the virtual clock

namespace detail {
inline std::function<void()> sBody;
inline std::atomic<bool> sBodyDone{false};
inline KRN_TASK sTask{};
inline std::array<std::uint8_t, 65536> sStack{};

inline void TaskEntry(UNSIGNED, void*) {
  sBody();
  sBodyDone = true;
}

inline void StartHook(void*) {
  WIM_Startup();  // creates "WIM_Sema"
  KRN_CreateTask(&sTask, "IDPTEST", TaskEntry, 0, nullptr, sStack.data(),
                 static_cast<UNSIGNED>(sStack.size()), 10, 0, KRN_ENABLE_PREEMPT, KRN_START);
}
}  // namespace detail

// The display controller and driver initialised, the LCD on, the graphic
// resources and the window manager after phase INIT, and a data root
// of its own.
class IdpTest : public testing::Test {
 protected:
  void SetUp() override {
    // Named by the test alone, not by the process: a death test's child runs
    // SetUp again but never TearDown, and must leave nothing behind.
    const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("idp_test_") + pInfo->test_suite_name() + "." + pInfo->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(root_);
    ::setenv("KVX3SIM_ROOT", root_.c_str(), 1);
    DRV_ChamInit();
    dis_InitDriver();
    SIM_SetLcdState(SIM_LCD_STATE_ON);
    GDR_Init();
    WIM_Init();
  }

  void TearDown() override {
    DRV_ChamClose();
    ::unsetenv("KVX3SIM_ROOT");
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  // Runs `body` in a firmware task, with "WIM_Sema" created and a frame
  // composed every 200 ms, until it returns.
  void RunInFirmware(std::function<void()> body) {
    detail::sBody = std::move(body);
    detail::sBodyDone = false;
    krn_testing::VirtualKernel kernel(detail::StartHook);
    kernel.AddOutsideCallback(200, [this] {
      if (SIM_UpdateLcdFrame(image_.data())) ++framesComposed_;
    });
    EXPECT_TRUE(kernel.RunUntil([] { return detail::sBodyDone.load(); }, 600000));
  }

  std::filesystem::path root_;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image_{};
  int framesComposed_ = 0;
};

}  // namespace idp_test

// sim_lcd_testing.h - a fixture with the display controller ready and
// the LCD on, helpers that fill plane and trace memory through the
// controller's registers, and a frame reader.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "drv_cham.h"
#include "regex_testing.h"
#include "sim_lcd.h"

namespace sim_test {

using kvx_testing::Literal;

class LcdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DRV_ChamInit();
    SIM_ResetLcd();
    SIM_SetLcdState(SIM_LCD_STATE_ON);
  }
  void TearDown() override { DRV_ChamClose(); }

  // A full-size plane with the given registers.
  static DRV_CHAM_HANDLE Plane(std::uint8_t priority, std::uint16_t mode, std::uint8_t colorEntry,
                               std::int16_t top = 239, std::int16_t bottom = 0,
                               std::uint16_t left = 0, std::uint16_t right = 319) {
    const DRV_CHAM_HANDLE handle = DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, priority, 320, 240);
    DRV_ChamSetPlaneMode(handle, mode);
    DRV_ChamSetPlaneColorEntry(handle, colorEntry);
    DRV_ChamSetPlaneTopLine(handle, top);
    DRV_ChamSetPlaneBottomLine(handle, bottom);
    DRV_ChamSetPlaneLeftCol(handle, left);
    DRV_ChamSetPlaneRightCol(handle, right);
    return handle;
  }

  // Sets the bit of screen pixel (x, line) in the plane's memory as the
  // composition reads it: rows from the top line down, words from the left
  // column's word (transparent planes: 20 words from column 0).
  static void SetBit(DRV_CHAM_HANDLE plane, int x, int line) {
    const bool opaque = DRV_ChamGetPlaneMode(plane) == DRV_CHAM_PLANE_OPAQUE;
    const int left = opaque ? DRV_ChamGetPlaneLeftCol(plane) : 0;
    const int right = opaque ? DRV_ChamGetPlaneRightCol(plane) : 319;
    const int words = right / 16 - left / 16 + 1;
    const int row = DRV_ChamGetPlaneTopLine(plane) - line;
    auto* pWords = reinterpret_cast<std::uint16_t*>(plane);
    pWords[row * words + (x - left / 16 * 16) / 16] |= static_cast<std::uint16_t>(1u << (x % 16));
  }

  // A visible channel in group A main over all columns and lines.
  static DRV_CHAM_HANDLE Trace(std::uint8_t type = DRV_TRACE_TYPE_MINMAX) {
    DRV_ChamSetGroupFirstCol(0, 0);
    DRV_ChamSetGroupLastCol(0, 319);
    DRV_ChamSetGroupMinY(0, 8);
    DRV_ChamSetGroupMaxY(0, 247);
    const DRV_CHAM_HANDLE handle = DRV_ChamAllocTrace(type);
    DRV_ChamSetTraceVisible(handle, 1);
    return handle;
  }

  static void SetPair(DRV_CHAM_HANDLE trace, int x, std::uint8_t lo, std::uint8_t hi) {
    auto* pBytes = reinterpret_cast<std::uint8_t*>(trace);
    pBytes[2 * x] = lo;
    pBytes[2 * x + 1] = hi;
  }

  void Compose() {
    SIM_RaiseLcdFrameRequest();
    ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  }

  // Takes the frame without composing it, as a host that looks later does.
  void Take() {
    SIM_RaiseLcdFrameRequest();
    ASSERT_TRUE(SIM_TakeLcdFrame(image_.data()));
  }

  // Reads the taken frame's pixels (composing it) into image_.
  void Look() { ASSERT_EQ(SIM_GetLcdImage(), image_.data()); }

  // The frame's colour index at frame row `row` (0 = top).
  std::uint8_t AtRow(int x, int row) const { return image_[row * SIM_LCD_WIDTH + x]; }
  // ... at screen line y (0 = bottom).
  std::uint8_t AtLine(int x, int y) const { return AtRow(x, 239 - y); }
  // ... at controller line t (screen line + 8).
  std::uint8_t AtTraceLine(int x, int t) const { return AtLine(x, t - 8); }

  unsigned Count(std::uint8_t value) const {
    unsigned n = 0;
    for (std::uint8_t v : image_) n += (v == value);
    return n;
  }

  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image_{};
};

}  // namespace sim_test

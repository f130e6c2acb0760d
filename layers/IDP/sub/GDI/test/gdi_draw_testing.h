// gdi_draw_testing.h - a window whose paint callback runs a test's drawing.
#pragma once

#include <functional>
#include <utility>

#include "../../../test/idp_testing.h"
#include "gdi.h"

namespace gdi_test {

inline std::function<void()> sPaint;

inline void PaintCallback(std::uint16_t, std::uint16_t) { sPaint(); }

// The Latin font is the default font; display layer 0 is window layer 1.
class GdiTest : public idp_test::IdpTest {
 protected:
  void SetUp() override {
    IdpTest::SetUp();
    fonts_.Register();
    idp_test::CreateLayer(0, 1);
  }

  // Creates a window at screen (x, y) and lets one update pass paint it with
  // `paint`.
  void Paint(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
             std::function<void()> paint) {
    sPaint = std::move(paint);
    RunInFirmware([=] {
      WIM_CreateWindow(x, y, width, height, 1, 0, 1, nullptr, PaintCallback, 0, 0);
      WIM_UpdateWindows();
    });
  }

  idp_test::Fonts fonts_;
};

}  // namespace gdi_test

// sic_cl_contrast.cpp - the LCD contrast calibration of CL: the full-screen
// test window with its four patterns, and the stepping of the three
// calibration points, each change stored at once.
#include <array>

#include "dis.h"
#include "drv_misc.h"
#include "gdi.h"
#include "gdr.h"
#include "sic_local.h"
#include "sic_service_local.h"
#include "wim.h"

namespace {

constexpr std::uint32_t kContrastDac = 1;
constexpr std::int32_t kContrastMax = 255;
// Tested only against c0. Since the steps keep c0 above c50 and c50 above c100, this one limit
// also bounds the other two.
constexpr std::uint8_t kTestLayer = 5;
constexpr std::uint8_t kTestPriority = 90;
constexpr std::int16_t kWidth = 320;
constexpr std::int16_t kHeight = 240;

constexpr std::uint8_t kColourA = 53;
constexpr std::uint8_t kColourB = 56;
constexpr std::uint8_t kColourC = 58;

// Pattern 0: colour numbers of the 4 x 4 chequer by row, then column.
constexpr std::array<std::array<std::uint8_t, 4>, 4> kChequer = {{
    {kColourA, kColourB, kColourC, kColourA},
    {kColourB, kColourC, kColourA, kColourB},
    {kColourC, kColourA, kColourB, kColourC},
    {kColourA, kColourB, kColourC, kColourA},
}};

// Handle of the one open test window, or WIM_NO_WINDOW. It must be cleared whenever the window is
// destroyed, because sic_CloseWindow decides by it.
std::uint16_t sTestWindow = WIM_NO_WINDOW;
sic_CONTRAST_POINT sPoint = SIC_POINT_50;
// Working copy that the steps start from; a point selection reloads it from the driver. With all
// three at 0 and point 50, a step in either direction changes nothing, as c50 is not above c100
// nor below c0.
sic_CONTRAST sValues{};

void sic_Fill(std::uint8_t colour, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2) {
  GDR_SetPenColor(colour);
  GDI_DrawFilledRectangle(x1, y1, x2, y2);
}

// Paint callback of the test window; the pattern number arrives as the argument given to
// WIM_CreateWindow.
void sic_PaintPattern(std::uint16_t pattern, std::uint16_t) {
  GDR_SetGreyText(0);
  GDR_SetPenPattern(GDR_SOLID);
  switch (pattern) {
    case 0:
      for (std::int16_t row = 0; row < 4; ++row) {
        for (std::int16_t column = 0; column < 4; ++column) {
          // Cells of 80 x 60 fill the 320 x 240 screen. Corners are inclusive, so column 3 runs
          // from x = 240 to 319.
          const auto x = static_cast<std::int16_t>(column * 80);
          const auto y = static_cast<std::int16_t>(row * 60);
          sic_Fill(kChequer[row][column], x, y, static_cast<std::int16_t>(x + 79),
                   static_cast<std::int16_t>(y + 59));
        }
      }
      break;
    case 1:
      sic_Fill(kColourA, 0, 0, kWidth - 1, kHeight - 1);
      break;
    case 2:
      sic_Fill(kColourB, 0, 0, kWidth - 1, kHeight - 1);
      break;
    default:
      sic_Fill(kColourB, 0, 0, kWidth - 1, kHeight - 1);
      // Inset by one pixel on each side, which leaves the first fill visible as a one-pixel frame.
      sic_Fill(kColourA, 1, 1, kWidth - 2, kHeight - 2);
      break;
  }
}

void sic_CloseWindow() {
  if (sTestWindow != WIM_NO_WINDOW) WIM_DestroyWindow(sTestWindow);
  sTestWindow = WIM_NO_WINDOW;
}

void sic_OpenPattern(std::uint16_t pattern) {
  // The handle is overwritten next, so an earlier window has to be destroyed first.
  sic_CloseWindow();
  sTestWindow = WIM_CreateWindow(0, 0, kWidth, kHeight, kTestLayer, kTestPriority, 0, nullptr,
                                 sic_PaintPattern, pattern, 0);
  DIS_SetColorMode(1);
  DIS_RefreshPalette();
}

void sic_OpenPatternCommand(std::uint16_t pattern) {
  if (!sic_ReadLineEnd()) return;
  sic_OpenPattern(pattern);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// 100, 110, 120: pattern 0, the point selected, its working values loaded.
void sic_SelectPoint(sic_CONTRAST_POINT point, std::uint16_t dacValue) {
  if (!sic_ReadLineEnd()) return;
  sic_OpenPattern(0);
  sPoint = point;
  sValues = {DRV_GetContrastCal(0), DRV_GetContrastCal(1), DRV_GetContrastCal(2)};
  DRV_SetDacValue(kContrastDac, dacValue);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_Step(bool raise) {
  if (!sic_ReadLineEnd()) return;
  const sic_CONTRAST stepped = sic_StepContrast(sValues, sPoint, raise);
  // Compared with the old values, so only calibration values that moved are written; one step can
  // move all three. sValues may be replaced only after these comparisons.
  if (stepped.c0 != sValues.c0) DRV_SetContrastCal0(static_cast<std::uint16_t>(stepped.c0));
  if (stepped.c50 != sValues.c50) DRV_SetContrastCal50(static_cast<std::uint16_t>(stepped.c50));
  if (stepped.c100 != sValues.c100) DRV_SetContrastCal100(static_cast<std::uint16_t>(stepped.c100));
  sValues = stepped;
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// Lowers the point by one and keeps c0 > c50 > c100 >= 0. A neighbour exactly one below is pushed
// down too: at point 0, 12/11/5 becomes 11/10/5. At 2/1/0 nothing can give way and the values
// return unchanged.
sic_CONTRAST sic_Lower(sic_CONTRAST c, sic_CONTRAST_POINT point) {
  switch (point) {
    case SIC_POINT_0:
      if (c.c50 + 1 < c.c0) {
        --c.c0;
      } else if (c.c0 == c.c50 + 1) {
        if (c.c100 + 1 < c.c50) {
          --c.c50, --c.c0;
        } else if (c.c50 == c.c100 + 1 && c.c100 > 0) {
          --c.c0, --c.c50, --c.c100;
        }
      }
      break;
    case SIC_POINT_50:
      if (c.c100 + 1 < c.c50) {
        --c.c50;
      } else if (c.c50 == c.c100 + 1 && c.c100 > 0) {
        --c.c100, --c.c50;
      }
      break;
    case SIC_POINT_100:
      if (c.c100 > 0) --c.c100;
      break;
  }
  return c;
}

// The mirror of sic_Lower: neighbours above are pushed up until c0 reaches the limit. At point
// 100, 200/101/100 becomes 200/102/101, while 255/254/253 stays as it is.
sic_CONTRAST sic_Raise(sic_CONTRAST c, sic_CONTRAST_POINT point) {
  switch (point) {
    case SIC_POINT_0:
      if (c.c0 < kContrastMax) ++c.c0;
      break;
    case SIC_POINT_50:
      if (c.c50 < c.c0 - 1) {
        ++c.c50;
      } else if (c.c50 == c.c0 - 1 && c.c0 < kContrastMax) {
        ++c.c0, ++c.c50;
      }
      break;
    case SIC_POINT_100:
      if (c.c100 < c.c50 - 1) {
        ++c.c100;
      } else if (c.c100 == c.c50 - 1) {
        if (c.c50 < c.c0 - 1) {
          ++c.c50, ++c.c100;
        } else if (c.c50 == c.c0 - 1 && c.c0 < kContrastMax) {
          ++c.c0, ++c.c50, ++c.c100;
        }
      }
      break;
  }
  return c;
}

}  // namespace

sic_CONTRAST sic_StepContrast(sic_CONTRAST values, sic_CONTRAST_POINT point, bool raise) {
  return raise ? sic_Raise(values, point) : sic_Lower(values, point);
}

// Forgets the window handle without destroying a window, unlike sic_CloseWindow.
void sic_ResetContrastCal() {
  sTestWindow = WIM_NO_WINDOW;
  sPoint = SIC_POINT_50;
  sValues = {};
}

// The second argument is the contrast DAC level set while that point is calibrated.
void sic_ClPattern0Point0() { sic_SelectPoint(SIC_POINT_0, 0); }
void sic_ClPattern0Point50() { sic_SelectPoint(SIC_POINT_50, 50); }
void sic_ClPattern0Point100() { sic_SelectPoint(SIC_POINT_100, 100); }
void sic_ClContrastDown() { sic_Step(false); }
void sic_ClContrastUp() { sic_Step(true); }
void sic_ClPattern1() { sic_OpenPatternCommand(1); }
void sic_ClPattern2() { sic_OpenPatternCommand(2); }
void sic_ClPattern3() { sic_OpenPatternCommand(3); }

void sic_ClCloseTestWindow() {
  if (!sic_ReadLineEnd()) return;
  sic_CloseWindow();
  DIS_SetColorMode(0);
  DIS_RefreshPalette();
  // The DAC goes back to 50 whichever point was selected. The selected point and the working
  // values are kept.
  DRV_SetDacValue(kContrastDac, 50);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

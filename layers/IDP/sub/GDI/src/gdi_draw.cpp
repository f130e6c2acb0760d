// gdi_draw.cpp - pixels, pen lines and rectangles.
//
// A pen line is made of pieces: one for a solid pen, pieces of length T every
// 2T pixels for a dotted pen of thickness T, pieces of the dash size every
// dash size + interval pixels for a dashed pen. Pieces start at the first end
// point and follow each other towards the second, the last one cut off there.
// A piece is a display-driver line for T = 1, else a filled rectangle T
// pixels wide.
#include <algorithm>

#include "dis.h"
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "wim.h"

namespace {

struct gdi_Pen {
  GDR_PEN_PATTERN pattern;
  int thickness;
};

gdi_Pen gdi_CurrentPen() { return {gdr_PenPattern(), gdr_PenThickness()}; }

bool gdi_IsThinSolid(const gdi_Pen& pen) { return pen.pattern == GDR_SOLID && pen.thickness == 1; }

int gdi_ScreenX(int x) { return gdi_GetWindowDisplayX() + x; }
int gdi_ScreenY(int y) { return gdi_GetWindowDisplayY() + y; }

void gdi_Line(int x1, int y1, int x2, int y2, std::uint8_t mode) {
  DIS_DrawLine(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
               static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), mode);
}

void gdi_Fill(int x1, int y1, int x2, int y2, std::uint8_t mode) {
  DIS_DrawFilledRect(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                     static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), mode);
}

// One piece from `from` to `to` (either order) along the line at `across`.
void gdi_Piece(bool vertical, int across, int from, int to, int thickness, std::uint8_t mode) {
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  if (vertical) {
    if (thickness == 1) {
      gdi_Line(across, lo, across, hi, mode);
    } else {
      gdi_Fill(across, lo, across + thickness - 1, hi, mode);
    }
  } else if (thickness == 1) {
    gdi_Line(lo, across, hi, across, mode);
  } else {
    gdi_Fill(lo, across, hi, across + thickness - 1, mode);
  }
}

// A pen line in screen coordinates.
void gdi_PenLine(int x1, int y1, int x2, int y2, const gdi_Pen& pen, std::uint8_t mode) {
  const bool vertical = x1 == x2;
  if (!vertical && y1 != y2 && pen.thickness == 1 && pen.pattern == GDR_SOLID) {
    gdi_Line(x1, y1, x2, y2, mode);  // neither horizontal nor vertical: the driver refuses it
    return;
  }
  const int across = vertical ? x1 : y1;
  const int first = vertical ? y1 : x1;
  const int last = vertical ? y2 : x2;
  if (pen.pattern == GDR_SOLID) {
    gdi_Piece(vertical, across, first, last, pen.thickness, mode);
    return;
  }
  std::uint8_t dashSize = 0;
  std::uint8_t dashInterval = 0;
  GDR_GetDashPattern(&dashSize, &dashInterval);
  const int length = pen.pattern == GDR_DOTTED ? pen.thickness : dashSize;
  const int step = pen.pattern == GDR_DOTTED ? 2 * pen.thickness : dashSize + dashInterval;
  if (length == 0) return;  // dashes of no pixels: nothing to draw (and step may be 0)
  const int direction = first <= last ? 1 : -1;
  for (int p = first; (last - p) * direction >= 0; p += direction * step) {
    int end = p + direction * (length - 1);
    if ((end - last) * direction > 0) end = last;  // cut off at the second end point
    gdi_Piece(vertical, across, p, end, pen.thickness, mode);
  }
}

// The rectangle's corners in screen coordinates, lower-left first.
struct gdi_Box {
  int x1;
  int y1;
  int x2;
  int y2;
};

gdi_Box gdi_ScreenBox(int x1, int y1, int x2, int y2) {
  return {gdi_ScreenX(std::min(x1, x2)), gdi_ScreenY(std::min(y1, y2)),
          gdi_ScreenX(std::max(x1, x2)), gdi_ScreenY(std::max(y1, y2))};
}

void gdi_SelectPenColor() { DIS_SetDrawColor(WIM_GetActiveWindowPenColor()); }

}  // namespace

void GDI_DrawPixel(std::int16_t x, std::int16_t y) {
  gdi_SelectPenColor();
  DIS_DrawPixel(static_cast<std::int16_t>(gdi_ScreenX(x)),
                static_cast<std::int16_t>(gdi_ScreenY(y)), DIS_MODE_DRAW);
}

void GDI_DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  gdi_SelectPenColor();
  gdi_PenLine(gdi_ScreenX(x1), gdi_ScreenY(y1), gdi_ScreenX(x2), gdi_ScreenY(y2), gdi_CurrentPen(),
              DIS_MODE_DRAW);
}

void GDI_DrawRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  gdi_SelectPenColor();
  const gdi_Box box = gdi_ScreenBox(x1, y1, x2, y2);
  const gdi_Pen pen = gdi_CurrentPen();
  if (gdi_IsThinSolid(pen)) {
    DIS_DrawRect(static_cast<std::int16_t>(box.x1), static_cast<std::int16_t>(box.y1),
                 static_cast<std::int16_t>(box.x2), static_cast<std::int16_t>(box.y2),
                 DIS_MODE_DRAW);
    return;
  }
  // The pen frame: four pen lines inside the corner points.
  const int inset = pen.thickness - 1;
  gdi_PenLine(box.x1, box.y1, box.x1, box.y2, pen, DIS_MODE_DRAW);                  // left
  gdi_PenLine(box.x1, box.y2 - inset, box.x2, box.y2 - inset, pen, DIS_MODE_DRAW);  // top
  gdi_PenLine(box.x2 - inset, box.y1, box.x2 - inset, box.y2, pen, DIS_MODE_DRAW);  // right
  gdi_PenLine(box.x1, box.y1, box.x2, box.y1, pen, DIS_MODE_DRAW);                  // bottom
}

void GDI_DrawFilledRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  gdi_SelectPenColor();
  const gdi_Box box = gdi_ScreenBox(x1, y1, x2, y2);
  gdi_Fill(box.x1, box.y1, box.x2, box.y2, DIS_MODE_DRAW);
}

void GDI_EraseRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  DIS_SetColorMask(DIS_SELECT_ALL_PLANES_MASK);
  const gdi_Box box = gdi_ScreenBox(x1, y1, x2, y2);
  gdi_Fill(box.x1, box.y1, box.x2, box.y2, DIS_MODE_CLEAR);
}

void GDI_EraseLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  DIS_SetColorMask(DIS_SELECT_ALL_PLANES_MASK);
  gdi_PenLine(gdi_ScreenX(x1), gdi_ScreenY(y1), gdi_ScreenX(x2), gdi_ScreenY(y2), gdi_CurrentPen(),
              DIS_MODE_CLEAR);
}

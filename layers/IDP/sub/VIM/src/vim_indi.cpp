// vim_indi.cpp - the trace indicator viewer: everything around a trace that
// follows the trace's scaling: graticule, level labels, the mark at level 0
// of the display unit, the video trigger mark, the display line and the
// status symbol. There is one viewer, without a handle.
//
// Each item keeps its old values (as drawn) and its new values; a redraw
// invalidates an item's window only when they differ or its changed flag
// is still set, and the item's paint callback makes the new values the old
// ones once it has drawn them.
#include <array>
#include <cstdio>
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "lib_unit.h"
#include "txt.h"
#include "vim.h"
#include "vim_local.h"
#include "wim.h"

namespace {

constexpr std::uint8_t vim_kGridColor = 41;
constexpr std::uint8_t vim_kMarkColor = 51;
constexpr std::uint8_t vim_kTriggerSymbol = 164;
constexpr std::uint8_t vim_kLevelZeroSymbol = 48;  // the digit zero
constexpr std::uint8_t vim_kFirstStatusSymbol = 146;
// Lies outside the rows 0 to 180 of the diagram. The initial marks and the initial line carry it
// with shown 0, so the hidden value {0, 0} that a first redraw may compute still differs from it
// and gets the window invalidated once.
constexpr std::int16_t vim_kNotShownRow = 200;
constexpr std::int16_t vim_kTopRow = 180;
constexpr std::int16_t vim_kRowStep = 18;
constexpr std::int16_t vim_kColumnStep = 30;
// The glyphs that stand for the sign of a level label.
constexpr char vim_kMinusGlyph = static_cast<char>(168);
constexpr char vim_kPlusGlyph = static_cast<char>(133);
constexpr std::int32_t vim_kLinLogLinear = 0;
constexpr std::int32_t vim_kLinLogLog = 1;
constexpr std::int32_t vim_kLinLogHigh = 2;
constexpr std::int32_t vim_kLinLogLow = 3;

// Equality covers the row even when nothing is shown, so a hidden item whose row moves counts as
// changed. A caller avoids such repaints by passing a fixed row for the hidden state, as the
// display line does with 0.
struct vim_ShownRow {
  std::uint8_t shown;
  std::int16_t row;
  bool operator==(const vim_ShownRow&) const = default;
};

struct vim_IndiMark {
  std::uint16_t hWindow;
  std::uint8_t changed;
  std::uint8_t color;
  std::uint8_t symbol;
  vim_ShownRow oldMark;
  vim_ShownRow newMark;
};

struct vim_IndiLine {
  std::uint16_t hWindow;
  std::uint8_t changed;
  std::uint8_t color;
  vim_ShownRow oldLine;
  vim_ShownRow newLine;
};

struct vim_IndiStatus {
  std::uint16_t hWindow;
  std::uint8_t changed;
  std::uint8_t color;
  std::uint8_t oldSymbol;
  std::uint8_t newSymbol;
};

// The scaling the labels depend on; the first value is the display-line
// flag as read and "labels shown" once computed.
struct vim_ScaleInfo {
  std::int32_t shown;
  std::int32_t levelOffset;
  std::int32_t unitOffset;
  std::int32_t pixelFactor;
  std::int32_t linLog;
};

struct vim_IndiLabels {
  std::uint16_t hWindow;
  std::uint8_t changed;
  vim_ScaleInfo oldScale;
  vim_ScaleInfo newScale;
};

// A null entry in dobHandles is a free slot. All connected objects feed the same set of items, so
// the object redrawn last decides what the items show.
struct vim_IndiViewer {
  std::uint8_t used;
  ITM_TASK_ID consumerTask;
  std::array<DOB_HANDLE, VIM_INDI_MAX_CONNECTIONS> dobHandles;
  std::uint16_t hGraticuleWindow;
  vim_IndiMark triggerMark;
  vim_IndiMark levelZeroMark;
  vim_IndiLine displayLine;
  vim_IndiStatus statusSymbol;
  vim_IndiLabels scaleLabels;
};

constexpr vim_IndiViewer vim_kInitialViewer{
    0,
    vim_kNoTask,
    {nullptr},
    vim_kNoWindow,
    {vim_kNoWindow,
     0,
     vim_kMarkColor,
     vim_kTriggerSymbol,
     {0, vim_kNotShownRow},
     {0, vim_kNotShownRow}},
    {vim_kNoWindow,
     0,
     vim_kGridColor,
     vim_kLevelZeroSymbol,
     {0, vim_kNotShownRow},
     {0, vim_kNotShownRow}},
    {vim_kNoWindow, 0, vim_kMarkColor, {0, vim_kNotShownRow}, {0, vim_kNotShownRow}},
    {vim_kNoWindow, 0, vim_kMarkColor, vim_kFirstStatusSymbol, 0},
    {vim_kNoWindow, 0, {0, 0, 0, 0, 4}, {0, 0, 0, 0, 0}}};

vim_IndiViewer sViewer = vim_kInitialViewer;

// The three tables hold one label for each of the rows 18, 36 up to 162, at entry row / 18 - 1. A
// different row step or number of labels needs different tables.
constexpr std::array<const char*, 9> saLi{" 10", " 20", " 30", " 40", " 50",
                                          " 60", " 70", " 80", " 90%"};
constexpr std::array<const char*, 9> saHi{"1.1", "1.2", "1.3", "1.4", "1.5",
                                          "1.6", "1.7", "1.8", "1.9"};
constexpr std::array<const char*, 9> saLo{"1.5", "2.0", "2.5", "3.0", "3.5",
                                          "4.0", "4.5", "5.0", "5.5"};
constexpr std::size_t saLiSize = saLi.size();
constexpr std::size_t saHiSize = saHi.size();
constexpr std::size_t saLoSize = saLo.size();

void vim_indiCheckObject(DOB_HANDLE hDob) {
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hDob) == DOB_TRACE,
                 "DOB_QueryDataObjectType( hDob) == DOB_TRACE");
}

// p - 2 limited to the rows where a mark's symbol fits in its window.
std::int16_t vim_indiSymbolRow(std::int16_t row) {
  const std::int16_t pos = row;
  // Erasing and drawing both go through this row, so the box that is cleared fits the symbol that
  // was drawn. Row 0 gives -2 and is raised to 0; row 180 gives 178 and is lowered to 173, whose
  // box p to p + 9 ends at 182, inside the 185 rows of the window.
  return vim_Clamp<std::int16_t>(static_cast<std::int16_t>(pos - 2), 0, 173);
}

// ---------------------------------------------------------------------------
// Redraw: the new values of every item

void vim_indiUpdateMark(vim_IndiMark* p, vim_ShownRow mark) {
  IDB_ASSERT(p != NULL);
  p->newMark = mark;
  // The flag keeps a change alive until it is painted. If the row goes from 90 to 95 and back to
  // 90 before the draw callback has run, the values are equal again but the flag is still set, so
  // the window is invalidated once more.
  if (!p->changed && p->newMark == p->oldMark) return;
  p->changed = 1;
  WIM_InvalidateWindow(p->hWindow);
}

void vim_indiUpdateLine(vim_IndiLine* s, vim_ShownRow line) {
  IDB_ASSERT(s != NULL);
  s->newLine = line;
  if (!s->changed && s->newLine == s->oldLine) return;
  s->changed = 1;
  WIM_InvalidateWindow(s->hWindow);
}

void vim_indiUpdateStatus(vim_IndiStatus* s, std::uint8_t symbol) {
  IDB_ASSERT(s != NULL);
  s->newSymbol = symbol;
  if (!s->changed && s->newSymbol == s->oldSymbol) return;
  s->changed = 1;
  WIM_InvalidateWindow(s->hWindow);
}

void vim_indiUpdateLabels(vim_IndiLabels* s, const vim_ScaleInfo& scale) {
  IDB_ASSERT(s != NULL);
  // The new scale is stored even when the window is left alone, so a repaint with another cause
  // formats the labels from the latest values, the lin/log value included.
  s->newScale = scale;
  const vim_ScaleInfo& o = s->oldScale;
  // The lin/log value alone does not change the labels.
  const bool same = scale.shown == o.shown && scale.levelOffset == o.levelOffset &&
                    scale.unitOffset == o.unitOffset && scale.pixelFactor == o.pixelFactor;
  if (!s->changed && same) return;
  s->changed = 1;
  WIM_InvalidateWindow(s->hWindow);
}

bool vim_IsDecibelUnit(std::int32_t unit) {
  return unit == UNIT_DBM || unit == UNIT_DBMV || unit == UNIT_DBUV || unit == UNIT_DB;
}

// The logarithmic diagram row of level 0 in the display unit.
vim_ShownRow vim_indiLevelZeroMark(std::int32_t linLog, std::int32_t unit, LIB_LEVEL levelOffset,
                                   LIB_LEVEL unitOffset, std::int32_t pixelFactor) {
  // Level 0 gets a mark only on the logarithmic scale with a decibel unit. The hidden cases all
  // return {0, 0}, so one hidden state compares equal to the next.
  if (linLog != vim_kLinLogLog || !vim_IsDecibelUnit(unit)) return {0, 0};
  // Solves the label formula for level 0, in fixed point with 4096 as one and 2048 added for
  // rounding. With offsets that add up to -368640 and a pixel factor of 4096, t is 90 and the row
  // is 90. Widening to 64 bits comes before the negation and carries through the product, so large
  // offsets do not overflow.
  const std::int64_t t = (-static_cast<std::int64_t>(unitOffset) - levelOffset + 2048) / 4096;
  const std::int64_t row = (t * pixelFactor + 2048) / 4096;
  if (row < 0 || row > vim_kTopRow) return {0, 0};
  return {1, static_cast<std::int16_t>(row)};
}

void vim_indiRedraw(DOB_HANDLE hDob) {
  vim_indiCheckObject(hDob);
  // The values are read under one lock and kept in locals. The lock is released before the items
  // are compared, so the object is not held while windows are invalidated.
  IDH_ConsumerLockDataObject(hDob);
  const std::int32_t pixelFactor = DOB_TrcQueryPixelFactor(hDob);
  const std::int32_t linLog = DOB_TrcQueryLinLog(hDob);
  const LIB_LEVEL levelOffset = DOB_TrcQueryOffset(hDob);
  const LIB_LEVEL unitOffset = DOB_TrcQueryUnitOffset(hDob);
  const std::int32_t unit = DOB_TrcQueryUnit(hDob);
  const std::uint8_t triggerActive = DOB_TrcQueryVideoTrigActive(hDob);
  const std::uint16_t triggerLevel = DOB_TrcQueryVideoTrigLevel(hDob);
  const LIB_LEVEL lineLevel = DOB_TrcQueryLineLevel(hDob);
  const std::uint8_t lineActive = DOB_TrcQueryLineActive(hDob);
  const std::uint8_t status = DOB_QueryStatusFlag(hDob);
  IDH_ConsumerUnlockDataObject(hDob);

  // The trigger level is a percentage of the diagram height: 50 gives row 90, and 33 gives row 59
  // because the integer division drops the rest.
  vim_indiUpdateMark(&sViewer.triggerMark,
                     {triggerActive, static_cast<std::int16_t>(triggerLevel * 180 / 100)});
  std::int16_t lineRow = 0;
  // An inactive line reports row 0, so level changes that cannot be seen do not invalidate the
  // window. An active one is held between 0 and 181: a level under the diagram rests on row 0, one
  // over it on row 181, just past the last row of the 181-row window.
  if (lineActive) {
    lineRow = static_cast<std::int16_t>(vim_Clamp<std::int32_t>(
        LIB_LevelToDisplayRow(lineLevel, levelOffset, pixelFactor, linLog), 0, vim_kTopRow + 1));
  }
  vim_indiUpdateLine(&sViewer.displayLine, {lineActive, lineRow});
  vim_indiUpdateStatus(&sViewer.statusSymbol, status);
  vim_indiUpdateMark(&sViewer.levelZeroMark,
                     vim_indiLevelZeroMark(linLog, unit, levelOffset, unitOffset, pixelFactor));
  // The logarithmic labels are decibel figures, so they are hidden when the display unit is volt
  // or watt. The linear and ratio scales use fixed texts and are shown whatever the unit.
  const bool linearUnit = unit == UNIT_V || unit == UNIT_W;
  const std::int32_t labelsShown = (linLog == vim_kLinLogLog && linearUnit) ? 0 : 1;
  vim_indiUpdateLabels(&sViewer.scaleLabels,
                       {labelsShown, levelOffset, unitOffset, pixelFactor, linLog});
}

void vim_indiConsume(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification, std::uint32_t) {
  IDB_ASSERT(notification == IDH_CONSUME);
  // Takes one object from the mask per call. The redraw only stores new values and invalidates
  // windows; the call after it is what gets the paint callbacks going.
  vim_indiRedraw(IDH_GetNextDataObject(&objects));
  WIM_PaintWindows();
}

// ---------------------------------------------------------------------------
// Paint callbacks (in the update pass, "WIM_Sema" held; arg1 selects the
// mark: 0 trigger, 1 level zero)

vim_IndiMark& vim_indiMark(std::uint16_t which) {
  return which == 0 ? sViewer.triggerMark : sViewer.levelZeroMark;
}

void vim_indiPaintGraticule(std::uint16_t, std::uint16_t) {
  GDR_SetPenColor(vim_kGridColor);
  GDR_SetPenPattern(GDR_DASHED);
  GDR_SetDashPattern(1, 2);
  GDR_SetPenThickness(1);
  GDR_SetGreyText(0);
  for (std::int16_t i = 0; i <= 10; ++i) {
    const auto y = static_cast<std::int16_t>(vim_kRowStep * i);
    GDI_DrawLine(0, y, 300, y);
  }
  for (std::int16_t i = 0; i <= 10; ++i) {
    if (i == 5) continue;
    const auto x = static_cast<std::int16_t>(vim_kColumnStep * i);
    GDI_DrawLine(x, 0, x, vim_kTopRow);
  }
  GDR_SetDashPattern(1, 1);
  GDI_DrawLine(150, 0, 150, vim_kTopRow);
}

void vim_indiEraseMark(std::uint16_t which, std::uint16_t) {
  const vim_IndiMark& mark = vim_indiMark(which);
  // Works from the old row, where the mark was last drawn. Without a change nothing is erased, and
  // the draw callback paints the same mark over itself.
  if (!mark.changed || !mark.oldMark.shown) return;
  const std::int16_t p = vim_indiSymbolRow(mark.oldMark.row);
  GDI_EraseRectangle(0, p, 20, static_cast<std::int16_t>(p + 9));
}

void vim_indiDrawMark(std::uint16_t which, std::uint16_t) {
  vim_IndiMark& mark = vim_indiMark(which);
  if (mark.newMark.shown) {
    const std::int16_t r = mark.newMark.row;
    GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_RIGHT);
    GDR_SetGreyText(0);
    GDR_SetTextColor(mark.color);
    GDR_SetPenColor(mark.color);
    GDR_SetPenPattern(GDR_SOLID);
    GDR_SetPenThickness(1);
    // A small arrow head: the middle tick at r + 2, shorter ticks around it.
    if (r - 1 > 0)
      GDI_DrawLine(3, static_cast<std::int16_t>(r + 1), 5, static_cast<std::int16_t>(r + 1));
    // The mark window starts at 33 and the trace area at 35, so r + 2 here is level with row r of
    // the diagram. The limits keep the ticks inside the box that is erased later: for r = 180 the
    // ticks at 181 and 182 are drawn and the one at 183 is left out, as the box ends at 182.
    if (r < 181)
      GDI_DrawLine(1, static_cast<std::int16_t>(r + 2), 5, static_cast<std::int16_t>(r + 2));
    if (r + 1 < 181)
      GDI_DrawLine(3, static_cast<std::int16_t>(r + 3), 5, static_cast<std::int16_t>(r + 3));
    const char text[2] = {static_cast<char>(mark.symbol), '\0'};
    GDI_DrawText(8, static_cast<std::int16_t>(vim_indiSymbolRow(r) + 2), text);
  }
  // Has to come after the erase step, which needs the previous row. From here on the drawn row
  // counts as old, and a redraw with equal values leaves the window alone.
  mark.oldMark = mark.newMark;
  mark.changed = 0;
}

void vim_indiEraseLine(std::uint16_t, std::uint16_t) {
  const vim_IndiLine& line = sViewer.displayLine;
  if (!line.changed || !line.oldLine.shown) return;
  GDI_EraseRectangle(0, static_cast<std::int16_t>(line.oldLine.row - 1), 300,
                     static_cast<std::int16_t>(line.oldLine.row + 1));
}

void vim_indiDrawLine(std::uint16_t, std::uint16_t) {
  vim_IndiLine& line = sViewer.displayLine;
  if (line.newLine.shown) {
    GDR_SetTextColor(line.color);
    GDR_SetPenColor(line.color);
    GDR_SetPenPattern(GDR_SOLID);
    GDR_SetPenThickness(1);
    GDR_SetGreyText(0);
    GDI_DrawLine(1, line.newLine.row, 300, line.newLine.row);
  }
  line.oldLine = line.newLine;
  line.changed = 0;
}

void vim_indiEraseStatus(std::uint16_t, std::uint16_t) {
  const vim_IndiStatus& status = sViewer.statusSymbol;
  if (status.changed && status.oldSymbol != 0) GDI_EraseRectangle(0, 0, 11, 11);
}

void vim_indiDrawStatus(std::uint16_t, std::uint16_t) {
  vim_IndiStatus& status = sViewer.statusSymbol;
  if (status.newSymbol != 0) {
    GDR_SetGreyText(0);
    GDR_SetTextColor(status.color);
    const char text[2] = {static_cast<char>(status.newSymbol), '\0'};
    GDI_DrawText(0, 2, text);
  }
  status.oldSymbol = status.newSymbol;
  status.changed = 0;
}

void vim_indiEraseLabels(std::uint16_t, std::uint16_t) {
  const vim_IndiLabels& labels = sViewer.scaleLabels;
  if (labels.changed && labels.oldScale.shown) GDI_EraseRectangle(0, 0, 99, vim_kTopRow);
}

void vim_indiDrawLabels(std::uint16_t, std::uint16_t) {
  vim_IndiLabels& labels = sViewer.scaleLabels;
  const vim_ScaleInfo& scale = labels.newScale;
  if (scale.shown) {
    GDR_SetGreyText(0);
    GDR_SetTextColor(vim_kGridColor);
    const TXT_FONT* pFont = WIM_GetActiveWindowFont();
    for (std::int16_t y = vim_kRowStep; y <= 162; y = static_cast<std::int16_t>(y + vim_kRowStep)) {
      std::array<char, 16> label{};
      vim_indiFormatLabel(scale.linLog, scale.levelOffset, scale.unitOffset, scale.pixelFactor, y,
                          label.data(), label.size());
      const auto w = static_cast<std::int16_t>(TXT_GetStringWidth(label.data(), pFont));
      // This window covers screen columns 0 to 99, and the graticule starts at column 19 on the
      // same layer. Clearing the measured text width first keeps grid lines from running through
      // the figures.
      GDI_EraseRectangle(0, y, w, static_cast<std::int16_t>(y + 10));
      GDI_DrawText(0, y, label.data());
    }
  }
  labels.oldScale = labels.newScale;
  labels.changed = 0;
}

// Creates an item's window into *p.
void vim_indiCreateWindow(std::uint16_t* p, std::int16_t x, std::int16_t y, std::int16_t width,
                          std::int16_t height, std::uint8_t layer, std::uint8_t priority,
                          WIM_WINDOW_FN pClean, WIM_WINDOW_FN pPaint, std::uint16_t arg1) {
  IDB_ASSERT(p != NULL);
  IDB_ASSERT_MSG(*p == vim_kNoWindow, "p->hWindow == WIM_INVALID_HANDLE");
  *p = WIM_CreateWindow(x, y, width, height, layer, priority, 1, pClean, pPaint, arg1, 0);
}

void vim_indiDestroyWindow(std::uint16_t* pWindow) {
  IDB_ASSERT_MSG(pWindow != NULL, "hWindow != NULL");
  IDB_ASSERT_MSG(*pWindow != vim_kNoWindow, "FALSE");
  WIM_DestroyWindow(*pWindow);
  *pWindow = vim_kNoWindow;
}

// Replaces the sign of a formatted level by its glyph.
void vim_indiReplaceSign(char* p) {
  IDB_ASSERT(p != NULL);
  if (p[0] == '-') p[0] = vim_kMinusGlyph;
  if (p[0] == '+') p[0] = vim_kPlusGlyph;
}

}  // namespace

void vim_indiFormatLabel(std::int32_t linLog, std::int32_t levelOffset, std::int32_t unitOffset,
                         std::int32_t pixelFactor, std::int16_t y, char* pLabel, std::size_t size) {
  IDB_ASSERT(pLabel != 0);
  IDB_ASSERT(size != 0);
  // Row 18 gives index 0 and row 162 gives 8. A row under 18 gives a negative index and fails the
  // assertion; the upper end is checked in the table cases only, because the logarithmic case
  // computes its text.
  const int index = y / vim_kRowStep - 1;
  IDB_ASSERT(index >= 0);
  // The text goes through "%s" because the last percent label contains a % sign, which would be
  // read as a conversion if the label were the format itself. A text too long for the buffer is
  // cut and stays terminated.
  const auto copy = [&](const char* pText) { std::snprintf(pLabel, size, "%s", pText); };
  switch (linLog) {
    case vim_kLinLogLinear:
      IDB_ASSERT(static_cast<std::size_t>(index) < saLiSize);
      copy(saLi[index]);
      break;
    case vim_kLinLogLog: {
      // The inverse of the logarithmic row: 4096 x 4096 / pixel factor
      // level units per row.
      const double level = static_cast<double>(levelOffset) + unitOffset +
                           static_cast<double>(y) * 4096.0 * 4096.0 / pixelFactor;
      std::snprintf(pLabel, size, "%+.0f", level / FACTOR_DB);
      vim_indiReplaceSign(pLabel);
      break;
    }
    case vim_kLinLogHigh:
      IDB_ASSERT(static_cast<std::size_t>(index) < saHiSize);
      copy(saHi[index]);
      break;
    case vim_kLinLogLow:
      IDB_ASSERT(static_cast<std::size_t>(index) < saLoSize);
      copy(saLo[index]);
      break;
    default:
      IDB_FATAL("illegal linlog range");
  }
}

void VIM_indiInit() { sViewer = vim_kInitialViewer; }

void VIM_indiCreate() {
  // A second create keeps the viewer that exists, with its windows, task and
  // connection: creating another set would leave the first one behind.
  if (sViewer.used) return;
  sViewer = vim_kInitialViewer;
  sViewer.used = 1;
  // The task can exist before the windows because it gets no object until VIM_indiConnect links
  // one, and by then the window handles are set.
  sViewer.consumerTask = vim_CreateConsumerTask(vim_indiConsume, 0);
  vim_indiCreateWindow(&sViewer.hGraticuleWindow, vim_kTraceAreaX, vim_kTraceAreaY,
                       vim_kTraceAreaWidth, vim_kTraceAreaHeight, 1, 0, nullptr,
                       vim_indiPaintGraticule, 0);
  // The last argument, 1, selects the level zero mark in the shared callbacks; the trigger mark
  // passes 0 and lies at the same place on layer 4.
  vim_indiCreateWindow(&sViewer.levelZeroMark.hWindow, 19, 33, 31, 185, 1, 0, vim_indiEraseMark,
                       vim_indiDrawMark, 1);
  vim_indiCreateWindow(&sViewer.scaleLabels.hWindow, 0, 31, 100, 181, 1, 2, vim_indiEraseLabels,
                       vim_indiDrawLabels, 0);
  vim_indiCreateWindow(&sViewer.triggerMark.hWindow, 19, 33, 31, 185, 4, 0, vim_indiEraseMark,
                       vim_indiDrawMark, 0);
  vim_indiCreateWindow(&sViewer.displayLine.hWindow, vim_kTraceAreaX, vim_kTraceAreaY,
                       vim_kTraceAreaWidth, vim_kTraceAreaHeight, 4, 0, vim_indiEraseLine,
                       vim_indiDrawLine, 0);
  vim_indiCreateWindow(&sViewer.statusSymbol.hWindow, 308, 179, 12, 12, 4, 0, vim_indiEraseStatus,
                       vim_indiDrawStatus, 0);
}

void VIM_indiConnect(DOB_HANDLE hDob) {
  vim_indiCheckObject(hDob);
  std::uint16_t dobIndex = 0;
  while (dobIndex < VIM_INDI_MAX_CONNECTIONS && sViewer.dobHandles[dobIndex] != nullptr) {
    ++dobIndex;
  }
  IDB_ASSERT(dobIndex < VIM_INDI_MAX_CONNECTIONS);
  sViewer.dobHandles[dobIndex] = hDob;
  // The first redraw runs in the caller, before the task is linked, so the items take this
  // object's values at once and do not wait for a notification. It invalidates the item windows,
  // so VIM_indiCreate has to come first.
  vim_indiRedraw(hDob);
  ITM_ConnectConsumerTask(sViewer.consumerTask, hDob);
}

void VIM_indiDisconnect(DOB_HANDLE hDob) {
  vim_indiCheckObject(hDob);
  // Unlinks before the slot is freed, so the table lists the object for as long as the task is
  // linked to it. The items keep the values they showed last.
  ITM_DisconnectConsumerTask(sViewer.consumerTask, hDob);
  std::uint16_t dobIndex = 0;
  while (dobIndex < VIM_INDI_MAX_CONNECTIONS && sViewer.dobHandles[dobIndex] != hDob) ++dobIndex;
  IDB_ASSERT_MSG(dobIndex < VIM_INDI_MAX_CONNECTIONS, "The indicated DOB was not connected");
  sViewer.dobHandles[dobIndex] = nullptr;
}

void VIM_indiDestroy() {
  for (std::uint16_t dobIndex = 0; dobIndex < VIM_INDI_MAX_CONNECTIONS; ++dobIndex) {
    // Each connection has to be undone first, because the task and windows that serve it go away
    // here.
    IDB_ASSERT_MSG(sViewer.dobHandles[dobIndex] == nullptr, "sViewer.dobHandles[dobIndex]== NULL");
  }
  vim_indiDestroyWindow(&sViewer.levelZeroMark.hWindow);
  vim_indiDestroyWindow(&sViewer.triggerMark.hWindow);
  vim_indiDestroyWindow(&sViewer.displayLine.hWindow);
  vim_indiDestroyWindow(&sViewer.statusSymbol.hWindow);
  vim_indiDestroyWindow(&sViewer.scaleLabels.hWindow);
  vim_indiDestroyWindow(&sViewer.hGraticuleWindow);
  ITM_DestroyTask(sViewer.consumerTask);
  sViewer = vim_kInitialViewer;
}

// vim_pow.cpp - the power-sensor viewer: the measured level as a large
// number with its unit, a 90 dB scale in dBm with a mark at 0 dBm, and a
// level bar that the display controller draws as a trace.
#include <array>
#include <cmath>
#include <cstdio>

#include "dis.h"
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "vim.h"
#include "vim_local.h"
#include "wim.h"

namespace {

// Keeps a table of power-sensor viewers and shows a connected object as a scale, a number and a
// bar. New data reaches vim_powRedraw from the consumer task or through a connect; it computes new
// paint data, compares it with the previous data, sets change flags and invalidates the windows
// concerned. The paint callbacks later draw from that data and clear the flags. A viewer has to be
// created before objects are connected, and all objects have to be disconnected before it is
// destroyed.
constexpr std::uint8_t vim_kNoTrace = 8;
// Marks a missing bar level. It is compared for exact equality, so it has to stay a float like the
// level itself.
constexpr float vim_kNoBarLevel = 1e33f;
// The scale spans 90 dB from its start, 3 columns per dB from column 20.
constexpr std::int16_t vim_kScaleSpan = 90;
constexpr std::int16_t vim_kScaleFirstColumn = 20;
constexpr std::int16_t vim_kColumnsPerDb = 3;
// Follows from the scale: 20 + 3 * 90 - 1 = 289. It has to change along with the first column, the
// span or the columns per dB.
constexpr std::int16_t vim_kBarLastColumn = 289;
// Trace words of the bar: a gap column (no minimum), and a column over the
// bar's lines 102 to 114.
constexpr std::uint16_t vim_kBarGapWord = 0xFF00;
constexpr std::uint16_t vim_kBarStepWord = 0x7266;
constexpr GDR_FONTNAME vim_kScaleFont = 0;
constexpr GDR_FONTNAME vim_kValueFont = 2;

// The defaulted comparison of this and the next two structs decides whether a part counts as
// changed, so a new member automatically takes part in it.
struct vim_PowScale {
  std::uint8_t shown;
  std::int16_t start;  // whole dBm at the left end
  bool operator==(const vim_PowScale&) const = default;
};

struct vim_PowMark {
  std::uint8_t shown;
  std::int16_t column;
  bool operator==(const vim_PowMark&) const = default;
};

struct vim_PowBar {
  std::uint8_t shown;
  std::int16_t length;  // steps of 1 dB, 0 to 90
  bool operator==(const vim_PowBar&) const = default;
};

struct vim_PowPaint {
  vim_PowScale scale;
  vim_PowMark zeroMark;
  VIM_NUM_TEXT valueText;
  vim_PowBar bar;
};

// An unscoped enum, so its names index the flag array directly. kNrOfPowFlags gives the array its
// size and has to stay last.
enum vim_PowFlag : std::size_t { kScale, kZeroMark, kBar, kValueText, kValueUnit, kNrOfPowFlags };

// One slot of the viewer table; its index is the viewer's handle. Flags in changed stay set across
// several redraws until a paint callback handles them.
struct vim_PowViewer {
  std::uint8_t used;
  ITM_TASK_ID consumerTask;
  std::uint16_t hScaleWindow;
  std::uint16_t hValueWindow;
  std::uint16_t hBarWindow;
  DIS_TRACE_HANDLE trace;
  std::uint8_t barColor;
  std::uint8_t textColor;
  std::array<DOB_HANDLE, VIM_POW_MAX_CONNECTIONS> dobHandles;
  vim_PowPaint oldPaint;
  vim_PowPaint newPaint;
  std::array<std::uint8_t, kNrOfPowFlags> changed;
};

// Every part starts as not shown, so the first paint has nothing old to erase.
constexpr vim_PowPaint vim_kInitialPaint{{0, 0}, {0, 0}, {0, "\n3456789", "\n3456789"}, {0, 0}};

// The values are given by position and have to follow the member order of vim_PowViewer. The
// handles after the first are value-initialised, so they are null as well.
constexpr vim_PowViewer vim_kInitialViewer{0,
                                           vim_kNoTask,
                                           vim_kNoWindow,
                                           vim_kNoWindow,
                                           vim_kNoWindow,
                                           vim_kNoTrace,
                                           vim_kNoColor,
                                           vim_kNoColor,
                                           {nullptr},
                                           vim_kInitialPaint,
                                           vim_kInitialPaint,
                                           {}};

std::array<vim_PowViewer, VIM_POW_MAX_NR_VIEWERS> sViewer{};

// The range test comes first and guards the table access after it.
void vim_powCheckHandle(std::uint16_t hViewer) {
  IDB_ASSERT_MSG((hViewer < VIM_POW_MAX_NR_VIEWERS) && (sViewer[hViewer].used),
                 "(hViewer < VIM_POW_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)");
}

void vim_powCheckObject(DOB_HANDLE hDob) {
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hDob) == DOB_POWER_SENSOR,
                 "DOB_QueryDataObjectType( hDob) == DOB_POWER_SENSOR");
}

// A whole number cut towards zero from a value limited to [low, high], so
// that no reading can overflow the conversion.
std::int16_t vim_Cut(double value, double low, double high) {
  // The negated test is true for NaN, whereas value < low would be false and let NaN through to
  // the cast.
  if (!(value >= low)) value = low;  // NaN included
  if (value > high) value = high;
  return static_cast<std::int16_t>(std::trunc(value));
}

void vim_powUpdateScale(float reference, const vim_PowScale* pOldScale, vim_PowScale* pScale,
                        std::uint8_t* pChangedFlag) {
  IDB_ASSERT((pScale != NULL) && (pChangedFlag != NULL) && (pOldScale != NULL));
  // Puts the reference 70 dB above the left end, which leaves 20 dB to its right.
  double start = static_cast<double>(reference) - 70.0;
  // Cutting goes towards zero, so negative starts are shifted to round down instead. A reference
  // of 10.5 gives -59.5, then -60.49, cut to -60; a whole -60 becomes -60.99 and stays -60.
  if (start < 0.0) start -= 0.99;
  *pScale = {1, vim_Cut(start, -32000.0, 32000.0)};
  *pChangedFlag = static_cast<std::uint8_t>(*pChangedFlag | !(*pScale == *pOldScale));
}

void vim_powUpdateZeroMark(std::int16_t start, const vim_PowMark* pOldIndicator,
                           vim_PowMark* pIndicator, std::uint8_t* pChangedFlag) {
  IDB_ASSERT((pIndicator != NULL) && (pChangedFlag != NULL) && (pOldIndicator != NULL));
  // 0 dBm lies strictly inside the scale only for these starts. A start of -60 puts the mark at
  // column 20 + 180 = 200; with 0 or -90 it would fall on an end of the scale, and no mark is
  // shown.
  if (start >= -89 && start <= -1) {
    *pIndicator = {1, static_cast<std::int16_t>(vim_kScaleFirstColumn - vim_kColumnsPerDb * start)};
  } else {
    *pIndicator = {0, 0};
  }
  *pChangedFlag = static_cast<std::uint8_t>(*pChangedFlag | !(*pIndicator == *pOldIndicator));
}

void vim_powUpdateBar(float barLevel, const vim_PowBar* pOldBar, vim_PowBar* pBar,
                      std::uint8_t* pChangedFlag) {
  IDB_ASSERT((pBar != NULL) && (pOldBar != NULL) && (pChangedFlag != NULL));
  // Otherwise the level plus 70 is the number of whole steps: -10.4 gives 59, 20 or more gives 90,
  // -70 or less gives 0. The tiny addend keeps a level that rounding left just under a whole dB
  // from losing a step.
  if (barLevel == vim_kNoBarLevel) {
    *pBar = {0, 0};
  } else {
    *pBar = {1, vim_Cut(static_cast<double>(barLevel) + 70.0 + 1e-7, 0.0, vim_kScaleSpan)};
  }
  *pChangedFlag = static_cast<std::uint8_t>(*pChangedFlag | !(*pBar == *pOldBar));
}

void vim_powRedraw(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_powCheckHandle(hViewer);
  vim_powCheckObject(hDob);
  vim_PowViewer& viewer = sViewer[hViewer];
  // Has to happen before the new values are computed, since the updates below compare against this
  // copy.
  viewer.oldPaint = viewer.newPaint;
  vim_PowPaint& paint = viewer.newPaint;
  const vim_PowPaint& old = viewer.oldPaint;
  auto& changed = viewer.changed;
  // Held across all queries, so that the scale, number and bar come from the same state of the
  // object.
  IDH_ConsumerLockDataObject(hDob);
  vim_powUpdateScale(DOB_PwrsQueryScaleReference(hDob), &old.scale, &paint.scale, &changed[kScale]);
  // Uses the start just computed, so the scale has to be updated first.
  vim_powUpdateZeroMark(paint.scale.start, &old.zeroMark, &paint.zeroMark, &changed[kZeroMark]);
  VIM_FormatLevelText(1, DOB_PwrsQueryLevel(hDob),
                      static_cast<LIB_LEVEL_UNIT>(DOB_PwrsQueryUnit(hDob)),
                      DOB_PwrsQueryUnitOffset(hDob), 0, &old.valueText, &paint.valueText,
                      &changed[kValueText], &changed[kValueUnit]);
  vim_powUpdateBar(DOB_PwrsQueryBarLevel(hDob), &old.bar, &paint.bar, &changed[kBar]);
  IDH_ConsumerUnlockDataObject(hDob);
  // The numbers and the 0 dBm mark share the scale window, so a change of either repaints it.
  if (changed[kScale] || changed[kZeroMark]) WIM_InvalidateWindow(viewer.hScaleWindow);
  if (changed[kValueText] || changed[kValueUnit]) WIM_InvalidateWindow(viewer.hValueWindow);
  if (changed[kBar]) WIM_InvalidateWindow(viewer.hBarWindow);
}

// Runs in the viewer's consumer task; userData is the handle passed when the task was created.
// Each call takes one object from the mask, and the windows it invalidated are painted before it
// returns.
void vim_powConsume(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                    std::uint32_t userData) {
  const auto hViewer = static_cast<std::uint16_t>(userData);
  vim_powCheckHandle(hViewer);
  IDB_ASSERT(notification == IDH_CONSUME);
  vim_powRedraw(hViewer, IDH_GetNextDataObject(&objects));
  WIM_PaintWindows();
}

// Returns the viewer to its empty look. The last data moves to oldPaint, so that the callbacks
// know what to erase, and all flags are set directly because no comparison is made here.
void vim_powClear(vim_PowViewer& viewer) {
  viewer.oldPaint = viewer.newPaint;
  viewer.newPaint = vim_kInitialPaint;
  viewer.changed.fill(1);
  WIM_InvalidateWindow(viewer.hScaleWindow);
  WIM_InvalidateWindow(viewer.hValueWindow);
  WIM_InvalidateWindow(viewer.hBarWindow);
}

// ---------------------------------------------------------------------------
// Paint callbacks (in the update pass, "WIM_Sema" held; arg1 is hViewer)

void vim_powPaintScale(std::uint16_t hViewer, std::uint16_t) {
  vim_PowViewer& viewer = sViewer[hViewer];
  const vim_PowPaint& paint = viewer.newPaint;
  const vim_PowPaint& old = viewer.oldPaint;
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenThickness(1);
  GDR_SetPenColor(viewer.textColor);
  if (viewer.changed[kScale] && old.scale.shown) {
    GDI_EraseRectangle(0, 0, static_cast<std::int16_t>(WIM_GetActiveWindowWidth() - 1), 24);
  }
  // Erased before the ticks are drawn, because a mark can cover one: with a start of -10 it sits
  // at column 50, on the first tick.
  if (viewer.changed[kZeroMark] && old.zeroMark.shown) {
    const std::int16_t c = old.zeroMark.column;
    GDI_EraseRectangle(static_cast<std::int16_t>(c - 3), 24, static_cast<std::int16_t>(c + 3), 27);
  }
  // The two end posts stand just outside the bar, which uses columns 20 to 289.
  GDI_DrawFilledRectangle(17, 24, 19, 42);
  GDI_DrawFilledRectangle(290, 24, 292, 42);
  // Eight ticks, 30 columns or 10 dB apart, at the same columns as the inner scale numbers.
  for (std::int16_t x = 50; x <= 260; x = static_cast<std::int16_t>(x + 30)) {
    GDI_DrawFilledRectangle(static_cast<std::int16_t>(x - 1), 24, static_cast<std::int16_t>(x + 1),
                            26);
    GDI_DrawPixel(x, 27);
  }
  if (paint.zeroMark.shown) {
    // A small triangle pointing up at 0 dBm.
    const std::int16_t c = paint.zeroMark.column;
    // The lines reach 3, 2 and 1 columns to either side of the centre, and a single pixel ends the
    // shape.
    for (std::int16_t i = 0; i < 3; ++i) {
      const auto half = static_cast<std::int16_t>(3 - i);
      GDI_DrawLine(static_cast<std::int16_t>(c - half), static_cast<std::int16_t>(24 + i),
                   static_cast<std::int16_t>(c + half), static_cast<std::int16_t>(24 + i));
    }
    GDI_DrawPixel(c, 27);
  }
  if (paint.scale.shown) {
    const TXT_FONT* pPreviousFont = GDR_SelectFontByName(vim_kScaleFont);
    GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_CENTERED);
    GDR_SetTextColor(viewer.textColor);
    GDR_SetBackgroundColor(viewer.textColor);
    GDR_SetGreyText(0);
    GDR_SetAreaClear(0);
    GDI_DrawTextInArea(8, 0, 32, 12, "dBm");
    GDI_DrawTextInArea(278, 0, 302, 12, "dBm");
    // Ten numbers from the left to the right end. With a start of -60, k = 6 writes 0 at column
    // 200, right where the 0 dBm mark stands.
    for (std::int16_t k = 0; k <= 9; ++k) {
      const auto x = static_cast<std::int16_t>(vim_kScaleFirstColumn + 30 * k);
      std::array<char, 8> number{};
      // The limits set in vim_powUpdateScale keep the number between -32000 and 32090, at most six
      // characters, so it fits with its terminator.
      std::snprintf(number.data(), number.size(), "%d", paint.scale.start + 10 * k);
      GDI_DrawTextInArea(static_cast<std::int16_t>(x - 12), 12, static_cast<std::int16_t>(x + 12),
                         24, number.data());
    }
    if (pPreviousFont != nullptr) GDR_RestoreFont(pPreviousFont);
  }
  viewer.changed[kScale] = 0;
  viewer.changed[kZeroMark] = 0;
}

void vim_powPaintValue(std::uint16_t hViewer, std::uint16_t) {
  vim_PowViewer& viewer = sViewer[hViewer];
  // The flags and the old text are updated by the call itself, so nothing is cleared here.
  VIM_DrawLevelText(&viewer.newPaint.valueText, &viewer.oldPaint.valueText,
                    &viewer.changed[kValueText], &viewer.changed[kValueUnit], viewer.textColor,
                    vim_kValueFont);
}

// The bar is the trace memory: one gap column and two bar columns per step.
void vim_powPaintBar(std::uint16_t hViewer, std::uint16_t) {
  vim_PowViewer& viewer = sViewer[hViewer];
  std::uint8_t* pMemory = DIS_GetTraceMemory(viewer.trace);
  // Stores a column's word in two bytes, low byte first.
  const auto put = [pMemory](int column, std::uint16_t word) {
    pMemory[2 * column] = static_cast<std::uint8_t>(word & 0xFFu);
    pMemory[2 * column + 1] = static_cast<std::uint8_t>(word >> 8);
  };
  // The length never exceeds 90, so the last step ends at column 289. A bar that is not shown has
  // length 0.
  const int steps = viewer.newPaint.bar.length;
  int column = vim_kScaleFirstColumn;
  // Two steps, for example, give a gap at column 20, bar at 21 and 22, a gap at 23 and bar at 24
  // and 25.
  for (int i = 0; i < steps; ++i) {
    put(column++, vim_kBarGapWord);
    put(column++, vim_kBarStepWord);
    put(column++, vim_kBarStepWord);
  }
  // Overwrites the rest of the range, which removes the end of a longer bar drawn before.
  for (; column <= vim_kBarLastColumn; ++column) put(column, vim_kBarGapWord);
  viewer.changed[kBar] = 0;
}

}  // namespace

// Has to run before the first create. It resets the slots without releasing tasks, windows or
// traces.
void VIM_powInit() { sViewer.fill(vim_kInitialViewer); }

void VIM_powStartup() {}

std::uint16_t VIM_powCreate(const VIM_POW_SETTINGS* pSettings) {
  IDB_ASSERT(pSettings != NULL);
  // Takes the first free slot; a full table ends in the assertion.
  std::uint16_t hViewer = 0;
  while (hViewer < VIM_POW_MAX_NR_VIEWERS && sViewer[hViewer].used) ++hViewer;
  IDB_ASSERT(hViewer < VIM_POW_MAX_NR_VIEWERS);
  vim_PowViewer& viewer = sViewer[hViewer];
  viewer = vim_kInitialViewer;
  // Set before the consumer task is created, because vim_powConsume asserts that its viewer is in
  // use.
  viewer.used = 1;
  viewer.consumerTask = vim_CreateConsumerTask(vim_powConsume, hViewer);
  viewer.barColor = pSettings->barColor;
  viewer.textColor = pSettings->textColor;
  viewer.hValueWindow =
      WIM_CreateWindow(0, 125, 320, 56, 4, 2, 0, nullptr, vim_powPaintValue, hViewer, 0);
  // The scale and bar windows cover the same rectangle but are invalidated separately, so a new
  // bar length does not redraw the scale.
  viewer.hScaleWindow =
      WIM_CreateWindow(0, 65, 320, 43, 4, 2, 0, nullptr, vim_powPaintScale, hViewer, 0);
  viewer.hBarWindow =
      WIM_CreateWindow(0, 65, 320, 43, 4, 2, 0, nullptr, vim_powPaintBar, hViewer, 0);
  // The 20 and 270 match the bar's first column and its 90 steps of 3 columns, and have to change
  // with them.
  DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_A_MAIN, 20, 94, 270, 12);
  DIS_SetTraceGroupLevel(DIS_TRACE_GROUP_A_MAIN, 2);
  viewer.trace = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, 2);
  DIS_SetTraceCycle(viewer.trace, 0);
  DIS_SetTraceColors(viewer.trace, viewer.barColor, viewer.barColor);
  DIS_SetTraceDotJoin(viewer.trace, 1);
  DIS_EnableTrace(viewer.trace, 1);
  return hViewer;
}

void VIM_powConnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_powCheckHandle(hViewer);
  vim_powCheckObject(hDob);
  // The redraw is passed in as a callable bound to this viewer and object.
  vim_ConnectObject(sViewer[hViewer], hDob, "dobIndex < VIM_POW_MAX_CONNECTIONS",
                    [&] { vim_powRedraw(hViewer, hDob); });
}

void VIM_powDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_powCheckHandle(hViewer);
  vim_powCheckObject(hDob);
  vim_PowViewer& viewer = sViewer[hViewer];
  const bool stillConnected =
      vim_DisconnectObject(viewer, hDob, "dobIndex < VIM_POW_MAX_CONNECTIONS");
  // While another object is still connected, the picture stays as it is.
  if (!stillConnected) vim_powClear(viewer);
}

void VIM_powDestroy(std::uint16_t hViewer) {
  // Asserts that every object has been disconnected, since the slot's object handles are wiped at
  // the end.
  vim_CheckNoObjects(sViewer, hViewer, "sViewer[ hViewer].dobHandles[dobIndex]== NULL");
  vim_powCheckHandle(hViewer);
  vim_PowViewer& viewer = sViewer[hViewer];
  // The task goes first, as its work uses the windows released below.
  ITM_DestroyTask(viewer.consumerTask);
  DIS_EnableTrace(viewer.trace, 0);
  DIS_DeleteTrace(viewer.trace);
  for (std::uint16_t* pWindow : {&viewer.hScaleWindow, &viewer.hValueWindow, &viewer.hBarWindow}) {
    WIM_DestroyWindow(*pWindow);
    *pWindow = vim_kNoWindow;
  }
  // Also resets used, which makes the slot available to the next create.
  viewer = vim_kInitialViewer;
}

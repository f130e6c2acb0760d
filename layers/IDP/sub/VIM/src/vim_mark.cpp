// vim_mark.cpp - the marker viewer: the two markers of a marker object as
// vertical lines with a level tick and a symbol over the trace area, and
// the counter, marker 1 and marker 2 (or delta) readouts.
#include <array>
#include <cstdint>
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "lib_unit.h"
#include "txt.h"
#include "vim.h"
#include "vim_local.h"
#include "vim_mark_local.h"
#include "wim.h"

namespace {

// Symbols stand on this row of the main window.
constexpr std::int16_t vim_kSymbolRow = 91;
constexpr std::uint8_t vim_kDashSize = 6;
constexpr std::uint8_t vim_kDashInterval = 2;
constexpr std::int16_t vim_kTickHalfWidth = 2;

// Indexes into a viewer's changed array. The first four belong to the main window, where lines and
// symbols are painted together; the readouts have their own windows, and a level readout tracks
// its number and its unit apart.
enum vim_MarkFlag : std::size_t {
  kLine1,
  kLine2,
  kMarkerSymbol,
  kDeltaSymbol,
  kCounterText,
  kMarker1Text,
  kMarker1Unit,
  kMarker2Text,
  kMarker2Unit,
  kNrOfMarkFlags
};

struct vim_TextWindow {
  std::uint16_t hWindow;
  std::uint8_t textColor;
};

// The redraw moves newPaint to oldPaint, fills newPaint and sets the changed flags; the paint
// callbacks then erase from oldPaint and draw from newPaint. A null entry in dobHandles is a free
// slot.
struct vim_MarkViewer {
  std::uint8_t used;
  ITM_TASK_ID consumerTask;
  std::uint16_t hMainWindow;
  std::uint8_t marker1Color;
  std::uint8_t marker2Color;
  vim_TextWindow counterWindow;
  vim_TextWindow marker1Window;
  vim_TextWindow marker2Window;
  std::array<DOB_HANDLE, VIM_MARK_MAX_CONNECTIONS> dobHandles;
  vim_MarkPaint oldPaint;
  vim_MarkPaint newPaint;
  std::array<std::uint8_t, kNrOfMarkFlags> changed;
};

// The counter text differs from the empty text of an inactive counter, and the zero lines differ
// from the {0, -1, -1} of an inactive marker, so a first redraw flags both even when nothing is
// active.
constexpr vim_MarkPaint vim_kInitialPaint{{0, "__ILLEGAL__VALUE__"},
                                          {0, "--.-", "dBm"},
                                          {0, "--.-", "dB"},
                                          {0, 0, 0},
                                          {0, 0, 0},
                                          {0, 0, 0},
                                          {0, 0, 0}};

constexpr vim_MarkViewer vim_kInitialViewer{0,
                                            vim_kNoTask,
                                            vim_kNoWindow,
                                            vim_kNoColor,
                                            vim_kNoColor,
                                            {vim_kNoWindow, vim_kNoColor},
                                            {vim_kNoWindow, vim_kNoColor},
                                            {vim_kNoWindow, vim_kNoColor},
                                            {nullptr},
                                            vim_kInitialPaint,
                                            vim_kInitialPaint,
                                            {}};

std::array<vim_MarkViewer, VIM_MARK_MAX_NR_VIEWERS> sViewer{};
// Marker 1's side while both markers share a position; one for both viewers.
std::uint8_t sRememberedSide = MARK_POS_LEFT;

void vim_markCheckHandle(std::uint16_t hViewer) {
  IDB_ASSERT_MSG((hViewer < VIM_MARK_MAX_NR_VIEWERS) && (sViewer[hViewer].used),
                 "(hViewer < VIM_MARK_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)");
}

void vim_markCheckObject(DOB_HANDLE hDob) {
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hDob) == DOB_MARKER,
                 "DOB_QueryDataObjectType( hDob) == DOB_MARKER");
}

// Flags accumulate: one that is set stays set through later redraws with equal data until the
// paint side clears it. A redraw that finds no difference therefore cannot drop a change that is
// still unpainted.
std::uint8_t vim_Or(std::uint8_t flag, bool differs) {
  return static_cast<std::uint8_t>(flag | (differs ? 1 : 0));
}

// ---------------------------------------------------------------------------
// Redraw: new paint data from the object

vim_MarkLine vim_markLine(std::uint8_t active, std::int16_t position, std::int16_t row) {
  // An inactive marker gets one fixed value, so a new position or level of that marker does not
  // count as a change of its line.
  if (!active) return {0, -1, -1};
  // A marker outside the area is not drawn but keeps its position value, so a jump from the left
  // side to the right side still counts as a change.
  const bool onScreen = position != vim_kMarkLeftOfArea && position != vim_kMarkRightOfArea;
  return {static_cast<std::uint8_t>(onScreen ? 1 : 0), position, row};
}

bool vim_SymbolDiffers(const vim_MarkSymbol& a, const vim_MarkSymbol& b) {
  return a.shown != b.shown || a.code != b.code || a.column != b.column;
}

void vim_markCounterText(std::uint8_t active, double frequency, vim_CounterText* pText) {
  // Clearing the whole buffer gives an inactive counter an empty text, which the paint callback
  // tests for, and leaves nothing of an earlier reading for the comparison to find.
  std::memset(pText, 0, sizeof(*pText));
  if (!active) return;
  pText->valid = 1;
  if (frequency == DOB_MRK_NO_COUNT) {
    LIB_FormatNoFrequency(pText->text, sizeof(pText->text));
  } else {
    LIB_FormatFrequency(pText->text, sizeof(pText->text), frequency);
  }
}

void vim_markRedraw(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_markCheckHandle(hViewer);
  vim_markCheckObject(hDob);
  vim_MarkViewer& viewer = sViewer[hViewer];
  // This copy has to come first: newPaint is overwritten in place below, while the comparisons
  // here and the erase steps in the paint callbacks read the former values from oldPaint.
  viewer.oldPaint = viewer.newPaint;
  vim_MarkPaint& paint = viewer.newPaint;
  const vim_MarkPaint& old = viewer.oldPaint;
  auto& changed = viewer.changed;

  IDH_ConsumerLockDataObject(hDob);
  const LIB_LEVEL offset = DOB_MrkQueryOffset(hDob);
  const std::int32_t pixelFactor = DOB_MrkQueryPixelFactor(hDob);
  const std::int32_t linLog = DOB_MrkQueryLinLog(hDob);
  const std::uint8_t marker1Active = DOB_MrkQueryMarker1Active(hDob);
  const std::uint8_t marker2Active = DOB_MrkQueryMarker2Active(hDob);
  const std::int16_t position1 = DOB_MrkQueryMarker1Position(hDob);
  const std::int16_t position2 = DOB_MrkQueryMarker2Position(hDob);
  const LIB_LEVEL level1 = DOB_MrkQueryMarker1Level(hDob);
  const LIB_LEVEL level2 = DOB_MrkQueryMarker2Level(hDob);
  const LIB_LEVEL noise1 = DOB_MrkQueryMarker1NoiseLevel(hDob);
  const LIB_LEVEL noise2 = DOB_MrkQueryMarker2NoiseLevel(hDob);
  const std::uint8_t marker2Absolute = DOB_MrkQueryMarker2Absolute(hDob);
  const std::uint8_t counterActive = DOB_MrkQueryFreqCountActive(hDob);
  const double countFrequency = DOB_MrkQueryCountFrequency(hDob);
  const auto unit = static_cast<LIB_LEVEL_UNIT>(DOB_MrkQueryUnit(hDob));
  const LIB_LEVEL unitOffset = DOB_MrkQueryUnitOffset(hDob);
  const std::uint8_t noiseMarker = DOB_MrkQueryNoiseMarkerActive(hDob);

  const auto row = [&](LIB_LEVEL level) {
    return static_cast<std::int16_t>(LIB_LevelToDisplayRow(level, offset, pixelFactor, linLog));
  };
  paint.line1 = vim_markLine(marker1Active, position1, row(level1));
  paint.line2 = vim_markLine(marker2Active, position2, row(level2));
  changed[kLine1] = vim_Or(changed[kLine1], !(paint.line1 == old.line1));
  changed[kLine2] = vim_Or(changed[kLine2], !(paint.line2 == old.line2));

  const vim_MarkSymbolState state{marker1Active,   marker2Active, counterActive,
                                  marker2Absolute, position1,     position2};
  // Both markers go into one call, since the place of one symbol can depend on the other marker.
  // The remembered side is passed by address, so it carries over from one redraw to the next.
  vim_markPlaceSymbols(state, GDR_GetDefaultFont(), &sRememberedSide, &paint.markerSymbol,
                       &paint.deltaSymbol);
  changed[kMarkerSymbol] =
      vim_Or(changed[kMarkerSymbol], vim_SymbolDiffers(paint.markerSymbol, old.markerSymbol));
  changed[kDeltaSymbol] =
      vim_Or(changed[kDeltaSymbol], vim_SymbolDiffers(paint.deltaSymbol, old.deltaSymbol));

  vim_markCounterText(counterActive, countFrequency, &paint.counter);
  changed[kCounterText] =
      vim_Or(changed[kCounterText],
             paint.counter.valid != old.counter.valid ||
                 std::strncmp(paint.counter.text, old.counter.text, vim_kCounterTextLength) != 0);

  // A marker beyond the diagram's edge reads no level of the trace: its
  // readouts show that, not the last level it read there.
  const auto onTrace = [](std::int16_t position, LIB_LEVEL level) {
    const bool beyond = position == vim_kMarkLeftOfArea || position == vim_kMarkRightOfArea;
    // INT32_MAX takes the place of the level for a marker beyond the edge, whatever level the
    // object holds. Only the readouts go through this step; the lines above are built from the
    // levels as read.
    return beyond ? LIB_LEVEL{INT32_MAX} : level;
  };
  const LIB_LEVEL read1 = onTrace(position1, level1);
  const LIB_LEVEL readNoise1 = onTrace(position1, noise1);
  const LIB_LEVEL read2 = onTrace(position2, level2);
  const LIB_LEVEL readNoise2 = onTrace(position2, noise2);

  // Marker 1: its noise level per Hz while the noise marker shows it alone.
  const bool noiseOfMarker1 = noiseMarker && !marker2Active;
  VIM_FormatLevelText(marker1Active, noiseOfMarker1 ? readNoise1 : read1, unit, unitOffset,
                      noiseOfMarker1 ? 1 : 0, &old.marker1Text, &paint.marker1Text,
                      &changed[kMarker1Text], &changed[kMarker1Unit]);

  // Marker 2: with the noise marker the noise levels, referred to marker 1's
  // noise level for the linear units and to its level for the others.
  LIB_LEVEL reference = read1;
  LIB_LEVEL level = read2;
  if (noiseMarker && marker2Active) {
    level = readNoise2;
    // With the noise marker on and marker 2 active, watt sets readNoise2 against readNoise1, while
    // dBm sets readNoise2 against read1. In the other cases the plain levels stay, read2 against
    // read1.
    reference = (unit == UNIT_V || unit == UNIT_W) ? readNoise1 : read1;
  }
  if (marker2Absolute) {
    VIM_FormatLevelText(marker2Active, level, unit, unitOffset, noiseMarker, &old.marker2Text,
                        &paint.marker2Text, &changed[kMarker2Text], &changed[kMarker2Unit]);
  } else {
    VIM_FormatLevelDeltaText(marker2Active, reference, level, unit, unitOffset, noiseMarker,
                             &old.marker2Text, &paint.marker2Text, &changed[kMarker2Text],
                             &changed[kMarker2Unit]);
  }
  IDH_ConsumerUnlockDataObject(hDob);

  // One window holds both lines and both symbols, so a change to one of them repaints all four;
  // the paint callback draws whatever is shown in full each time.
  if (changed[kLine1] || changed[kLine2] || changed[kMarkerSymbol] || changed[kDeltaSymbol]) {
    WIM_InvalidateWindow(viewer.hMainWindow);
  }
  if (changed[kCounterText]) WIM_InvalidateWindow(viewer.counterWindow.hWindow);
  const bool marker1Changed = changed[kMarker1Text] || changed[kMarker1Unit];
  if (marker1Changed) WIM_InvalidateWindow(viewer.marker1Window.hWindow);
  // The delta depends on marker 1.
  if (marker1Changed || changed[kMarker2Text] || changed[kMarker2Unit]) {
    WIM_InvalidateWindow(viewer.marker2Window.hWindow);
  }
}

void vim_markConsume(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                     std::uint32_t userData) {
  // The viewer index was handed over as user data when the task was created, so one consumer
  // function serves every viewer.
  const auto hViewer = static_cast<std::uint16_t>(userData);
  vim_markCheckHandle(hViewer);
  IDB_ASSERT(notification == IDH_CONSUME);
  // The redraw only prepares the paint data and invalidates windows; the update call after it
  // leads to the paint callbacks.
  vim_markRedraw(hViewer, IDH_GetNextDataObject(&objects));
  WIM_UpdateWindows();
}

// ---------------------------------------------------------------------------
// Paint callbacks (in the update pass, "WIM_Sema" held; arg1 is hViewer)

void vim_markSetPen(std::uint8_t color, GDR_PEN_PATTERN pattern) {
  GDR_SetPenColor(color);
  GDR_SetPenThickness(1);
  GDR_SetPenPattern(pattern);
}

// Draws or erases a marker line with its level tick.
void vim_markLineGeometry(const vim_MarkLine& line, bool dashed, bool erase) {
  const std::int16_t width = WIM_GetActiveWindowWidth();
  const std::int16_t height = WIM_GetActiveWindowHeight();
  if (erase) {
    // Erasing uses a solid pen whatever pattern the line was drawn with, because a dashed one
    // could leave parts of the line standing.
    GDR_SetPenPattern(GDR_SOLID);
    GDI_EraseLine(line.position, 0, line.position, static_cast<std::int16_t>(height - 1));
  } else {
    GDR_SetPenPattern(dashed ? GDR_DASHED : GDR_SOLID);
    GDI_DrawLine(line.position, 0, line.position, static_cast<std::int16_t>(height - 1));
  }
  // A row of -1 means that there is no level to mark, so the line stays without a tick.
  if (line.row == -1) return;
  GDR_SetPenPattern(GDR_SOLID);
  // The tick reaches two columns to each side and is cut at the window edges: position 1 gives
  // columns 0 to 3, and position 300 in the 301 columns of the trace area gives 298 to 300.
  const auto x1 = static_cast<std::int16_t>(std::max(line.position - vim_kTickHalfWidth, 0));
  const auto x2 =
      static_cast<std::int16_t>(std::min(line.position + vim_kTickHalfWidth, width - 1));
  if (erase) {
    GDI_EraseLine(x1, line.row, x2, line.row);
  } else {
    GDI_DrawLine(x1, line.row, x2, line.row);
  }
}

void vim_markDrawLine(const vim_MarkLine& line, std::uint8_t color, bool dashed) {
  // The solid pattern set here is provisional: the geometry step picks dashed or solid for the
  // line and returns to solid for the tick. The dash sizes matter for marker 2 only, the one drawn
  // dashed.
  vim_markSetPen(color, GDR_SOLID);
  GDR_SetDashPattern(vim_kDashSize, vim_kDashInterval);
  vim_markLineGeometry(line, dashed, false);
}

struct vim_Cell {
  std::int16_t x1;
  std::int16_t y1;
  std::int16_t x2;
  std::int16_t y2;
};

vim_Cell vim_SymbolCell(const vim_MarkSymbol& symbol) {
  const TXT_FONT* pFont = WIM_GetActiveWindowFont();
  const auto width = static_cast<std::int16_t>(TXT_GetCharWidth(symbol.code, pFont));
  const auto height = static_cast<std::int16_t>(TXT_GetCharHeight(symbol.code, pFont));
  // Both corners belong to the cell, hence the - 1: a symbol 8 wide and 10 high at column 20
  // covers columns 20 to 27 and rows 91 to 100. Drawing and erasing share this calculation, so
  // erasing fits the drawn symbol when it is given the old code and column.
  return {symbol.column, vim_kSymbolRow, static_cast<std::int16_t>(symbol.column + width - 1),
          static_cast<std::int16_t>(vim_kSymbolRow - 1 + height)};
}

void vim_markDrawSymbol(const vim_MarkSymbol& symbol, std::uint8_t color) {
  const vim_Cell cell = vim_SymbolCell(symbol);
  GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_RIGHT);
  GDR_SetTextColor(color);
  GDR_SetBackgroundColor(color);
  vim_markSetPen(color, GDR_SOLID);
  GDR_SetGreyText(0);
  GDR_SetAreaClear(0);
  const char text[2] = {static_cast<char>(symbol.code), '\0'};
  GDI_DrawTextInArea(cell.x1, cell.y1, cell.x2, cell.y2, text);
}

void vim_markEraseSymbol(const vim_MarkSymbol& symbol) {
  const vim_Cell cell = vim_SymbolCell(symbol);
  GDI_EraseRectangle(cell.x1, cell.y1, cell.x2, cell.y2);
}

void vim_markCleanMain(std::uint16_t hViewer, std::uint16_t) {
  vim_MarkViewer& viewer = sViewer[hViewer];
  const vim_MarkPaint& old = viewer.oldPaint;
  auto& changed = viewer.changed;
  // Only what was shown and has changed is erased, from the old data. Erasing one line may cut
  // into the other line or a symbol; the paint callback mends that by drawing everything shown
  // again, without looking at the flags cleared here.
  if (changed[kLine2] && old.line2.shown) vim_markLineGeometry(old.line2, true, true);
  if (changed[kLine1] && old.line1.shown) vim_markLineGeometry(old.line1, false, true);
  // A symbol that was not shown left nothing to erase.
  if (changed[kDeltaSymbol] && old.deltaSymbol.shown) vim_markEraseSymbol(old.deltaSymbol);
  if (changed[kMarkerSymbol] && old.markerSymbol.shown) vim_markEraseSymbol(old.markerSymbol);
  changed[kLine1] = 0;
  changed[kLine2] = 0;
  changed[kMarkerSymbol] = 0;
  changed[kDeltaSymbol] = 0;
}

void vim_markPaintMain(std::uint16_t hViewer, std::uint16_t) {
  const vim_MarkViewer& viewer = sViewer[hViewer];
  const vim_MarkPaint& paint = viewer.newPaint;
  // Marker 2 is drawn first and marker 1 after it, so marker 1 ends up on top where lines or
  // symbols overlap.
  if (paint.line2.shown) vim_markDrawLine(paint.line2, viewer.marker2Color, true);
  if (paint.deltaSymbol.shown) vim_markDrawSymbol(paint.deltaSymbol, viewer.marker2Color);
  if (paint.line1.shown) vim_markDrawLine(paint.line1, viewer.marker1Color, false);
  if (paint.markerSymbol.shown) vim_markDrawSymbol(paint.markerSymbol, viewer.marker1Color);
}

void vim_markPaintCounter(std::uint16_t hViewer, std::uint16_t) {
  vim_MarkViewer& viewer = sViewer[hViewer];
  const std::int16_t x2 = static_cast<std::int16_t>(WIM_GetActiveWindowWidth() - 1);
  const std::int16_t y2 = static_cast<std::int16_t>(WIM_GetActiveWindowHeight() - 1);
  // This window has no clean callback, so the old text has to be erased here before the new one is
  // drawn.
  if (viewer.changed[kCounterText] && viewer.oldPaint.counter.valid) {
    GDI_EraseRectangle(0, 0, x2, y2);
    viewer.changed[kCounterText] = 0;
  }
  if (viewer.newPaint.counter.text[0] == '\0') return;
  GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, GDR_HJUSTIFICATION_RIGHT);
  GDR_SetTextColor(viewer.counterWindow.textColor);
  GDR_SetGreyText(0);
  GDR_SetAreaClear(0);
  GDI_DrawTextInArea(0, 0, x2, y2, viewer.newPaint.counter.text);
}

void vim_markPaintMarker1(std::uint16_t hViewer, std::uint16_t) {
  vim_MarkViewer& viewer = sViewer[hViewer];
  VIM_DrawLevelText(&viewer.newPaint.marker1Text, &viewer.oldPaint.marker1Text,
                    &viewer.changed[kMarker1Text], &viewer.changed[kMarker1Unit],
                    viewer.marker1Window.textColor, 0);
}

void vim_markPaintMarker2(std::uint16_t hViewer, std::uint16_t) {
  vim_MarkViewer& viewer = sViewer[hViewer];
  VIM_DrawLevelText(&viewer.newPaint.marker2Text, &viewer.oldPaint.marker2Text,
                    &viewer.changed[kMarker2Text], &viewer.changed[kMarker2Unit],
                    viewer.marker2Window.textColor, 0);
}

vim_TextWindow vim_markCreateTextWindow(const VIM_MARK_TEXT_WINDOW* pSettings, WIM_WINDOW_FN pPaint,
                                        std::uint16_t hViewer) {
  IDB_ASSERT(pSettings != NULL);
  // No clean callback is passed, which leaves the removal of old text to the paint callbacks of
  // the readouts. The viewer index goes along as arg1, and the callback finds its record with it.
  const std::uint16_t hWindow = WIM_CreateWindow(
      pSettings->x, pSettings->y, pSettings->width, pSettings->height, pSettings->layer,
      pSettings->priority, pSettings->overlap, nullptr, pPaint, hViewer, 0);
  return {hWindow, pSettings->textColor};
}

}  // namespace

void VIM_markInit() {
  // Gives every slot vim_kNoWindow as its window handles, where plain zero filling would leave
  // handle 0. Records are overwritten without destroying their task or windows, so viewers in use
  // have to be destroyed first.
  sViewer.fill(vim_kInitialViewer);
  sRememberedSide = MARK_POS_LEFT;
}

void VIM_markStartup() {}

std::uint16_t VIM_markCreate(const VIM_MARK_SETTINGS* pSettings) {
  IDB_ASSERT(pSettings != NULL);
  std::uint16_t hViewer = 0;
  while (hViewer < VIM_MARK_MAX_NR_VIEWERS && sViewer[hViewer].used) ++hViewer;
  // The index of the first free slot becomes the handle. With all slots in use the search ends at
  // VIM_MARK_MAX_NR_VIEWERS and the assertion fails.
  IDB_ASSERT(hViewer < VIM_MARK_MAX_NR_VIEWERS);
  vim_MarkViewer& viewer = sViewer[hViewer];
  viewer = vim_kInitialViewer;
  viewer.used = 1;
  viewer.consumerTask = vim_CreateConsumerTask(vim_markConsume, hViewer);
  viewer.marker1Color = pSettings->marker1Color;
  viewer.marker2Color = pSettings->marker2Color;
  viewer.hMainWindow = WIM_CreateWindow(
      vim_kTraceAreaX, vim_kTraceAreaY, vim_kTraceAreaWidth, vim_kTraceAreaHeight, pSettings->layer,
      pSettings->priority, pSettings->overlap, vim_markCleanMain, vim_markPaintMain, hViewer, 0);
  viewer.counterWindow =
      vim_markCreateTextWindow(&pSettings->counterWindow, vim_markPaintCounter, hViewer);
  viewer.marker1Window =
      vim_markCreateTextWindow(&pSettings->marker1Window, vim_markPaintMarker1, hViewer);
  viewer.marker2Window =
      vim_markCreateTextWindow(&pSettings->marker2Window, vim_markPaintMarker2, hViewer);
  return hViewer;
}

void VIM_markConnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_markCheckHandle(hViewer);
  vim_markCheckObject(hDob);
  // The redraw runs after the slot is taken and before the task is linked, so the first picture
  // comes from this call and not from a later notification.
  vim_ConnectObject(sViewer[hViewer], hDob, "dobIndex < VIM_MARK_MAX_CONNECTIONS",
                    [&] { vim_markRedraw(hViewer, hDob); });
}

void VIM_markDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_markCheckHandle(hViewer);
  vim_markCheckObject(hDob);
  vim_DisconnectObject(sViewer[hViewer], hDob, "dobIndex < VIM_MARK_MAX_CONNECTIONS");
}

void VIM_markDestroy(std::uint16_t hViewer) {
  // Runs before the handle check and skips a handle out of range, which the next call then
  // reports. A free slot passes here, as its object entries are null, and fails there on its used
  // flag.
  vim_CheckNoObjects(sViewer, hViewer, "sViewer[ hViewer].dobHandles[dobIndex]== NULL");
  vim_markCheckHandle(hViewer);
  vim_MarkViewer& viewer = sViewer[hViewer];
  // The task goes before the windows, because its consumer function invalidates them.
  ITM_DestroyTask(viewer.consumerTask);
  for (std::uint16_t* pWindow : {&viewer.hMainWindow, &viewer.counterWindow.hWindow,
                                 &viewer.marker1Window.hWindow, &viewer.marker2Window.hWindow}) {
    WIM_DestroyWindow(*pWindow);
    *pWindow = vim_kNoWindow;
  }
  viewer = vim_kInitialViewer;
}

const vim_MarkPaint* vim_markQueryPaint(std::uint16_t hViewer) {
  vim_markCheckHandle(hViewer);
  // Points into the viewer's own record and is not a copy, so the content changes with the next
  // redraw and falls back to the initial values on destroy.
  return &sViewer[hViewer].newPaint;
}

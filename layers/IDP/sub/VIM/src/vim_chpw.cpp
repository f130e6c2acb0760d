// vim_chpw.cpp - the channel-power viewer: the two limit lines of the
// measured channel over the trace area and, at its bottom, "Power: " with
// the channel power and its unit, from a power object.
#include <array>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "vim.h"
#include "vim_local.h"
#include "wim.h"

namespace {

// Font name used for label, value and unit alike; the text areas below have to be large enough for
// it.
constexpr GDR_FONTNAME vim_kPowerFont = 1;
// Columns run from 0 to 300, which makes 301 in all.
constexpr std::int16_t vim_kLastColumn = 300;

// The comparison covers both fields, so a hidden line moving from -1 to 301 counts as changed
// although nothing of it is drawn.
struct vim_ChpwLine {
  std::uint8_t shown;
  std::int16_t position;  // trace-area column; -1 or 301 beyond the edges
  bool operator==(const vim_ChpwLine&) const = default;
};

// Everything the callbacks need to draw, copied out of the power object so that they never have to
// touch or lock it.
struct vim_ChpwPaint {
  VIM_NUM_TEXT powerText;
  vim_ChpwLine line1;
  vim_ChpwLine line2;
};

// Indexes for the changed array; the last entry is its size and has to stay last.
enum vim_ChpwFlag : std::size_t { kPowerText, kPowerUnit, kLine1, kLine2, kNrOfChpwFlags };

// One slot of the viewer table, whose index is the handle. The redraw fills newPaint and the
// flags, and the window callbacks read them later.
struct vim_ChpwViewer {
  std::uint8_t used;
  ITM_TASK_ID consumerTask;
  std::uint16_t hWindow;
  std::uint8_t fillColor;
  std::uint8_t lineColor;
  std::uint8_t textColor;
  std::array<DOB_HANDLE, VIM_CHPW_MAX_CONNECTIONS> dobHandles;
  // Starts at 0, so a new viewer shows only the limit lines until VIM_chpwSetPowerDisplay is
  // called.
  std::uint8_t powerDisplay;
  vim_ChpwPaint oldPaint;
  vim_ChpwPaint newPaint;
  // Redraws only add to these flags, so a change stays pending until vim_chpwPaint clears it.
  std::array<std::uint8_t, kNrOfChpwFlags> changed;
};

// No formatting produces the placeholder, so the first real text differs.
constexpr vim_ChpwPaint vim_kInitialPaint{{0, "\n3456789", "\n3456789"}, {0, 0}, {0, 0}};

// State of a free slot, shared by VIM_chpwInit, VIM_chpwCreate and VIM_chpwDestroy. A new field
// needs its value here, in declaration order.
constexpr vim_ChpwViewer vim_kInitialViewer{0,
                                            vim_kNoTask,
                                            vim_kNoWindow,
                                            vim_kNoColor,
                                            vim_kNoColor,
                                            vim_kNoColor,
                                            {nullptr},
                                            0,
                                            vim_kInitialPaint,
                                            vim_kInitialPaint,
                                            {}};

std::array<vim_ChpwViewer, VIM_CHPW_MAX_NR_VIEWERS> sViewer{};

// Text areas of the window: label, value, unit.
struct vim_Area {
  std::int16_t x1;
  std::int16_t y1;
  std::int16_t x2;
  std::int16_t y2;
};
// The three areas adjoin without overlap (61 to 120, 121 to 190, 191 to 239), so one can be erased
// or filled without harming its neighbour.
constexpr vim_Area vim_kLabelArea{61, 1, 120, 17};
constexpr vim_Area vim_kValueArea{121, 1, 190, 17};
constexpr vim_Area vim_kUnitArea{191, 1, 239, 17};

// The range test comes first and guards the table access in the second half.
void vim_chpwCheckHandle(std::uint16_t hViewer) {
  IDB_ASSERT_MSG((hViewer < VIM_CHPW_MAX_NR_VIEWERS) && (sViewer[hViewer].used),
                 "(hViewer < VIM_CHPW_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)");
}

// The DOB_Pwr queries are meant for power objects, so any other type stops here first.
void vim_chpwCheckObject(DOB_HANDLE hDob) {
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hDob) == DOB_POWER,
                 "DOB_QueryDataObjectType( hDob) == DOB_POWER");
}

bool vim_chpwAnyChange(const vim_ChpwViewer& viewer) {
  for (std::uint8_t flag : viewer.changed) {
    if (flag) return true;
  }
  return false;
}

// Position 150 gives {1, 150}. 65535 becomes -1 in the signed column and gives {0, -1}, and 301
// gives {0, 301}. An inactive measurement gives {0, -1} whatever the position.
vim_ChpwLine vim_chpwLine(std::uint8_t active, std::uint16_t position) {
  if (!active) return {0, -1};
  const auto column = static_cast<std::int16_t>(position);
  // Only a column of the area is drawn: -1 and 301 stand for the edges, and
  // nothing else may draw outside the window.
  return {static_cast<std::uint8_t>(column >= 0 && column <= vim_kLastColumn ? 1 : 0), column};
}

// Computes the new picture from the object and compares it with the previous one. It draws nothing
// itself: it sets flags and invalidates the window, and the update pass then calls vim_chpwClean
// and vim_chpwPaint.
void vim_chpwRedraw(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_chpwCheckHandle(hViewer);
  vim_chpwCheckObject(hDob);
  vim_ChpwViewer& viewer = sViewer[hViewer];
  // Has to come before newPaint is overwritten, since vim_chpwClean erases lines at the positions
  // kept in oldPaint.
  viewer.oldPaint = viewer.newPaint;
  vim_ChpwPaint& paint = viewer.newPaint;
  const vim_ChpwPaint& old = viewer.oldPaint;
  // All queries lie between lock and unlock, so both lines and the level come from the same state
  // of the object.
  IDH_ConsumerLockDataObject(hDob);
  const std::uint8_t active = DOB_PwrQueryActive(hDob);
  paint.line1 = vim_chpwLine(active, DOB_PwrQueryLine1Position(hDob));
  paint.line2 = vim_chpwLine(active, DOB_PwrQueryLine2Position(hDob));
  // ORed with the old flag, so that an equal result does not drop a change still waiting to be
  // painted.
  viewer.changed[kLine1] =
      static_cast<std::uint8_t>(viewer.changed[kLine1] | !(paint.line1 == old.line1));
  viewer.changed[kLine2] =
      static_cast<std::uint8_t>(viewer.changed[kLine2] | !(paint.line2 == old.line2));
  // The text is valid only while the measurement is active and the display is switched on;
  // otherwise both texts become empty and vim_chpwClean removes them.
  VIM_FormatLevelText(static_cast<std::uint8_t>(active && viewer.powerDisplay),
                      DOB_PwrQueryLevel(hDob), static_cast<LIB_LEVEL_UNIT>(DOB_PwrQueryUnit(hDob)),
                      DOB_PwrQueryUnitOffset(hDob), 0, &old.powerText, &paint.powerText,
                      &viewer.changed[kPowerText], &viewer.changed[kPowerUnit]);
  IDH_ConsumerUnlockDataObject(hDob);
  if (vim_chpwAnyChange(viewer)) WIM_InvalidateWindow(viewer.hWindow);
}

// userData is the viewer handle given to vim_CreateConsumerTask. Taking one object from the mask
// is enough, because a viewer has a single connection.
void vim_chpwConsume(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                     std::uint32_t userData) {
  const auto hViewer = static_cast<std::uint16_t>(userData);
  vim_chpwCheckHandle(hViewer);
  IDB_ASSERT(notification == IDH_CONSUME);
  vim_chpwRedraw(hViewer, IDH_GetNextDataObject(&objects));
  // The redraw has only invalidated the window; this runs the update pass.
  WIM_PaintWindows();
}

// After the last disconnect: everything drawn goes.
void vim_chpwClear(vim_ChpwViewer& viewer) {
  // The last picture moves to oldPaint so that the callbacks know what to erase. The empty picture
  // in newPaint then draws nothing.
  viewer.oldPaint = viewer.newPaint;
  viewer.newPaint = vim_kInitialPaint;
  // vim_chpwClean erases only flagged items, so all flags are set without comparing.
  viewer.changed.fill(1);
  WIM_InvalidateWindow(viewer.hWindow);
}

// ---------------------------------------------------------------------------
// Callbacks (in the update pass, "WIM_Sema" held; arg1 is hViewer)

void vim_chpwLineGeometry(const vim_ChpwViewer& viewer, const vim_ChpwLine& line, bool erase) {
  // Erasing and drawing share these pen settings, so an erased line covers the same pixels as the
  // drawn one.
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenThickness(1);
  GDR_SetPenColor(viewer.lineColor);
  const auto y2 = static_cast<std::int16_t>(WIM_GetActiveWindowHeight() - 1);
  if (erase) {
    GDI_EraseLine(line.position, 0, line.position, y2);
  } else {
    GDI_DrawLine(line.position, 0, line.position, y2);
  }
}

void vim_chpwEraseArea(const vim_Area& area) {
  GDI_EraseRectangle(area.x1, area.y1, area.x2, area.y2);
}

void vim_chpwDrawText(const vim_ChpwViewer& viewer, const vim_Area& area,
                      GDR_HJUSTIFICATION horizontal, const char* pText) {
  GDR_SetPenPattern(GDR_SOLID);
  GDR_SetPenColor(viewer.fillColor);
  // Filling the area first removes the previous text and any limit line crossing it.
  GDI_DrawFilledRectangle(area.x1, area.y1, area.x2, area.y2);
  const TXT_FONT* pPreviousFont = GDR_SelectFontByName(vim_kPowerFont);
  GDR_SetJustification(GDR_VJUSTIFICATION_BOTTOM, horizontal);
  GDR_SetTextColor(viewer.textColor);
  GDR_SetBackgroundColor(viewer.textColor);
  GDR_SetGreyText(0);
  GDR_SetAreaClear(0);
  GDI_DrawTextInArea(area.x1, area.y1, area.x2, area.y2, pText);
  // The previous font is null when the window had none; the power font then stays selected.
  if (pPreviousFont != nullptr) GDR_RestoreFont(pPreviousFont);
}

// Erases from oldPaint what has changed, and has to run before vim_chpwPaint, which clears the
// flags.
void vim_chpwClean(std::uint16_t hViewer, std::uint16_t) {
  const vim_ChpwViewer& viewer = sViewer[hViewer];
  const vim_ChpwPaint& old = viewer.oldPaint;
  if (viewer.changed[kLine1] && old.line1.shown) vim_chpwLineGeometry(viewer, old.line1, true);
  if (viewer.changed[kLine2] && old.line2.shown) vim_chpwLineGeometry(viewer, old.line2, true);
  const bool textChanged = viewer.changed[kPowerText] || viewer.changed[kPowerUnit];
  if (textChanged && old.powerText.valid) {
    // The label text never changes, so it is erased only when the power display disappears. Value
    // and unit go together even if only one of them changed.
    if (!viewer.newPaint.powerText.valid) vim_chpwEraseArea(vim_kLabelArea);
    vim_chpwEraseArea(vim_kValueArea);
    vim_chpwEraseArea(vim_kUnitArea);
  }
}

// Draws every visible item whatever its flag, because erasing one can damage another: a line at
// column 150 runs through the value area. Texts come after the lines and so lie on top of them.
void vim_chpwPaint(std::uint16_t hViewer, std::uint16_t) {
  vim_ChpwViewer& viewer = sViewer[hViewer];
  const vim_ChpwPaint& paint = viewer.newPaint;
  if (paint.line1.shown) vim_chpwLineGeometry(viewer, paint.line1, false);
  if (paint.line2.shown) vim_chpwLineGeometry(viewer, paint.line2, false);
  if (paint.powerText.valid) {
    vim_chpwDrawText(viewer, vim_kLabelArea, GDR_HJUSTIFICATION_RIGHT, "Power: ");
    vim_chpwDrawText(viewer, vim_kValueArea, GDR_HJUSTIFICATION_RIGHT, paint.powerText.valueText);
    vim_chpwDrawText(viewer, vim_kUnitArea, GDR_HJUSTIFICATION_LEFT, paint.powerText.unitText);
  }
  viewer.changed.fill(0);
}

}  // namespace

// Only resets the table; it destroys no task or window, so it belongs before the first create.
void VIM_chpwInit() { sViewer.fill(vim_kInitialViewer); }

// Nothing to do here, as tasks and windows are made for each viewer in VIM_chpwCreate.
void VIM_chpwStartup() {}

// Takes the first free slot and stops when all are in use. The settings are copied or passed on,
// so the viewer keeps no pointer to them.
std::uint16_t VIM_chpwCreate(const VIM_CHPW_SETTINGS* pSettings) {
  IDB_ASSERT(pSettings != NULL);
  std::uint16_t hViewer = 0;
  while (hViewer < VIM_CHPW_MAX_NR_VIEWERS && sViewer[hViewer].used) ++hViewer;
  IDB_ASSERT(hViewer < VIM_CHPW_MAX_NR_VIEWERS);
  vim_ChpwViewer& viewer = sViewer[hViewer];
  viewer = vim_kInitialViewer;
  // Set before the task is created, because vim_chpwConsume refuses a handle whose slot is not in
  // use.
  viewer.used = 1;
  viewer.consumerTask = vim_CreateConsumerTask(vim_chpwConsume, hViewer);
  viewer.fillColor = pSettings->fillColor;
  viewer.lineColor = pSettings->lineColor;
  viewer.textColor = pSettings->textColor;
  IDB_ASSERT(pSettings != NULL);
  // hViewer is passed as the first callback argument, by which clean and paint find their slot.
  viewer.hWindow = WIM_CreateWindow(vim_kTraceAreaX, vim_kTraceAreaY, vim_kTraceAreaWidth,
                                    vim_kTraceAreaHeight, pSettings->layer, pSettings->priority,
                                    pSettings->overlap, vim_chpwClean, vim_chpwPaint, hViewer, 0);
  return hViewer;
}

void VIM_chpwConnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_chpwCheckHandle(hViewer);
  vim_chpwCheckObject(hDob);
  vim_ConnectObject(sViewer[hViewer], hDob, "dobIndex < VIM_CHPW_MAX_CONNECTIONS",
                    [&] { vim_chpwRedraw(hViewer, hDob); });
}

void VIM_chpwDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_chpwCheckHandle(hViewer);
  vim_chpwCheckObject(hDob);
  vim_ChpwViewer& viewer = sViewer[hViewer];
  // The picture is cleared only when no object is left.
  const bool stillConnected =
      vim_DisconnectObject(viewer, hDob, "dobIndex < VIM_CHPW_MAX_CONNECTIONS");
  if (!stillConnected) vim_chpwClear(viewer);
}

void VIM_chpwDestroy(std::uint16_t hViewer) {
  vim_CheckNoObjects(sViewer, hViewer, "sViewer[ hViewer].dobHandles[dobIndex]== NULL");
  vim_chpwCheckHandle(hViewer);
  vim_ChpwViewer& viewer = sViewer[hViewer];
  // The task goes before the window, so no consumer call can invalidate a window that no longer
  // exists.
  ITM_DestroyTask(viewer.consumerTask);
  WIM_DestroyWindow(viewer.hWindow);
  // Frees the slot. The old handle is refused from now on, until a later create hands out the same
  // number again.
  viewer = vim_kInitialViewer;
}

void VIM_chpwSetPowerDisplay(std::uint16_t hViewer, std::uint8_t flag) {
  vim_chpwCheckHandle(hViewer);
  vim_ChpwViewer& viewer = sViewer[hViewer];
  // Kept even without a connected object; the next redraw then applies it.
  viewer.powerDisplay = flag;
  if (viewer.dobHandles[0] != nullptr) vim_chpwRedraw(hViewer, viewer.dobHandles[0]);
}

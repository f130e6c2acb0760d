// wim_windows.cpp - the window table and the z-order lists: creating,
// destroying, invalidating, moving and resizing windows.
//
// These operations only set flags and mark the window's layer dirty; the
// update pass (wim_update.cpp) does the drawing.
#include <cstddef>
#include <cstdint>

#include "dis.h"
#include "gdr.h"
#include "idb.h"
#include "wim_local.h"

// Keeps the window slots, the layers and one node array that carries every layer's priority list.
// Creating a window takes a free slot, fills it and links it between its layer's sentinels;
// destroying, invalidating, moving and resizing change only that slot's fields and flags and mark
// its layer dirty. These operations hold the WIM semaphore while they touch the tables, whereas
// the helpers take no semaphore themselves. wim_ResetWindowTables builds the empty lists, and a
// layer must be assigned before a window can be linked into it.
std::array<WIM_WINDOW, WIM_NR_OF_WINDOWS> wim_WindowTable{};
std::array<wim_Layer, WIM_NR_OF_LAYERS> wim_LayerTable{};
// A window's node has the same index as its handle, so the window table and this array are read in
// step; the sentinels of the layers use the indexes from WIM_NR_OF_WINDOWS upwards.
std::array<wim_ListNode, WIM_NR_OF_LIST_NODES> wim_ListNodes{};

namespace {

// Where the cyclic free-slot search looks next.
std::uint16_t sNextFree = 0;

// Colours of a new window.
constexpr std::uint8_t kDefaultTextColor = 0;
constexpr std::uint8_t kDefaultBackgroundColor = 3;
constexpr std::uint8_t kDefaultPenColor = 0;

// Up to 200 tries, each at the next-free position, which advances
// cyclically: slots are handed out round the table, not lowest first.
std::uint16_t wim_FindFreeSlot() {
  for (std::uint16_t tries = 0; tries < WIM_NR_OF_WINDOWS; ++tries) {
    const std::uint16_t hWindow = sNextFree;
    // Advances past taken slots too, so the next search starts just behind the slot handed out. A
    // search that finds nothing has gone the whole way round and leaves the position as it was.
    sNextFree = static_cast<std::uint16_t>((sNextFree + 1) % WIM_NR_OF_WINDOWS);
    // A destroyed window still counts as in use here until an update pass has removed it.
    if (!wim_WindowTable[hWindow].InUse) return hWindow;
  }
  IDB_FATAL("No free window found");
}

// Inserts the window before the first window of its layer with a greater
// priority, or before the tail.
void wim_Link(std::uint16_t hWindow) {
  const WIM_WINDOW& window = wim_WindowTable[hWindow];
  const wim_Layer& layer = wim_LayerTable[window.LayerNr];
  std::uint16_t hNext = wim_ListNodes[layer.Head].next;
  // Equal priorities are stepped over, so a new window goes behind older ones of its priority: a
  // new 3 in the list 1, 3, 5 lands just before the 5. The index test must come before the
  // priority test, because a sentinel has no entry in the window table.
  while (hNext != layer.Tail && hNext < WIM_NR_OF_WINDOWS &&
         wim_WindowTable[hNext].Priority <= window.Priority) {
    hNext = wim_ListNodes[hNext].next;
  }
  // Stops on WIM_NO_NODE from a broken chain before it is used as an index.
  IDB_ASSERT(hNext < (WIM_NR_OF_WINDOWS + (2 * WIM_NR_OF_LAYERS)));
  // In an empty list the neighbours are the two sentinels, so no special case is needed.
  const std::uint16_t hPrev = wim_ListNodes[hNext].prev;
  wim_ListNodes[hWindow] = {hPrev, hNext};
  wim_ListNodes[hPrev].next = hWindow;
  wim_ListNodes[hNext].prev = hWindow;
}

void wim_MarkDirty(const WIM_WINDOW& window) { wim_LayerTable[window.LayerNr].Dirty = 1; }

// The window of a handle that must be in use.
WIM_WINDOW& wim_UsedWindow(std::uint16_t hWindow) {
  // The range has to be checked first, since the next assertion indexes the table with the handle.
  IDB_ASSERT(hWindow < WIM_NR_OF_WINDOWS);
  IDB_ASSERT(wim_WindowTable[hWindow].InUse);
  return wim_WindowTable[hWindow];
}

// Only the top left corner has to be on the screen: x 310 passes even for a window 20 wide, which
// then ends at column 329.
void wim_CheckPosition(std::int16_t x, std::int16_t y) {
  IDB_ASSERT((x >= 0) && (x < DIS_DISPLAY_X_SIZE));
  IDB_ASSERT((y >= 0) && (y < DIS_DISPLAY_Y_SIZE));
}

void wim_CheckSize(std::int16_t width, std::int16_t height) {
  IDB_ASSERT((width > 0) && (width <= DIS_DISPLAY_X_SIZE));
  IDB_ASSERT((height > 0) && (height <= DIS_DISPLAY_Y_SIZE));
}

// Erase the old area, commit the new one and paint it in the next pass.
void wim_MarkMoved(WIM_WINDOW& window) {
  // Rect already holds the new area at this point, while PrevRect still holds the last drawn one,
  // which is the area to erase. It must therefore stay untouched until the pass.
  window.EraseNeeded = 1;
  window.Moved = 1;
  window.PaintNeeded = 1;
  wim_MarkDirty(window);
}

}  // namespace

void wim_ResetWindowTables() {
  // Layers lose their sentinel indexes here, although the sentinel nodes themselves are linked
  // below; a layer without them cannot take windows.
  for (wim_Layer& layer : wim_LayerTable) layer = {0, WIM_NO_NODE, WIM_NO_NODE, 0, 0};
  for (WIM_WINDOW& window : wim_WindowTable) window.InUse = 0;
  sNextFree = 0;
  for (std::uint8_t i = 0; i < WIM_NR_OF_LAYERS; ++i) {
    // Head and tail pointing at each other form the empty list.
    wim_ListNodes[wim_HeadNode(i)] = {WIM_NO_NODE, wim_TailNode(i)};
    wim_ListNodes[wim_TailNode(i)] = {wim_HeadNode(i), WIM_NO_NODE};
  }
}

// The window must be linked. Its neighbours always exist, if only as sentinels, so first and last
// windows need no extra handling. Its own node keeps its old links, and InUse is not changed.
void wim_Unlink(std::uint16_t hWindow) {
  IDB_ASSERT(hWindow < WIM_NR_OF_WINDOWS);
  const wim_ListNode node = wim_ListNodes[hWindow];
  wim_ListNodes[node.prev].next = node.next;
  wim_ListNodes[node.next].prev = node.prev;
}

std::uint16_t WIM_CreateWindow(std::int16_t x, std::int16_t y, std::int16_t width,
                               std::int16_t height, std::uint8_t LayerNr, std::uint8_t priority,
                               std::uint8_t overlap, WIM_WINDOW_FN pWpfCleanWindow,
                               WIM_WINDOW_FN pWpfPaintWindow, std::uint16_t arg1,
                               std::uint16_t arg2) {
  WIM_ObtainSemaphore();
  wim_CheckPosition(x, y);
  wim_CheckSize(width, height);
  IDB_ASSERT(LayerNr < WIM_NR_OF_LAYERS);
  IDB_ASSERT(priority < UINT8_MAX);
  // An unassigned layer has no sentinels to link the window between.
  IDB_ASSERT(wim_LayerTable[LayerNr].Assigned);

  const std::uint16_t hWindow = wim_FindFreeSlot();
  WIM_WINDOW& window = wim_WindowTable[hWindow];
  // The corners are inclusive, hence the minus one: x 3 with width 20 gives x2 = 22.
  const WIM_RECT rect{x, static_cast<std::int16_t>(x + width - 1), y,
                      static_cast<std::int16_t>(y + height - 1)};
  // Wipes the flags and attributes left by the slot's former window.
  window = WIM_WINDOW{};
  window.InUse = 1;
  window.PaintNeeded = 1;
  window.Overlap = overlap;
  window.LayerNr = LayerNr;
  window.Priority = priority;
  // With both rectangles equal, WIM_GetWindowOrigin gives the right position even before the first
  // pass.
  window.PrevRect = rect;
  window.Rect = rect;
  window.pWpfCleanWindow = pWpfCleanWindow;
  window.pWpfPaintWindow = pWpfPaintWindow;
  window.Arg1 = arg1;
  window.Arg2 = arg2;
  window.pFont = gdr_DefaultFont();
  window.TextColor = kDefaultTextColor;
  window.BackgroundColor = kDefaultBackgroundColor;
  window.PenColor = kDefaultPenColor;
  // Has to follow the assignments above, as linking reads LayerNr and Priority from the slot.
  wim_Link(hWindow);
  wim_MarkDirty(window);
  WIM_ReleaseSemaphore();
  return hWindow;
}

void WIM_DestroyWindow(std::uint16_t hWindow) {
  WIM_ObtainSemaphore();
  WIM_WINDOW& window = wim_UsedWindow(hWindow);
  // Pending callbacks are dropped, but the window stays linked and in use, because the pass still
  // needs its last drawn area.
  window.PaintNeeded = 0;
  window.CleanNeeded = 0;
  window.RemoveNeeded = 1;
  window.EraseNeeded = 1;
  wim_MarkDirty(window);
  WIM_ReleaseSemaphore();
}

void WIM_InvalidateWindow(std::uint16_t hWindow) {
  WIM_ObtainSemaphore();
  WIM_WINDOW& window = wim_UsedWindow(hWindow);
  // A missing callback leaves its flag as it was, so no call is requested that could not be made.
  if (window.pWpfPaintWindow != nullptr) window.PaintNeeded = 1;
  if (window.pWpfCleanWindow != nullptr) window.CleanNeeded = 1;
  wim_MarkDirty(window);
  WIM_ReleaseSemaphore();
}

void WIM_MoveWindow(std::uint16_t hWindow, std::int16_t x, std::int16_t y) {
  WIM_ObtainSemaphore();
  wim_CheckPosition(x, y);
  WIM_WINDOW& window = wim_UsedWindow(hWindow);
  WIM_RECT& rect = window.Rect;
  // The far corner is computed first, while x1 and y1 still hold the old origin; a window at 0 to
  // 9 moved to 50 ends at 50 + 9 = 59.
  rect.x2 = static_cast<std::int16_t>(x + (rect.x2 - rect.x1));
  rect.y2 = static_cast<std::int16_t>(y + (rect.y2 - rect.y1));
  rect.x1 = x;
  rect.y1 = y;
  wim_MarkMoved(window);
  WIM_ReleaseSemaphore();
}

void WIM_ResizeWindow(std::uint16_t hWindow, std::int16_t width, std::int16_t height) {
  WIM_ObtainSemaphore();
  wim_CheckSize(width, height);
  WIM_WINDOW& window = wim_UsedWindow(hWindow);
  WIM_RECT& rect = window.Rect;
  rect.x2 = static_cast<std::int16_t>(rect.x1 + width - 1);
  rect.y2 = static_cast<std::int16_t>(rect.y1 + height - 1);
  wim_MarkMoved(window);
  WIM_ReleaseSemaphore();
}

// Gives the origin as last drawn, so after WIM_MoveWindow it stays at the old place until the next
// pass. WIM_GetWindowRect gives the new one at once.
void WIM_GetWindowOrigin(std::uint16_t hWindow, std::int16_t* pX, std::int16_t* pY) {
  IDB_ASSERT((pX != NULL) && (pY != NULL));
  WIM_ObtainSemaphore();
  IDB_ASSERT(hWindow < WIM_NR_OF_WINDOWS);
  *pX = wim_WindowTable[hWindow].PrevRect.x1;
  *pY = wim_WindowTable[hWindow].PrevRect.y1;
  WIM_ReleaseSemaphore();
}

void WIM_GetWindowRect(std::uint16_t hWindow, std::int16_t* pX1, std::int16_t* pY1,
                       std::int16_t* pX2, std::int16_t* pY2) {
  IDB_ASSERT((pX1 != NULL) && (pY1 != NULL) && (pX2 != NULL) && (pY2 != NULL));
  IDB_ASSERT(hWindow < WIM_NR_OF_WINDOWS);
  const WIM_RECT& rect = wim_WindowTable[hWindow].Rect;
  *pX1 = rect.x1;
  *pY1 = rect.y1;
  *pX2 = rect.x2;
  *pY2 = rect.y2;
}

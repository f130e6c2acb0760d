// wim_update.cpp - the update pass, redraw-all, the update switch and the
// layer operations.
//
// The layer pass walks a layer's list from its first window to the tail
// seven times; each walk reads the flags as the walks before it left them:
//   1, 2  windows to erase or clean mark the overlapped windows below, then
//         above them, for painting (using the rectangles as last drawn);
//   3     erase the last-drawn rectangle, then run the clean callback;
//   4     unlink and free removed windows (with updates disabled, walks
//         1, 2 and 4 still run: the slots come back, the drawing waits);
//   5     commit moved rectangles;
//   6     windows to paint mark the overlapped windows above them; the walk
//         goes upwards, so a window marked here marks its own neighbours when
//         the walk reaches it, and repaints spread through chains of
//         overlapping windows;
//   7     run the paint callbacks, bottom to top.
#include <cstddef>

#include "dis.h"
#include "idb.h"
#include "krn.h"
#include "sim_lcd.h"
#include "wim_local.h"

std::uint8_t wim_UpdateEnabled = 1;

namespace {

// The rectangles as last drawn intersect, edges included.
bool wim_Overlaps(const WIM_WINDOW& a, const WIM_WINDOW& b) {
  return b.PrevRect.x1 <= a.PrevRect.x2 && b.PrevRect.x2 >= a.PrevRect.x1 &&
         b.PrevRect.y1 <= a.PrevRect.y2 && b.PrevRect.y2 >= a.PrevRect.y1;
}

std::uint16_t wim_First(const wim_Layer& layer) { return wim_ListNodes[layer.Head].next; }
std::uint16_t wim_Next(std::uint16_t hWindow) { return wim_ListNodes[hWindow].next; }

// Marks the windows from `hFrom` up to, not including, `hTo` that overlap w
// and are not yet to be painted.
void wim_MarkOverlapped(std::uint16_t hFrom, std::uint16_t hTo, const WIM_WINDOW& w) {
  for (std::uint16_t h = hFrom; h != hTo; h = wim_Next(h)) {
    WIM_WINDOW& other = wim_WindowTable[h];
    if (!other.PaintNeeded && wim_Overlaps(other, w)) other.PaintNeeded = 1;
  }
}

void wim_MarkBelow(const wim_Layer& layer, std::uint16_t hWindow) {
  const WIM_WINDOW& window = wim_WindowTable[hWindow];
  if (window.Overlap) wim_MarkOverlapped(wim_First(layer), hWindow, window);
}

void wim_MarkAbove(const wim_Layer& layer, std::uint16_t hWindow) {
  const WIM_WINDOW& window = wim_WindowTable[hWindow];
  if (window.Overlap) wim_MarkOverlapped(wim_Next(hWindow), layer.Tail, window);
}

void wim_EraseAndClean(std::uint16_t hWindow) {
  WIM_WINDOW& window = wim_WindowTable[hWindow];
  if (window.EraseNeeded) {
    DIS_SetColorMask(DIS_SELECT_ALL_PLANES_MASK);
    DIS_DrawFilledRect(window.PrevRect.x1, window.PrevRect.y1, window.PrevRect.x2,
                       window.PrevRect.y2, DIS_MODE_CLEAR);
    window.EraseNeeded = 0;
  }
  if (window.CleanNeeded) {
    wim_ActivateForDrawing(hWindow);
    IDB_ASSERT(wim_WindowTable[hWindow].pWpfCleanWindow != NULL);
    window.pWpfCleanWindow(window.Arg1, window.Arg2);
    window.CleanNeeded = 0;
  }
}

void wim_Paint(std::uint16_t hWindow) {
  WIM_WINDOW& window = wim_WindowTable[hWindow];
  wim_ActivateForDrawing(hWindow);
  IDB_ASSERT(wim_WindowTable[hWindow].pWpfPaintWindow != NULL);
  if (const WIM_DRAW_OBSERVER* pObserver = WIM_GetDrawObserver()) {
    if (pObserver->pfWindowPainting) pObserver->pfWindowPainting(hWindow, window.LayerNr, window.Rect);
  }
  window.pWpfPaintWindow(window.Arg1, window.Arg2);
  window.PaintNeeded = 0;
}

// Walks 1 and 2.
void wim_MarkAroundErased(const wim_Layer& layer) {
  const std::uint16_t tail = layer.Tail;
  for (std::uint16_t h = wim_First(layer); h != tail; h = wim_Next(h)) {
    const WIM_WINDOW& w = wim_WindowTable[h];
    if (w.EraseNeeded || w.CleanNeeded) wim_MarkBelow(layer, h);
  }
  for (std::uint16_t h = wim_First(layer); h != tail; h = wim_Next(h)) {
    const WIM_WINDOW& w = wim_WindowTable[h];
    if (w.EraseNeeded || w.CleanNeeded) wim_MarkAbove(layer, h);
  }
}

// Walk 4.
void wim_FreeRemoved(const wim_Layer& layer) {
  const std::uint16_t tail = layer.Tail;
  for (std::uint16_t h = wim_First(layer); h != tail;) {
    const std::uint16_t hNext = wim_Next(h);  // read before the node is unlinked
    WIM_WINDOW& w = wim_WindowTable[h];
    if (w.RemoveNeeded) {
      wim_Unlink(h);
      w.InUse = 0;
      w.RemoveNeeded = 0;
      if (const WIM_DRAW_OBSERVER* pObserver = WIM_GetDrawObserver()) {
        if (pObserver->pfWindowRemoved) pObserver->pfWindowRemoved(h);
      }
    }
    h = hNext;
  }
}

void wim_UpdateLayer(const wim_Layer& layer) {
  const std::uint16_t tail = layer.Tail;
  wim_MarkAroundErased(layer);
  for (std::uint16_t h = wim_First(layer); h != tail; h = wim_Next(h)) wim_EraseAndClean(h);
  wim_FreeRemoved(layer);
  for (std::uint16_t h = wim_First(layer); h != tail; h = wim_Next(h)) {
    WIM_WINDOW& w = wim_WindowTable[h];
    if (w.Moved) {
      w.PrevRect = w.Rect;
      w.Moved = 0;
    }
  }
  for (std::uint16_t h = wim_First(layer); h != tail; h = wim_Next(h)) {
    if (wim_WindowTable[h].PaintNeeded) wim_MarkAbove(layer, h);
  }
  for (std::uint16_t h = wim_First(layer); h != tail; h = wim_Next(h)) {
    if (wim_WindowTable[h].PaintNeeded) wim_Paint(h);
  }
}

}  // namespace

std::uint32_t WIM_PaintWindows() {
  WIM_ObtainSemaphore();
  for (wim_Layer& layer : wim_LayerTable) {
    if (!layer.Dirty) continue;
    if (wim_UpdateEnabled) {
      DIS_SetActiveLayer(layer.DisLayer);
      DIS_EnableActiveLayer(ENABLE);
      wim_UpdateLayer(layer);
      layer.Dirty = 0;
    } else {
      // Windows keep coming and going while another owner has the display
      // (a game): destroyed ones still give their slots back, and their
      // neighbours are painted once the updates come back. The owner
      // rebuilds the layers it took, so nothing is left to erase.
      wim_MarkAroundErased(layer);
      wim_FreeRemoved(layer);
    }
  }
  WIM_ReleaseSemaphore();
  // Also with updates disabled: the LCD shows what others drew meanwhile.
  const std::uint32_t frameCount = SIM_GetLcdFrameCount();
  SIM_RaiseLcdFrameRequest();
  return frameCount;
}

void WIM_WaitForFrame(std::uint32_t frameCount) {
  while (SIM_GetLcdFrameCount() == frameCount) KRN_Sleep(1);
}

void WIM_UpdateWindows() { WIM_WaitForFrame(WIM_PaintWindows()); }

void WIM_InvalidateAll() {
  WIM_ObtainSemaphore();
  for (wim_Layer& layer : wim_LayerTable) {
    if (layer.Assigned) layer.Dirty = 1;
  }
  // Free slots too: only linked windows are visited.
  for (WIM_WINDOW& window : wim_WindowTable) window.PaintNeeded = 1;
  WIM_ReleaseSemaphore();
}

void WIM_RedrawAll() {
  if (wim_UpdateEnabled) WIM_InvalidateAll();
  WIM_UpdateWindows();
}

void WIM_EnableUpdate(std::uint8_t flag) { wim_UpdateEnabled = flag != 0 ? 1 : 0; }

void WIM_AssignLayer(std::uint8_t disLayer, std::uint8_t layerNr) {
  IDB_ASSERT(layerNr < WIM_NR_OF_LAYERS);
  wim_Layer& layer = wim_LayerTable[layerNr];
  layer.DisLayer = disLayer;
  layer.Head = wim_HeadNode(layerNr);
  layer.Tail = wim_TailNode(layerNr);
  layer.Assigned = 1;
}

void WIM_ResetLayers() {
  DIS_DeleteAllLayers();
  wim_ResetWindowTables();
}

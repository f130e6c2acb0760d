// wim_active.cpp - the active window and the drawing origin.
//
// No semaphore: these are used by the clean and paint callbacks inside the
// update pass and by drawing code that already holds "WIM_Sema"; only such
// code may rely on the active window and the origin.
#include <cstddef>

#include "idb.h"
#include "wim_local.h"

std::uint16_t wim_hActiveWindow = WIM_NO_WINDOW;

namespace {

// Screen position of the active window's origin.
std::int16_t sDrawingOriginX = 0;
std::int16_t sDrawingOriginY = 0;

WIM_WINDOW& wim_ActiveWindow() {
  IDB_ASSERT(wim_hActiveWindow < WIM_NR_OF_WINDOWS);
  return wim_WindowTable[wim_hActiveWindow];
}

template <typename T>
T wim_Replace(T& field, T value) {
  const T previous = field;
  field = value;
  return previous;
}

}  // namespace

void wim_ActivateForDrawing(std::uint16_t hWindow) {
  wim_hActiveWindow = hWindow;
  WIM_SetDrawingOrigin(wim_WindowTable[hWindow].Rect.x1, wim_WindowTable[hWindow].Rect.y1);
}

void WIM_SetActiveWindow(std::uint16_t hWindow) {
  IDB_ASSERT((hWindow < WIM_NR_OF_WINDOWS) || (hWindow == WIM_NO_WINDOW));
  wim_hActiveWindow = hWindow;
}

const TXT_FONT* WIM_SetActiveWindowFont(const TXT_FONT* pFont) {
  return wim_Replace(wim_ActiveWindow().pFont, pFont);
}
const TXT_FONT* WIM_GetActiveWindowFont() { return wim_ActiveWindow().pFont; }

std::uint8_t WIM_SetActiveWindowTextColor(std::uint8_t color) {
  return wim_Replace(wim_ActiveWindow().TextColor, color);
}
std::uint8_t WIM_GetActiveWindowTextColor() { return wim_ActiveWindow().TextColor; }

std::uint8_t WIM_SetActiveWindowBackgroundColor(std::uint8_t color) {
  return wim_Replace(wim_ActiveWindow().BackgroundColor, color);
}
std::uint8_t WIM_GetActiveWindowBackgroundColor() { return wim_ActiveWindow().BackgroundColor; }

std::uint8_t WIM_SetActiveWindowPenColor(std::uint8_t color) {
  return wim_Replace(wim_ActiveWindow().PenColor, color);
}
std::uint8_t WIM_GetActiveWindowPenColor() { return wim_ActiveWindow().PenColor; }

void WIM_GetActiveWindowOrigin(std::int16_t* pX, std::int16_t* pY) {
  IDB_ASSERT((pX != NULL) && (pY != NULL));
  const WIM_RECT& rect = wim_ActiveWindow().Rect;
  *pX = rect.x1;
  *pY = rect.y1;
}

void WIM_GetActiveWindowSize(std::int16_t* pWidth, std::int16_t* pHeight) {
  IDB_ASSERT((pWidth != NULL) && (pHeight != NULL));
  *pWidth = WIM_GetActiveWindowWidth();
  *pHeight = WIM_GetActiveWindowHeight();
}

std::int16_t WIM_GetActiveWindowWidth() {
  const WIM_RECT& rect = wim_ActiveWindow().Rect;
  return static_cast<std::int16_t>(rect.x2 - rect.x1 + 1);
}

std::int16_t WIM_GetActiveWindowHeight() {
  const WIM_RECT& rect = wim_ActiveWindow().Rect;
  return static_cast<std::int16_t>(rect.y2 - rect.y1 + 1);
}

void WIM_SetDrawingOrigin(std::int16_t x, std::int16_t y) {
  sDrawingOriginX = x;
  sDrawingOriginY = y;
}

std::int16_t gdi_GetWindowDisplayX() { return sDrawingOriginX; }
std::int16_t gdi_GetWindowDisplayY() { return sDrawingOriginY; }

namespace {
// Set by tests while the firmware is parked; read in the update pass.
const WIM_DRAW_OBSERVER* spDrawObserver = nullptr;
}  // namespace

void WIM_SetDrawObserver(const WIM_DRAW_OBSERVER* pObserver) { spDrawObserver = pObserver; }

const WIM_DRAW_OBSERVER* WIM_GetDrawObserver() { return spDrawObserver; }

std::uint16_t WIM_GetActiveWindow() { return wim_hActiveWindow; }

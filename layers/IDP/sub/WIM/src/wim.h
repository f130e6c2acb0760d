// wim.h - the window manager: a fixed table of windows in twelve layers, the
// update pass that repaints them, and the screen image and print planes.
//
// A window owns no pixels: it owns a clean and a paint callback and flags for
// pending work. Drawing happens only in the update pass, which walks every
// dirty layer in z-order, erases what moved or vanished, spreads repaints to
// overlapping windows and calls the callbacks with the window made the
// active window; it ends by asking the simulated LCD for a frame.
//
// Coordinates are screen pixels: x to the right from column 0, y upwards from
// the bottom line 0. Rectangles are inclusive; a window's origin is its
// bottom-left corner (x1, y1).
//
// "WIM_Sema" guards the window table, the layer records, the z-order lists
// and the display driver's active layer while the update pass draws. Clean
// and paint callbacks run with it held: they may draw and use the
// active-window operations, but must not create, destroy, move, resize or
// invalidate windows, nor run the update pass. Violated preconditions are
// assertions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kvx_types.h"
#include "txt.h"

inline constexpr std::uint16_t WIM_NR_OF_WINDOWS = 200;
inline constexpr std::uint8_t WIM_NR_OF_LAYERS = 12;
// The active window when there is none.
inline constexpr std::uint16_t WIM_NO_WINDOW = 0xFFFF;

// Called by the update pass with the window's Arg1 and Arg2, the window made
// the active window and the drawing origin at its origin.
using WIM_WINDOW_FN = void (*)(std::uint16_t arg1, std::uint16_t arg2);

struct WIM_RECT {
  std::int16_t x1;
  std::int16_t x2;
  std::int16_t y1;
  std::int16_t y2;
};

struct WIM_WINDOW {
  std::uint8_t InUse;         // the slot holds a window
  std::uint8_t EraseNeeded;   // PrevRect must be cleared before redrawing
  std::uint8_t CleanNeeded;   // the clean callback must run
  std::uint8_t PaintNeeded;   // the paint callback must run
  std::uint8_t RemoveNeeded;  // being destroyed: unlink and free it in the next pass
  std::uint8_t Moved;         // Rect differs from PrevRect: commit it in the next pass
  std::uint8_t Overlap;       // changes mark the overlapped windows of the layer
  std::uint8_t LayerNr;       // 0 to 11
  std::uint8_t Priority;      // z-order within the layer, 0 to 254; higher is on top
  WIM_RECT PrevRect;          // as last drawn
  WIM_RECT Rect;              // current
  WIM_WINDOW_FN pWpfCleanWindow;
  WIM_WINDOW_FN pWpfPaintWindow;
  std::uint16_t Arg1;
  std::uint16_t Arg2;
  const TXT_FONT* pFont;
  std::uint8_t TextColor;
  std::uint8_t BackgroundColor;  // stored only; no drawing reads it
  std::uint8_t PenColor;
};

// ---------------------------------------------------------------------------
// Windows (each takes "WIM_Sema" unless said otherwise)

// Creates a window of width x height pixels with its origin at (x, y) in an
// assigned layer, with the default font, text colour 0, background colour 3
// and pen colour 0, to be painted by the next update pass; returns hWindow.
// Free slots are handed out cyclically, not lowest first.
std::uint16_t WIM_CreateWindow(std::int16_t x, std::int16_t y, std::int16_t width,
                               std::int16_t height, std::uint8_t LayerNr, std::uint8_t priority,
                               std::uint8_t overlap, WIM_WINDOW_FN pWpfCleanWindow,
                               WIM_WINDOW_FN pWpfPaintWindow, std::uint16_t arg1,
                               std::uint16_t arg2);
// The next update pass erases the window's last-drawn area and frees the slot.
void WIM_DestroyWindow(std::uint16_t hWindow);
// The next update pass runs the window's callbacks.
void WIM_InvalidateWindow(std::uint16_t hWindow);
// Moves the origin to (x, y), keeping width and height.
void WIM_MoveWindow(std::uint16_t hWindow, std::int16_t x, std::int16_t y);
// Keeps the origin and sets the size.
void WIM_ResizeWindow(std::uint16_t hWindow, std::int16_t width, std::int16_t height);
// The origin of the rectangle as last drawn.
void WIM_GetWindowOrigin(std::uint16_t hWindow, std::int16_t* pX, std::int16_t* pY);
// The current rectangle; takes no semaphore.
void WIM_GetWindowRect(std::uint16_t hWindow, std::int16_t* pX1, std::int16_t* pY1,
                       std::int16_t* pX2, std::int16_t* pY2);

// Obtain (without time limit) and release "WIM_Sema", for code outside the
// window manager that must not draw or write display memory while an update
// pass does.
void WIM_ObtainSemaphore();
void WIM_ReleaseSemaphore();

// ---------------------------------------------------------------------------
// The active window (no semaphore: callers hold "WIM_Sema")

// WIM_NO_WINDOW for none.
void WIM_SetActiveWindow(std::uint16_t hWindow);
// The setters return the previous value. There must be an active window.
const TXT_FONT* WIM_SetActiveWindowFont(const TXT_FONT* pFont);
const TXT_FONT* WIM_GetActiveWindowFont();
std::uint8_t WIM_SetActiveWindowTextColor(std::uint8_t color);
std::uint8_t WIM_GetActiveWindowTextColor();
std::uint8_t WIM_SetActiveWindowBackgroundColor(std::uint8_t color);
std::uint8_t WIM_GetActiveWindowBackgroundColor();
std::uint8_t WIM_SetActiveWindowPenColor(std::uint8_t color);
std::uint8_t WIM_GetActiveWindowPenColor();
// Origin and size of the active window's current rectangle.
void WIM_GetActiveWindowOrigin(std::int16_t* pX, std::int16_t* pY);
void WIM_GetActiveWindowSize(std::int16_t* pWidth, std::int16_t* pHeight);
std::int16_t WIM_GetActiveWindowWidth();
std::int16_t WIM_GetActiveWindowHeight();
// Sets the drawing origin without a window (drawing on a layer of one's own
// with updates disabled).
void WIM_SetDrawingOrigin(std::int16_t x, std::int16_t y);

// The drawing origin: screen position of the active window's origin, which
// the text and primitive drawing adds to window coordinates.
std::int16_t gdi_GetWindowDisplayX();
std::int16_t gdi_GetWindowDisplayY();

// ---------------------------------------------------------------------------
// Drawing observer: tests follow what each window draws. Null in the
// programs. The callbacks run in the update pass, with "WIM_Sema" held.

struct WIM_DRAW_OBSERVER {
  // A window is about to be painted: its layer and current rectangle.
  void (*pfWindowPainting)(std::uint16_t hWindow, std::uint8_t layerNr, WIM_RECT rect);
  // A destroyed window left the screen.
  void (*pfWindowRemoved)(std::uint16_t hWindow);
  // One line of glyphs: the active window (WIM_NO_WINDOW for none), the
  // screen position, the text's bytes, its font, the active window's text
  // colour and the greyed-text flag.
  void (*pfGlyphs)(std::uint16_t hWindow, std::int16_t x, std::int16_t y, const char* pBytes,
                   std::size_t length, const TXT_FONT* pFont, std::uint8_t color,
                   std::uint8_t grey);
};
void WIM_SetDrawObserver(const WIM_DRAW_OBSERVER* pObserver);
const WIM_DRAW_OBSERVER* WIM_GetDrawObserver();
// The active window, WIM_NO_WINDOW for none.
std::uint16_t WIM_GetActiveWindow();

// ---------------------------------------------------------------------------
// Update pass

// Repaints every dirty layer (when updates are enabled), then requests a
// frame from the simulated LCD and waits until it has been composed.
void WIM_UpdateWindows();
// The same in two steps, so that a caller can let go of its locks before
// it waits: the repaint, which raises the frame request and answers the
// LCD's frame count at that moment, and the wait for a frame after it.
std::uint32_t WIM_PaintWindows();
void WIM_WaitForFrame(std::uint32_t frameCount);
// Marks every window for painting; the next update pass paints them.
void WIM_InvalidateAll();
// Marks every window for painting and runs the update pass.
void WIM_RedrawAll();
// 1 enables, 0 disables the drawing work of the update pass; flags set
// meanwhile stay pending, but destroyed windows are still freed (their
// area is not erased: the display is the disabler's until it rebuilds it).
void WIM_EnableUpdate(std::uint8_t flag);

// ---------------------------------------------------------------------------
// Layers

// Binds window-manager layer layerNr to display-driver layer disLayer.
void WIM_AssignLayer(std::uint8_t disLayer, std::uint8_t layerNr);
// Deletes all display-driver layers and frees every window and layer; the
// active window, drawing origin, update-enable flag and print planes stay.
void WIM_ResetLayers();

// ---------------------------------------------------------------------------
// Screen image and print planes

// Two 1-bit planes, black and grey, column by column: pixel (x, r) of image
// row r (row 0 is the top row) is bit r mod 8 of byte x * 30 + 29 - r / 8.
inline constexpr std::int32_t PRINT_PLANE_SIZE = 9600;
inline constexpr std::int32_t PALETTE_SIZE = 64;

// Under "WIM_Sema": the display driver's copy of the LCD image (320 x 240
// colour numbers, top row first).
std::uint8_t* WIM_GetScreenImage();
// Builds both planes from the image with the black-and-white palette
// (blackWhite set) or the black-white-grey palette, after writing that
// palette to "c:\tmp\palette.plb".
void WIM_BuildPrintPlanes(const std::uint8_t* pScreenImage, std::uint8_t blackWhite);
void WIM_GetPrintPlanes(std::uint8_t** ppBlack, std::uint8_t** ppGrey);
// Clears the pixels x_pos <= x < x_pos + width, y_pos <= r < y_pos + height
// (r: image row from the top) in both planes.
void WIM_ClearPrintArea(std::int16_t x_pos, std::int16_t y_pos, std::int16_t width,
                        std::int16_t height);
// Clears both planes and forgets the image.
void WIM_InitPrintPlanes();

// dis.h - display driver: layers, drawing and traces.
//
// A layer is a group of one to four display-controller planes over a
// rectangle of the 320 x 240 screen; the bits its planes hold at a pixel form
// the pixel's colour index (0 to 15), and each colour index is bound to one
// colour number of a system-wide table of 64 colours that has one 12-bit
// value per colour mode. One layer at a time is active: all drawing goes into
// it. Traces are the controller's trace channels, one memory word per screen
// column, drawn by the controller over the planes.
//
// Coordinates: x counts columns from the left (0 to 319), y counts lines
// upwards from the bottom line (0 to 239).
//
// No locks of its own: the window manager draws with "WIM_Sema" held, the
// user interface from application tasks under "ISM_Sema", and the kernel runs
// one firmware task at a time. Violated preconditions are assertions.
#pragma once

#include <array>
#include <cstdint>

#include "drv_cham.h"
#include "kvx_types.h"

// ---------------------------------------------------------------------------
// Layers, planes and colours

inline constexpr std::uint8_t DIS_MAX_NR_OF_LAYERS = 8;
inline constexpr std::uint8_t DIS_MAX_PLANES_IN_LAYER = 4;
inline constexpr std::uint8_t DIS_MAX_COLORS_IN_LAYER = 16;
inline constexpr std::uint8_t DIS_NR_OF_USED_COLORS = 64;
inline constexpr std::uint8_t DIS_SELECT_ALL_PLANES_MASK = 15;
inline constexpr std::int16_t DIS_DISPLAY_X_SIZE = 320;
inline constexpr std::int16_t DIS_DISPLAY_Y_SIZE = 240;

// Layer modes.
inline constexpr std::uint8_t DIS_TRANSPARENT = 0;
inline constexpr std::uint8_t DIS_BACKGROUND = 1;

enum DIS_COLOR_MODE : std::uint8_t {
  DIS_COLOR_RGB = 0,
  DIS_COLOR_BWG = 1,
  DIS_COLOR_BW = 2,
};
inline constexpr std::uint8_t DIS_NR_OF_COLOR_MODES = 3;

// A colour index bound to no colour number.
inline constexpr std::uint8_t DIS_FREE_COLOR = 0xFF;

using DIS_LAYER_HANDLE = std::uint8_t;

struct DIS_RECTANGLE {
  std::int16_t x;
  std::int16_t y;
  std::int16_t width;
  std::int16_t height;
};

// One colour number's 12-bit value (red bits 0 to 3, green 4 to 7, blue 8 to
// 11) in each colour mode, indexed by DIS_COLOR_MODE.
struct DIS_COLOR_ENTRY {
  std::array<std::uint16_t, DIS_NR_OF_COLOR_MODES> value;
};

struct DIS_LAYER_INFO {
  // One 16-bit flag word.
  std::uint16_t inUse : 1;
  std::uint16_t background : 1;     // 1 = DIS_BACKGROUND
  std::uint16_t planes : 3;         // 1 to 4
  std::uint16_t colorMask : 4;      // the planes that drawing sets
  std::uint16_t firstPriority : 4;  // controller priority of plane 0
  std::uint8_t paletteBase;         // first of the layer's colour-table entries
  std::uint8_t topLine;             // screen line held by memory row 0
  std::uint8_t wordsPerLine;        // 16-bit words per memory row
  std::int16_t x;
  std::int16_t y;
  std::int16_t width;
  std::int16_t height;
  std::array<std::uint8_t, DIS_MAX_COLORS_IN_LAYER> colors;  // colour number per index
  std::array<DRV_CHAM_HANDLE, DIS_MAX_PLANES_IN_LAYER> planeHandles;
};

// Creates a hidden layer of `planes` planes from controller priority
// `firstPriority` upwards; returns hLayer.
DIS_LAYER_HANDLE DIS_CreateLayer(DIS_LAYER_HANDLE hLayer, std::uint8_t planes, std::uint8_t mode,
                                 std::uint8_t firstPriority, DIS_RECTANGLE rect);
void DIS_DeleteAllLayers();
// Takes effect at the next DIS_EnableActiveLayer of that layer.
void DIS_SetLayerMode(DIS_LAYER_HANDLE layer, std::uint8_t mode);
void DIS_SetActiveLayer(DIS_LAYER_HANDLE hLayer);
// ENABLE shows the active layer, DISABLE hides it.
void DIS_EnableActiveLayer(std::uint8_t cLayer);
// Binds a colour number to a colour index and writes its value.
void DIS_SetLayerColor(DIS_LAYER_HANDLE hLayer, std::uint8_t index, std::uint8_t color);
// Selects the colour index of the active layer that holds `color`.
void DIS_SetDrawColor(std::uint8_t color);
void DIS_SetColorMask(std::uint8_t colorMask);
// Accepts the rectangle of the window being redrawn; has no effect.
void DIS_SetClipArea(DIS_RECTANGLE rect);
// Mode and values change the controller's colour table only when a refresh
// follows.
void DIS_SetColorMode(std::uint8_t colorMode);
std::uint8_t DIS_GetColorMode();
void DIS_SetColorValue(std::uint8_t color, std::uint16_t value);
std::uint16_t DIS_GetColorValue(std::uint8_t color);
void DIS_RefreshPalette();
void DIS_RefreshColor(std::uint8_t color);
// Fills 64 entries as the controller would hold them in the current mode.
void DIS_GetPalette(std::uint16_t* pPalette);
void DIS_GetRgbPalette(std::uint16_t* pPalette);
void DIS_GetBwgPalette(std::uint16_t* pPalette);
void DIS_GetBwPalette(std::uint16_t* pPalette);

// ---------------------------------------------------------------------------
// Drawing into the active layer

// Drawing modes: 1 writes the colour index, 0 clears it; bitmaps know three
// further flags.
inline constexpr std::uint8_t DIS_MODE_CLEAR = 0;
inline constexpr std::uint8_t DIS_MODE_DRAW = 1;
inline constexpr std::uint8_t DIS_SOLID = 2;      // fill the glyph's cell
inline constexpr std::uint8_t DIS_INVERT = 4;     // complement the glyph bytes
inline constexpr std::uint8_t DIS_CHECKERED = 8;  // mask the glyph bytes with a checker pattern

void DIS_DrawPixel(std::int16_t x, std::int16_t y, std::uint8_t mode);
// Horizontal (y1 == y2) or vertical (x1 == x2) lines only.
void DIS_DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::uint8_t mode);
void DIS_DrawRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::uint8_t mode);
void DIS_DrawFilledRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        std::uint8_t mode);
void DIS_SetBitmapRow(std::int16_t bottomLine, std::uint8_t rowHeight);
// A bitmap in the glyph format: width, height, then `height` rows of
// (width + 7) / 8 bytes, row 0 on the bitmap row's bottom line.
void DIS_DrawBitmap(std::int16_t x, const std::uint8_t* pBitmap, std::uint8_t flags);
// Fills the controller's screen-image buffer with the current LCD image,
// writes it to "c:\scri.lcd" and returns the buffer.
std::uint8_t* DIS_CopyScreenImage();

// ---------------------------------------------------------------------------
// Traces

inline constexpr std::uint8_t DIS_MAX_NR_OF_TRACES = 8;
inline constexpr std::uint8_t DIS_DUMMY_TRACE_PRIO = 7;
inline constexpr std::uint16_t DIS_TRACE_POINTS = 320;

enum DIS_TRACE_GROUP : std::uint8_t {
  DIS_TRACE_GROUP_A_MAIN = 0,
  DIS_TRACE_GROUP_B_MAIN = 1,
  DIS_TRACE_GROUP_A_SUB = 2,
  DIS_TRACE_GROUP_B_SUB = 3,
};

using DIS_TRACE_HANDLE = std::uint8_t;

struct DIS_TRACE_INFO {
  DRV_CHAM_HANDLE hChamTrace;  // the slot's controller channel: its trace memory
  std::uint8_t colorA;
  std::uint8_t colorB;
  std::uint8_t used;
};

// Takes the lowest free slot; returns hTrace.
DIS_TRACE_HANDLE DIS_CreateTrace(std::uint8_t groupSelect, std::uint8_t priority);
void DIS_DeleteTrace(DIS_TRACE_HANDLE hTrace);
void DIS_DeleteAllTraces();
void DIS_SetTraceGroupWindow(std::uint8_t groupId, std::int16_t x, std::int16_t y,
                             std::int16_t width, std::int16_t height);
void DIS_SetTraceGroupLevel(std::uint8_t group, std::uint8_t level);
void DIS_SetTraceGroupOffset(std::uint8_t group, std::uint16_t offset);
std::uint16_t DIS_GetTraceGroupOffset(std::uint8_t group);
void DIS_SetTracePriority(DIS_TRACE_HANDLE hTrace, std::uint8_t priority);
void DIS_EnableTrace(DIS_TRACE_HANDLE hTrace, std::uint8_t on);
void DIS_SetTraceCycle(DIS_TRACE_HANDLE hTrace, std::uint8_t on);
void DIS_SetTraceDotJoin(DIS_TRACE_HANDLE hTrace, std::uint8_t on);
// One byte per point (one-byte trace) or two, minimum then maximum.
std::uint8_t* DIS_GetTraceMemory(DIS_TRACE_HANDLE hTrace);
void DIS_GetTraceValue(DIS_TRACE_HANDLE hTrace, std::uint16_t pointIndex, std::uint8_t* pValue);
void DIS_GetTraceMinMax(DIS_TRACE_HANDLE hTrace, std::uint16_t pointIndex, std::uint8_t* pMinValue,
                        std::uint8_t* pMaxValue);
void DIS_SetTraceColors(DIS_TRACE_HANDLE hTrace, std::uint8_t colorA, std::uint8_t colorB);

// ---------------------------------------------------------------------------
// Work of the sub's phase routines (DIS_Init and DIS_Startup call these).

// Phase INIT: no layer in use, no active layer, palette allocation and colour
// mode reset, every trace slot free. The colour values are kept.
void dis_InitDriver();
// Phase STARTUP: trace groups, one controller channel per slot, the trace
// display switch and the dummy trace in slot 0.
void dis_StartupDriver();

// Adds the sub's test menu "DIS" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int DIS_RegisterTestMenu();

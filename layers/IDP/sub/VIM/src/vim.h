// vim.h - the viewers: data objects turned into pictures.
//
// Every viewer kind keeps a fixed table of viewer records and offers create,
// connect, disconnect and destroy. A viewer is a virtual consumer task of
// the consumer task group "VIM_CTG": whenever the hand-over service
// delivers its connected data object, the viewer redraws from it under the
// object's consumer lock.
//
// The trace viewer writes a display-driver trace memory directly. The other
// viewers keep their paint data twice, as last drawn (old) and as computed
// from the object (new), with one changed flag per drawn item; a redraw
// invalidates only the windows whose items changed, and the window
// manager's update pass erases and draws them.
//
// Create, connect, disconnect and destroy run in the instrument control's
// application task; the consumer functions run in the group's kernel task.
// The paint data need no lock of their own: the kernel runs one firmware
// task at a time, and the paint callbacks run under "WIM_Sema". Misuse is an
// assertion.
#pragma once

#include <cstdint>

#include "dob.h"
#include "gdr.h"
#include "idh.h"
#include "itm.h"
#include "lib_unit.h"

// ---------------------------------------------------------------------------
// Numeric texts

inline constexpr std::uint32_t VIM_NUM_TEXT_LENGTH = 10;

// A level as a value text and a unit text, each zero-terminated within its
// ten characters.
struct VIM_NUM_TEXT {
  std::uint8_t valid;
  char valueText[VIM_NUM_TEXT_LENGTH];
  char unitText[VIM_NUM_TEXT_LENGTH];
};
static_assert(sizeof(VIM_NUM_TEXT) == 21);

// Formats level + unit offset into pText (empty texts when not valid) and
// ORs into the flags whether value text, unit text or the valid flag differ
// from pOldText.
void VIM_FormatLevelText(std::uint8_t valid, LIB_LEVEL level, LIB_LEVEL_UNIT unit,
                         LIB_LEVEL unitOffset, std::uint8_t perHz, const VIM_NUM_TEXT* pOldText,
                         VIM_NUM_TEXT* pText, std::uint8_t* pTextChangedFlag,
                         std::uint8_t* pUnitChangedFlag);
// The same for the difference of level to referenceLevel.
void VIM_FormatLevelDeltaText(std::uint8_t valid, LIB_LEVEL referenceLevel, LIB_LEVEL level,
                              LIB_LEVEL_UNIT unit, LIB_LEVEL unitOffset, std::uint8_t perHz,
                              const VIM_NUM_TEXT* pOldText, VIM_NUM_TEXT* pText,
                              std::uint8_t* pTextChangedFlag, std::uint8_t* pUnitChangedFlag);
// From a paint callback: the value right-aligned in the left part of the
// active window (4/10 of its width for font name 0, else 6/10), the unit
// left-aligned behind it; erases and draws only the parts whose flag is set
// and clears a flag once its new text is drawn.
void VIM_DrawLevelText(const VIM_NUM_TEXT* pText, VIM_NUM_TEXT* pOldText,
                       std::uint8_t* pTextChangedFlag, std::uint8_t* pUnitChangedFlag,
                       std::uint8_t color, GDR_FONTNAME fontName);

// ---------------------------------------------------------------------------
// Trace viewer: a trace object as 301 columns of a display-driver trace over
// the trace area (x 19 to 319, y 35 to 215).

inline constexpr std::uint16_t VIM_TRA_MAX_NR_VIEWERS = 2;
inline constexpr std::uint16_t VIM_TRA_MAX_CONNECTIONS = 1;
// What callers keep in a handle variable while no viewer exists.
inline constexpr std::uint16_t VIM_TRA_ILLEGAL_HANDLE = 2;

struct VIM_TRA_SETTINGS {
  std::uint8_t traceColor1;
  std::uint8_t traceColor2;
  std::uint8_t gap;  // points left blank from the sweep position on
  std::uint8_t tracePriority;
};
static_assert(sizeof(VIM_TRA_SETTINGS) == 4);

void VIM_traInit();
void VIM_traStartup();
std::uint16_t VIM_traCreate(const VIM_TRA_SETTINGS* pSettings);
void VIM_traConnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_traDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_traDestroy(std::uint16_t hViewer);

// ---------------------------------------------------------------------------
// Marker viewer: marker lines and symbols over the trace area and three
// readouts (counter, marker 1, marker 2 or its delta).

inline constexpr std::uint16_t VIM_MARK_MAX_NR_VIEWERS = 2;
inline constexpr std::uint16_t VIM_MARK_MAX_CONNECTIONS = 1;

struct VIM_MARK_TEXT_WINDOW {
  std::int16_t x;
  std::int16_t y;
  std::int16_t width;
  std::int16_t height;
  std::uint8_t layer;
  std::uint8_t priority;
  std::uint8_t overlap;
  std::uint8_t textColor;
};
static_assert(sizeof(VIM_MARK_TEXT_WINDOW) == 12);

struct VIM_MARK_SETTINGS {
  std::uint8_t marker1Color;
  std::uint8_t marker2Color;
  std::uint8_t layer;  // of the window over the trace area
  std::uint8_t priority;
  std::uint8_t overlap;
  std::uint8_t reserved;
  VIM_MARK_TEXT_WINDOW counterWindow;
  VIM_MARK_TEXT_WINDOW marker1Window;
  VIM_MARK_TEXT_WINDOW marker2Window;
};
static_assert(sizeof(VIM_MARK_SETTINGS) == 42);

void VIM_markInit();
void VIM_markStartup();
std::uint16_t VIM_markCreate(const VIM_MARK_SETTINGS* pSettings);
void VIM_markConnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_markDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_markDestroy(std::uint16_t hViewer);

// ---------------------------------------------------------------------------
// Trace indicator viewer (one, without a handle): graticule, level labels,
// level-zero and video-trigger marks, display line and status symbol of a
// trace object.

inline constexpr std::uint16_t VIM_INDI_MAX_CONNECTIONS = 1;

void VIM_indiInit();
// A create while the viewer exists keeps the existing viewer.
void VIM_indiCreate();
void VIM_indiConnect(DOB_HANDLE hDob);
void VIM_indiDisconnect(DOB_HANDLE hDob);
void VIM_indiDestroy();

// ---------------------------------------------------------------------------
// Channel-power viewer: the channel's limit lines over the trace area and
// "Power: " with the channel power under it.

inline constexpr std::uint16_t VIM_CHPW_MAX_NR_VIEWERS = 2;
inline constexpr std::uint16_t VIM_CHPW_MAX_CONNECTIONS = 1;

struct VIM_CHPW_SETTINGS {
  std::uint8_t layer;
  std::uint8_t priority;
  std::uint8_t overlap;
  std::uint8_t fillColor;
  std::uint8_t textColor;
  std::uint8_t lineColor;
};
static_assert(sizeof(VIM_CHPW_SETTINGS) == 6);

void VIM_chpwInit();
void VIM_chpwStartup();
std::uint16_t VIM_chpwCreate(const VIM_CHPW_SETTINGS* pSettings);
void VIM_chpwConnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_chpwDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_chpwDestroy(std::uint16_t hViewer);
// Shows (1) or hides (0) the power texts; redraws at once when connected.
void VIM_chpwSetPowerDisplay(std::uint16_t hViewer, std::uint8_t flag);

// ---------------------------------------------------------------------------
// Power-sensor viewer: the level as a large number, a 90 dB scale with a
// 0 dBm mark and a level bar drawn as a display-driver trace.

inline constexpr std::uint16_t VIM_POW_MAX_NR_VIEWERS = 1;
inline constexpr std::uint16_t VIM_POW_MAX_CONNECTIONS = 1;

struct VIM_POW_SETTINGS {
  std::uint8_t textColor;
  std::uint8_t barColor;
};
static_assert(sizeof(VIM_POW_SETTINGS) == 2);

void VIM_powInit();
void VIM_powStartup();
std::uint16_t VIM_powCreate(const VIM_POW_SETTINGS* pSettings);
void VIM_powConnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_powDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob);
void VIM_powDestroy(std::uint16_t hViewer);

// dis_itt.cpp - the test menu "DIS". Most drawing commands are kept as
// rows that do nothing; the font, dot-join, trace and clip-area commands
// reach the driver.
#include <strings.h>

#include <cstdint>

#include "dis.h"
#include "hal_subs.h"
#include "itt.h"
#include "sim_lcd.h"

namespace {

// Connects typed test commands to the display driver through a table of handler, command word and
// help text. A handler fetches its own parameters by position, counted from 1, and returns 0 or
// the error code of a parameter it could not read. Handlers that reach the driver's trace
// functions use trace slot 0. Nothing is available to the test tool until DIS_RegisterTestMenu has
// added the menu.
std::uint8_t sMainOnceFlags = 0;

constexpr DIS_TRACE_HANDLE kDummyTrace = 0;

// The font the test would draw with: an index into kFontNames, or the
// default font.
constexpr const char* kFontNames[] = {"ab18", "arialr10", "cnb20", "tnrr20", "kanji16"};
// Lies outside the indexes of kFontNames, so it cannot be mistaken for a listed font.
constexpr int kDefaultFont = -1;
int sFont = kDefaultFont;

int dis_MainCommand() {
  // Only the first two phases have a routine; the others are null. The flags are passed by address
  // and so keep their state from one call to the next.
  static constexpr ITT_PHASE_ROUTINES kRoutines{DIS_Init, DIS_Startup, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int dis_NothingCommand() { return 0; }

int dis_FontCommand() {
  char name[16] = {};
  ITT_GetParameter(ITT_PT_STRING, 1, name, sizeof name);
  // The default is set first and replaced only by a match that ignores case: "TNRR20" gives 3,
  // while "default", an unknown name or an empty one leaves -1.
  sFont = kDefaultFont;
  for (int i = 0; i < static_cast<int>(std::size(kFontNames)); ++i) {
    if (::strcasecmp(name, kFontNames[i]) == 0) sFont = i;
  }
  return 0;
}

int dis_TraceDotJoinCommand() {
  std::uint32_t control = 0;
  // Dot joining is switched on only by a readable ENABLE. A missing or unreadable parameter
  // switches it off and is not reported as an error.
  const bool enable = ITT_GetParameter(ITT_PT_CONTROL_TYPE, 1, &control) == 0 && control == ENABLE;
  DIS_SetTraceDotJoin(kDummyTrace, enable ? 1 : 0);
  SIM_RequestLcdFrame();
  return 0;
}

int dis_TraceCommand() {
  std::uint8_t trace = 0;
  // An unreadable trace number ends the command with the interpreter's error code before the
  // driver is called.
  if (int result = ITT_GetParameter(ITT_PT_UINT8, 1, &trace); result != 0) return result;
  static_cast<void>(DIS_GetTraceMemory(kDummyTrace));
  return 0;
}

int dis_TraceClipAreaCommand() {
  std::uint16_t corners[4] = {};
  for (int i = 0; i < 4; ++i) {
    // Corner i is parameter i + 1, in the order x1, y1, x2, y2. The first one that cannot be read
    // ends the command, and no frame is requested.
    if (int result = ITT_GetParameter(ITT_PT_UINT16, i + 1, &corners[i]); result != 0) return result;
  }
  SIM_RequestLcdFrame();
  return 0;
}

// The two bit-plane rows appear twice, as the table has always held them;
// the interpreter finds the first.
constexpr ITT_MENU_ITEM kItems[] = {
    {dis_MainCommand, "MAIN", "Main Functions"},
    {dis_NothingCommand, "INIT", "Initializes the test functions"},
    {dis_NothingCommand, "LINE", "Line <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "RECT", "Rect <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "FILLEDRECT", "FilledRect <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "CLEARRECT", "ClearRect <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "CLEARFILLEDRECT", "ClearFilledRect <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "CLIPAREA", "ClipArea <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "TEXT", "Text <x> <y> <text>"},
    {dis_FontCommand, "FONT", "Font <ab18 | arialr10 | cnb20 | tnrr20 | kanji16 | default>"},
    {dis_NothingCommand, "CLEAR", "Clear bitplane"},
    {dis_NothingCommand, "BITMAPMODE",
     "BitmapMode <set | or | and > [invert | [grid_display | grid_bitmap]]"},
    {dis_NothingCommand, "BITPLANEMODE",
     "BitplaneMode <set | or | and | xor> [grid_display | grid_bitmap]"},
    {dis_NothingCommand, "TRACECYCLE", "TraceCycle <ENABLE | DISABLE>"},
    {dis_TraceDotJoinCommand, "TRACEDOTJOIN", "TraceDotJoin <ENABLE | DISABLE>"},
    {dis_TraceCommand, "TRACE", "Trace <trace nr to display>"},
    {dis_TraceClipAreaCommand, "TRACECLIPAREA", "TraceClipArea <x1> <y1> <x2> <y2>"},
    {dis_NothingCommand, "GetBitPlaneInfo",
     "Retrieve information of one or all bitplanes and/or bitmasks."},
    {dis_NothingCommand, "ScanBitMask", "Scan one or all bitmasks for filled areas."},
    {dis_NothingCommand, "GetBitPlaneInfo",
     "Retrieve information of one or all bitplanes and/or bitmasks."},
    {dis_NothingCommand, "ScanBitMask", "Scan one or all bitmasks for filled areas."},
    {nullptr, nullptr, nullptr},
};

// The menu carries no row count; the table ends with a row of null pointers, so new rows belong
// before that one.
constexpr ITT_MENU kMenu{kItems, "DIS", "Main Functions"};

}  // namespace

int DIS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }

// itt.h - the test tool's core services used by every sub.
//
// Every firmware sub registers a test menu (title "Main Functions") whose
// first command "MAIN" runs one of the sub's phases. A command's handler
// reads its arguments (positions 1 to 15) with ITT_GetParameter and writes
// its answers with ITT_OutputText.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kvx_types.h"

// A command's handler; returns 0 or the error of an argument it could not
// read.
using ITT_COMMAND_HANDLER = int (*)();

// A row of a command table; a row with a null keyword ends the table.
struct ITT_MENU_ITEM {
  ITT_COMMAND_HANDLER pHandler;
  const char* pKeyword;
  const char* pHelp;
};

// A test menu: its command table, its name and its title.
struct ITT_MENU {
  const ITT_MENU_ITEM* pItems;
  const char* pName;
  const char* pTitle;
};

inline constexpr int ITT_MAX_MENUS = 80;
inline constexpr int ITT_MAX_PARAMETERS = 15;
inline constexpr int ITT_LINE_SIZE = 150;

// Argument types of ITT_GetParameter.
enum ITT_PARAM_TYPE : std::uint8_t {
  ITT_PT_UINT8 = 0,          // unsigned 8-bit, decimal 0 to 255
  ITT_PT_UINT16 = 1,         // unsigned 16-bit
  ITT_PT_UINT32 = 2,         // unsigned 32-bit
  ITT_PT_INT8 = 3,           // signed 8-bit, -127 to 127
  ITT_PT_INT16 = 4,          // signed 16-bit, -32767 to 32767
  ITT_PT_INT32 = 5,          // signed 32-bit, -2147483647 to 2147483647
  ITT_PT_FLOAT32 = 6,        // float
  ITT_PT_FLOAT64 = 7,        // double
  ITT_PT_CHAR = 8,           // the first character
  ITT_PT_STRING = 9,         // text into a buffer of the given size
  ITT_PT_BOOLEAN = 10,       // 8-bit: "TRUE" 1, "FALSE" 0
  ITT_PT_STATUS = 11,        // 32-bit: "OK" 0, "ERROR" 1
  ITT_PT_CONTROL_TYPE = 12,  // 32-bit CONTROL_TYPE keyword
  ITT_PT_TEST_MAIN = 13,     // 8-bit phase: "INIT" 0 ... "SHUTDOWN" 4
  ITT_PT_POINTER = 14,       // 32-bit: only "NULL", giving 0
  ITT_PT_VARIABLE = 15,      // the address of a test variable's data
  ITT_PT_ENUMERATION = 16,   // 32-bit keyword of the caller's table
};

// A row of a keyword table; a row with an empty (or null) name ends it.
struct ITT_KEYWORD {
  const char* pName;
  std::uint32_t value;
};

// Phase codes as the test tool names them (TEST_MAIN).
inline constexpr std::uint8_t ITT_PHASE_INIT = 0;
inline constexpr std::uint8_t ITT_PHASE_STARTUP = 1;
inline constexpr std::uint8_t ITT_PHASE_BACKGROUND = 2;
inline constexpr std::uint8_t ITT_PHASE_CALIBRATE = 3;
inline constexpr std::uint8_t ITT_PHASE_SHUTDOWN = 4;

// The test tool's INIT: application mode on (the firmware starts its layers
// normally), commands run in the test task, task blocks cleared. The front
// end calls it before the kernel starts.
void ITT_Init();

// 1 after ITT_Init; 0 while the test tool owns the start-up.
std::uint8_t ITT_IsApplicationMode();

// Start of the firmware in test-tool mode: the layers are then started by
// test commands. The interpreter's controller and test tasks are the test
// tool's own; this core creates no task.
void ITT_StartTestTool();

// Appends a copy of the menu header to the list of at most 80 menus (when
// full: "!Error: Maximum number of menus reached"); returns 0.
int ITT_AddMenu(const ITT_MENU* pMenu);

// Converts the current command's argument at `position` (1 to 15) to
// `type` into *pOut; returns 0, or 1 after writing the error text (a
// missing argument and a number that does not convert fail silently).
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut);
// ITT_PT_STRING: at most bufferSize - 2 characters, always terminated.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, std::size_t bufferSize);
// ITT_PT_ENUMERATION (and the other keyword types) with the caller's table.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, const ITT_KEYWORD* pKeywords);

// Writes one response line to the test tool's output (the host's text
// output).
void ITT_OutputText(const char* pText);

// Runs one command line "<menu> <command> [arguments]": menu names and
// keywords compare without regard to case, blanks and tabs separate the
// tokens. Returns the handler's result, or 1 after writing the error for an
// unknown menu ("!Error: Menu %s not found."), an unknown command ("ITT
// Error: Menu item %s not found.") or more than 15 arguments.
int ITT_RunCommandLine(const char* pLine);

// The five phase routines a "MAIN" command runs.
struct ITT_PHASE_ROUTINES {
  void (*pInit)();
  void (*pStartup)();
  void (*pBackground)();
  void (*pCalibrate)(CONTROL_TYPE control);
  void (*pShutdown)();
};

// Body of a menu's "MAIN" command: argument 1 names the phase; INIT and
// STARTUP run only the first time (bits 0 and 1 of *pOnceFlags), CALIBRATE
// reads the control from argument 2. A routine that is null is skipped.
// Returns 0, or the error of an argument.
int ITT_RunMainCommand(const ITT_PHASE_ROUTINES& routines, std::uint8_t* pOnceFlags);

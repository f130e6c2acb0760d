// itt.h - the test tool's core services used by every sub.
//
// Every firmware sub registers a test menu (title "Main Functions") whose
// first command "MAIN" runs one of the sub's phases. A command's handler
// reads its arguments (positions 1 to 15) with ITT_GetParameter and writes
// its answers with ITT_OutputText.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string>

#include "krn.h"
#include "kvx_types.h"
#include "lib_time.h"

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
  ITT_PT_POINTER = 14,       // a host pointer (void*): only "NULL", giving null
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

// Test-tool mode from a command line (before the kernel starts): argv[1] is
// the mode word ("-ittnkt": every command runs directly in the controller
// task, without test task and time-out), argv[2] on are the options (see
// ITT_ParseOptions). Empties the menu list and registers all menus. Returns
// 0, or 1 after an option error or "!Error: Menu initialisation failed".
int ITT_StartFromCommandLine(int argc, char** argv);

// The start hook's call in test-tool mode: after ITT_StartFromCommandLine it
// resets the variables and creates the controller task "ITT_CTSK" (kernel
// priority 2), which runs the interpreter, and, with the test task in use,
// "ITT_TTSK" (priority 3), which runs each command; then the signals.
// Without a command line (a test that drives commands itself with
// ITT_RunCommandLine) it creates nothing.
void ITT_StartTestTool();

// The sub's other phases: BACKGROUND does nothing, CALIBRATE returns its
// control, SHUTDOWN suspends the controller task.
void ITT_Background();
CONTROL_TYPE ITT_Calibrate(CONTROL_TYPE control);
void ITT_Shutdown();

// How a test-tool run ended; the exit code a host program gives.
inline constexpr int ITT_EXIT_OK = 0;      // "!Q" or the end of the input
inline constexpr int ITT_EXIT_FAILED = 1;  // an assertion, a time-out, too many arguments

// Receives the run's exit code once the controller has closed its files
// (called in the controller task). Installed by the host program.
using ITT_END_HOOK = void (*)(int exitCode);
void ITT_SetEndHook(ITT_END_HOOK hook);

// Lets "!DOS" run its line through /bin/sh (off by default: the directive
// then prints "!Error: !DOS is disabled.").
void ITT_AllowHostCommands(bool allow);

// ---------------------------------------------------------------------------
// Console (called by the host's console thread while it holds the kernel's
// processor, KRN_OutsideSection)

// Hands in one character: a backspace removes the one before it, a line
// feed is ignored, a carriage return ends the line. Returns 1 (nothing
// taken) while a complete line waits for the interpreter: try again later.
int ITT_PutInputChar(char ch);
// Ends the line handed in so far; returns 1 while the previous one waits.
int ITT_PutInputLineEnd();
// The end of the console input: the interpreter takes it as "!Q".
void ITT_CloseInput();

// ---------------------------------------------------------------------------
// Input and output files

// Processes `count` options one by one until one fails: "-if<file>" (the
// first include file), "-of<file>" (the output file, truncated), "-rf<file>"
// (a response file: each line an option); an empty option is ignored.
// Returns 0, or 1 after the option's message with every file closed.
int ITT_ParseOptions(int count, char** pOptions);

// Pushes a file on the stack of at most 5 include files; 0 or 1 with the
// message.
int ITT_OpenIncludeFile(const char* pPath);
// Pops and closes the innermost include file; 1 when none is open.
int ITT_CloseIncludeFile();
// Closes the output file and every include file.
void ITT_CloseFiles();

// Reads the next line (at most 149 characters, line end removed) into
// `pBuffer` (ITT_LINE_SIZE bytes): from the innermost include file (its end
// closes it and gives an empty line), else from the console, waiting a tick
// at a time. Returns 0, or 1 at the end of the console input.
int ITT_ReadLine(char* pBuffer);

// Output device 1 (the output file) selected; number of open include files.
bool ITT_IsOutputToFile();
int ITT_IncludeDepth();

// A script's file name on the host: relative to the data root, '\' or '/'
// separators, a drive ("c:\tmp\x.txt") mapped under the root. Empty for a
// name with a ".." part, a host-absolute name (leading '/') or none.
std::string ITT_MapFilePath(const char* pName);

// ---------------------------------------------------------------------------
// Tokens

// Next token of `pText` (null: go on behind the last one), cut in place at
// `pDelimiters`; double quotes group, inside them backslash escapes (\0 \a
// \b \f \n \r \t \v \xHH, any other character itself). Null at the end.
char* ITT_GetToken(char* pText, const char* pDelimiters);
// The same without quotes or escapes (file names).
char* ITT_GetWord(char* pText, const char* pDelimiters);

// ---------------------------------------------------------------------------
// Signals and the test time-out

void ITT_CreateSignals();
void ITT_SignalTestStart();
void ITT_SignalTestCompleted();
// Also the test task's end after a failed assertion (installed in IDB).
void ITT_SignalTestAborted();
// Wait, up to the test time-out, for flag 1 or 2 of "ITTTSYNC" (the test
// task) or "ITTTSYNT" (the interpreter), consuming them; the kernel status.
STATUS ITT_WaitForSignals(KRN_EVENT_FLAGS* pFlags);
STATUS ITT_WaitForTestCompletion(KRN_EVENT_FLAGS* pFlags);
bool ITT_IsTestAborted(KRN_EVENT_FLAGS flags);
void ITT_ResetSignals();
// 0: none (KRN_SUSPEND); else ms x 50 / 1000 ticks, at least 1.
void ITT_SetTestTimeout(std::uint32_t milliseconds);
UNSIGNED ITT_GetTestTimeout();
// ms x 50 / 1000 ticks, at least 1 (the sleep of "!DELAY").
UNSIGNED ITT_MillisecondsToTicks(std::uint32_t milliseconds);

// ---------------------------------------------------------------------------
// Menus and the interpreter

// Appends a copy of the menu header to the list of at most 80 menus (when
// full: "!Error: Maximum number of menus reached"); returns 0.
int ITT_AddMenu(const ITT_MENU* pMenu);
// Empties the menu list and clears the selected menu.
void ITT_ResetMenus();
// Registers the root menu "SW" and every layer's menus (SYS, HAL, ISP, APL,
// IDP, IMP), stopping at the first layer that fails; 0 or 1.
int ITT_RegisterAllMenus();

// Runs the interpreter on the menu list until "!Q", the end of the input or
// a stop; returns the exit code (ITT_EXIT_OK or ITT_EXIT_FAILED). Runs in
// the controller task.
int ITT_Interpreter();

// ---------------------------------------------------------------------------
// Arguments and variables

// Converts the current command's argument at `position` (1 to 15) to
// `type` into *pOut; returns 0, or 1 after writing the error text (a
// missing argument and a number that does not convert fail silently). An
// argument "@name" reads the test variable instead.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut);
// ITT_PT_STRING: at most bufferSize - 2 characters, always terminated.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, std::size_t bufferSize);
// ITT_PT_ENUMERATION (and the other keyword types) with the caller's table.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, const ITT_KEYWORD* pKeywords);
// ITT_PT_VARIABLE: *pOut (a void*) gets the address of the variable's
// value, *pSize its size.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, std::uint16_t* pSize);

// Stores *pValue into the test variable the argument at `position` names
// (creating it); an argument that is no variable is left alone. Returns 0,
// or 1 with the message. ITT_PT_VARIABLE stores `size` bytes.
int ITT_SetParameter(ITT_PARAM_TYPE type, int position, const void* pValue);
int ITT_SetParameter(ITT_PARAM_TYPE type, int position, const void* pValue, std::uint16_t size);

// Empties the variable dictionary.
void ITT_ResetVariables();

// Writes one response line to the test tool's output: the output file ("= "
// and the text), and the console (device 0, or "= " and the text while no
// include file is open).
void ITT_OutputText(const char* pText);

// ---------------------------------------------------------------------------
// Formatting helpers

// Copies `pFormat` into `pBuffer` with the conversions %a %A %b %B %d %H %I
// %j %m %M %p %S %U %W %w %y %Y %Z %% of `pDateTime`; another conversion is
// copied as it stands. Returns the length, or 0 when the text and its
// terminator do not fit `size`.
std::size_t ITT_FormatTime(char* pBuffer, std::size_t size, const char* pFormat,
                           const LIB_DATE_TIME* pDateTime);
// Two upper-case hexadecimal digits and a terminator into pOut[3].
void ITT_ByteToHex(std::uint8_t byte, char* pOut);

// Runs one line as the interpreter runs a line of a command file, from the
// main menu: "<menu> <command> [arguments]" (or a directive). Menu names and
// keywords compare without regard to case; the tokens are cut as in a
// command file (blanks and tabs, quotes, escapes). The command runs in the
// calling task. Returns the handler's result, or 1 after writing the error
// for an unknown menu ("!Error: Menu %s not found."), an unknown command
// ("ITT Error: Menu item %s not found.") or more than 15 arguments.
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

// Registers the test menu "ITT"; returns 0.
int ITT_RegisterTestMenu();

// ---------------------------------------------------------------------------
// Curve files ("*.cur"): reference curves that tests compare with

// A point pair of the reduced curve: the minimum and maximum of four points.
struct ITT_MIN_MAX {
  std::int16_t min;
  std::int16_t max;
};

inline constexpr int ITT_CURVE_POINTS = 1024;
inline constexpr int ITT_CURVE_PAIRS = 256;
inline constexpr std::size_t ITT_CURVE_FILE_LIMIT = 32768;  // a file must be smaller
inline constexpr std::uint16_t ITT_CURVE_HANDLE_SIZE = 20;   // its test variable's size

// The curve of the file read last: both null when there is none. The data
// live in the sub's memory and are overwritten by the next read.
struct ITT_CURVE_HANDLE {
  const std::int16_t* pCurve;     // ITT_CURVE_POINTS points
  const ITT_MIN_MAX* pMinMax;     // ITT_CURVE_PAIRS pairs
};

// Reads the curve file at host path `pPath`: the first curve's dimensions
// other than the x axis, each in turn, decimated to 1024 points and reduced
// to 256 min/max pairs. Every offset and length is checked against the file
// first; a bad file prints its error through ITT_OutputText and leaves the
// handle empty. Returns false (handle empty, nothing printed) when the file
// does not open.
bool ITT_ReadCurveFile(const char* pPath, ITT_CURVE_HANDLE* pHandle);
// Prints the fields of the curve file read last (nothing when there is none).
void ITT_DumpCurveData();

// itt_local.h - state and helpers shared by the files of the ITT sub.
#pragma once

#include "itt.h"

// The argument at `position` (1 to 15) of the command that runs, or null.
const char* itt_GetArgument(int position);
// The argument table: cleared before each line, filled by the interpreter.
void itt_ClearArguments();
void itt_SetArgument(int position, const char* pText);

// Case-insensitive equality of two names; whether `pText` begins with
// `pPrefix` (case-insensitive).
bool itt_SameName(const char* pA, const char* pB);
bool itt_StartsWith(const char* pText, const char* pPrefix);

// Formats a message and writes it with ITT_OutputText.
void itt_Output(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

// Menu lookup (names compare without regard to case, first match wins).
const ITT_MENU* itt_FindMenu(const char* pName);
const ITT_MENU_ITEM* itt_FindItem(const ITT_MENU& menu, const char* pKeyword);
int itt_NrOfMenus();
const ITT_MENU& itt_MenuAt(int index);

// Runs a command's handler: directly, or in the test task when it is in
// use; its result into *pResult (1 when it did not complete). Returns false
// when the run must stop (an assertion without "!EXPECTASSERT", a time-out).
bool itt_RunCommand(ITT_COMMAND_HANDLER handler, bool expectAssert, int* pResult);
bool itt_UsesKernelTask();
// The mode flags as at program start (application mode and the kernel
// task 0): the next start belongs to the test tool, as when the front end
// did not call ITT_Init.
void itt_ClearApplicationMode();

// Runs `pCommand` through /bin/sh when host commands are allowed.
void itt_RunHostCommand(const char* pCommand);

// Variables: the argument text ("@...") of a read or a write.
int itt_ReadVariable(const char* pArgument, ITT_PARAM_TYPE type, void* pOut,
                     std::size_t bufferSize, std::uint16_t* pSize);
int itt_WriteVariable(const char* pArgument, ITT_PARAM_TYPE type, const void* pValue,
                      std::uint16_t size);

// The console: whether the input has ended; a key arrived since the last
// call (for "Press a key to continue").
bool itt_InputEnded();
bool itt_TakeKey();
void itt_ResetConsole();

// "-of": creates (truncates) the file and selects device 1; 0 or 1 with the
// message. Back to device 0.
int itt_SelectOutputFile(const char* pName);
void itt_CloseOutputFile();

// Waits, a tick at a time, for a complete console line; 1 at the end of the
// console input.
int itt_ReadConsoleLine(char* pBuffer);

// No menu selected, no "!EXPECTASSERT" noted, no quit asked for.
void itt_ResetInterpreter();

// Ends the run after the command that runs, as "!Q" does.
void itt_RequestQuit();

// itt_interp.cpp - the interpreter: directives, menu selection and
// commands, line by line from the include files or the console.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "host_text.h"
#include "itt_local.h"
#include "lib_unit.h"
#include "sys_upcalls.h"

namespace {

constexpr const char* kBlanks = " \t";
constexpr std::uint8_t kLcdDebugMonitor = 4;
constexpr std::uint8_t kLcdAfterDebugMonitor = 5;
constexpr UNSIGNED kKeyPollTicks = 10;

// What handling one line asks the loop to do next.
enum class itt_Next { SLEEP, NO_SLEEP, QUIT, END_OF_INPUT, STOP, STOP_AFTER_ASSERT };

std::array<char, ITT_LINE_SIZE> sLine{};
const ITT_MENU* sSelectedMenu = nullptr;
bool sExpectAssert = false;
// Set by a command that ends the run (the test tool's own SHUTDOWN).
bool sQuitRequested = false;
// Set while ITT_RunCommandLine runs a line: its command runs in the caller's
// task, which may be the only one (no test task is started then).
bool sRunInCaller = false;
// The result of the line that ran last: the command's, 1 after an error.
int sLineResult = 0;

void itt_PrintHelp() {
  static constexpr const char* kHelp[] = {
      "Instrument Test  Tool (ITT)",
      "======================================================",
      "H                   This help text",
      "L                   List menu",
      ":                   Goto main menu",
      "<CMD>               Select menu or menu item.",
      "!DBUG+              Start Kernel Debugger.",
      "!LOG <message>      Log <message> to output device.",
      "!DOS <command>      Execute DOS command.",
      "!DELAY <time>       Start delay in millisecs.",
      "!EXPECTASSERT",
      "!INCLUDE <file>     Execute commands in include file.",
  };
  for (const char* pLine : kHelp) {
    ITT_OutputText(pLine);
  }
  itt_Output("%-18s  Exit", "!Q");
}

void itt_ListMenu() {
  if (sSelectedMenu != nullptr) {
    for (const ITT_MENU_ITEM* pItem = sSelectedMenu->pItems;
         pItem != nullptr && pItem->pKeyword != nullptr; ++pItem) {
      itt_Output("%-8s   %s", pItem->pKeyword, pItem->pHelp != nullptr ? pItem->pHelp : "");
    }
    return;
  }
  for (int i = 0; i < itt_NrOfMenus(); ++i) {
    itt_Output("%-8s   %s", itt_MenuAt(i).pName, itt_MenuAt(i).pTitle);
  }
}

// The text of a directive behind its first `skip` characters ("" when the
// line is shorter).
const char* itt_TextBehind(const char* pLine, std::size_t lineLength, std::size_t skip) {
  return lineLength > skip ? pLine + skip : "";
}

void itt_Include(const char* pLine, std::size_t lineLength) {
  if (!ITT_IsOutputToFile() && ITT_IncludeDepth() > 0) {
    ITT_OutputText(pLine);
  }
  std::array<char, ITT_LINE_SIZE> rest{};
  std::strncpy(rest.data(), itt_TextBehind(pLine, lineLength, 9), rest.size() - 1);
  const char* pName = ITT_GetWord(rest.data(), " ");
  if (pName == nullptr) {
    ITT_OutputText("!Error: parameter missing.");
    return;
  }
  ITT_OpenIncludeFile(pName);
}

// A menu selection and/or a command, from `pToken` on.
itt_Next itt_Command(char* pToken) {
  while (pToken != nullptr) {
    if (std::strcmp(pToken, ":") == 0) {
      sSelectedMenu = nullptr;
      pToken = ITT_GetToken(nullptr, kBlanks);
      continue;
    }
    if (sSelectedMenu == nullptr) {
      sSelectedMenu = itt_FindMenu(pToken);
      if (sSelectedMenu == nullptr) {
        itt_Output("!Error: Menu %s not found.", pToken);
        sLineResult = 1;
        return itt_Next::SLEEP;
      }
      pToken = ITT_GetToken(nullptr, kBlanks);
      continue;
    }
    const ITT_MENU_ITEM* pItem = itt_FindItem(*sSelectedMenu, pToken);
    if (pItem == nullptr || pItem->pHandler == nullptr) {
      itt_Output("ITT Error: Menu item %s not found.", pToken);
      sLineResult = 1;
      return itt_Next::SLEEP;
    }
    int count = 0;
    while (const char* pArgument = ITT_GetToken(nullptr, kBlanks)) {
      if (count == ITT_MAX_PARAMETERS) {
        itt_Output("!Error: To much parameters. MAX is %d", ITT_MAX_PARAMETERS);
        sLineResult = 1;
        return itt_Next::STOP;
      }
      itt_SetArgument(++count, pArgument);
    }
    bool goOn = true;
    if (sRunInCaller) {
      sLineResult = pItem->pHandler();
    } else {
      goOn = itt_RunCommand(pItem->pHandler, sExpectAssert, &sLineResult);
    }
    sExpectAssert = false;
    if (!goOn) {
      return itt_Next::STOP_AFTER_ASSERT;
    }
    if (sQuitRequested) {
      sQuitRequested = false;
      return itt_Next::QUIT;
    }
    return itt_Next::SLEEP;
  }
  return itt_Next::SLEEP;
}

// One line of a command file or the console, read into sLine: a comment, a
// directive, a menu selection and/or a command.
itt_Next itt_RunLine() {
  itt_ClearArguments();
  sLineResult = 0;
  char* pLine = sLine.data();
  while (*pLine == ' ' || *pLine == '\t') {
    ++pLine;
  }
  if (*pLine == '#') {
    itt_Output("%s", pLine);
    return itt_Next::NO_SLEEP;
  }
  if (*pLine == ';' || *pLine == '=' || *pLine == '\0') {
    return itt_Next::NO_SLEEP;
  }
  if (ITT_IsOutputToFile() ? !itt_StartsWith(pLine, "!LOG ") : ITT_IncludeDepth() > 0) {
    ITT_OutputText(pLine);
  }
  const std::size_t lineLength = std::strlen(pLine);
  char* pToken = ITT_GetToken(pLine, kBlanks);
  if (pToken == nullptr) {
    return itt_Next::NO_SLEEP;
  }
  if (itt_SameName(pToken, "!Q")) {
    return itt_Next::QUIT;
  }
  if (itt_SameName(pToken, "H")) {
    itt_PrintHelp();
  } else if (itt_SameName(pToken, "L")) {
    itt_ListMenu();
  } else if (itt_SameName(pToken, "!DBUG+")) {
    SIM_SetLcdState(kLcdDebugMonitor);
    KRN_DebugMonitor();
    SIM_SetLcdState(kLcdAfterDebugMonitor);
  } else if (itt_SameName(pToken, "!RESET")) {
    // nothing to reset in this system
  } else if (itt_SameName(pToken, "!LOG")) {
    ITT_OutputText(itt_TextBehind(pLine, lineLength, 5));
  } else if (itt_SameName(pToken, "!DOS")) {
    itt_RunHostCommand(itt_TextBehind(pLine, lineLength, 5));
  } else if (itt_SameName(pToken, "!DELAY")) {
    const char* pTime = ITT_GetToken(nullptr, kBlanks);
    std::int32_t error = 0;
    const std::uint32_t ms = pTime != nullptr ? LIB_DecStrToUInt32(pTime, &error) : 0;
    KRN_Sleep(ITT_MillisecondsToTicks(ms));
  } else if (itt_SameName(pToken, "!INCLUDE")) {
    itt_Include(pLine, lineLength);
  } else if (itt_SameName(pToken, "!EXPECTASSERT")) {
    sExpectAssert = true;
    return itt_Next::NO_SLEEP;
  } else {
    return itt_Command(pToken);
  }
  return itt_Next::SLEEP;
}

itt_Next itt_HandleLine() {
  sLine.fill('\0');
  if (ITT_ReadLine(sLine.data()) != 0) {
    itt_ClearArguments();
    return itt_Next::END_OF_INPUT;
  }
  return itt_RunLine();
}

// After a stop on an assertion, on a console: the user reads the messages
// first. Without a terminal nobody could press the key.
void itt_WaitForKey() {
  if (ITT_IsOutputToFile() || ::isatty(STDIN_FILENO) == 0) {
    return;
  }
  ITT_OutputText("ITT Message: Press a key to continue");
  itt_TakeKey();
  while (!itt_TakeKey() && !itt_InputEnded()) {
    KRN_Sleep(kKeyPollTicks);
  }
}

}  // namespace

int ITT_Interpreter() {
  ITT_SetTestTimeout(0);
  sExpectAssert = false;
  for (;;) {
    if (ITT_IncludeDepth() == 0) {
      std::array<char, 64> prompt{};
      std::snprintf(prompt.data(), prompt.size(), "%s> ",
                    sSelectedMenu != nullptr ? sSelectedMenu->pName : "");
      HostOutputText(prompt.data());
    }
    switch (itt_HandleLine()) {
      case itt_Next::SLEEP:
        KRN_Sleep(1);
        break;
      case itt_Next::NO_SLEEP:
        break;
      case itt_Next::QUIT:
      case itt_Next::END_OF_INPUT:
        return ITT_EXIT_OK;
      case itt_Next::STOP:
        return ITT_EXIT_FAILED;
      case itt_Next::STOP_AFTER_ASSERT:
        itt_WaitForKey();
        return ITT_EXIT_FAILED;
    }
  }
}

int ITT_RunCommandLine(const char* pLine) {
  sLine.fill('\0');
  std::strncpy(sLine.data(), pLine, sLine.size() - 1);
  sSelectedMenu = nullptr;
  sRunInCaller = true;
  itt_RunLine();
  sRunInCaller = false;
  itt_ClearArguments();
  return sLineResult;
}

void itt_ResetInterpreter() {
  sSelectedMenu = nullptr;
  sExpectAssert = false;
  sQuitRequested = false;
}

void itt_RequestQuit() { sQuitRequested = true; }

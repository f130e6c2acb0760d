// itt_menu.cpp - the menu list, the argument table and the running of one
// command line by a caller of its own (tests, the root menu).
#include <array>
#include <cctype>
#include <cstring>

#include "itt_local.h"

namespace {

std::array<ITT_MENU, ITT_MAX_MENUS> sMenus{};
int sNrOfMenus = 0;

// The line being run by ITT_RunCommandLine, cut into tokens in place.
std::array<char, ITT_LINE_SIZE> sLine{};
// Pointers into the line of the command that runs (positions 1 to 15).
std::array<const char*, ITT_MAX_PARAMETERS> sArguments{};

// Next blank- or tab-separated token of the line, terminated in place.
char* itt_NextToken(char*& pCursor) {
  while (*pCursor == ' ' || *pCursor == '\t') {
    ++pCursor;
  }
  if (*pCursor == '\0') {
    return nullptr;
  }
  char* pToken = pCursor;
  while (*pCursor != '\0' && *pCursor != ' ' && *pCursor != '\t') {
    ++pCursor;
  }
  if (*pCursor != '\0') {
    *pCursor++ = '\0';
  }
  return pToken;
}

}  // namespace

bool itt_SameName(const char* pA, const char* pB) {
  if (pA == nullptr || pB == nullptr) {
    return false;
  }
  while (*pA != '\0' && *pB != '\0') {
    if (std::toupper(static_cast<unsigned char>(*pA)) !=
        std::toupper(static_cast<unsigned char>(*pB))) {
      return false;
    }
    ++pA;
    ++pB;
  }
  return *pA == *pB;
}

bool itt_StartsWith(const char* pText, const char* pPrefix) {
  for (; *pPrefix != '\0'; ++pText, ++pPrefix) {
    if (*pText == '\0' || std::toupper(static_cast<unsigned char>(*pText)) !=
                              std::toupper(static_cast<unsigned char>(*pPrefix))) {
      return false;
    }
  }
  return true;
}

const char* itt_GetArgument(int position) {
  if (position < 1 || position > ITT_MAX_PARAMETERS) {
    return nullptr;
  }
  return sArguments[position - 1];
}

void itt_ClearArguments() { sArguments.fill(nullptr); }

void itt_SetArgument(int position, const char* pText) {
  if (position >= 1 && position <= ITT_MAX_PARAMETERS) {
    sArguments[position - 1] = pText;
  }
}

const ITT_MENU* itt_FindMenu(const char* pName) {
  for (int i = 0; i < sNrOfMenus; ++i) {
    if (itt_SameName(sMenus[i].pName, pName)) {
      return &sMenus[i];
    }
  }
  return nullptr;
}

const ITT_MENU_ITEM* itt_FindItem(const ITT_MENU& menu, const char* pKeyword) {
  for (const ITT_MENU_ITEM* pItem = menu.pItems; pItem != nullptr && pItem->pKeyword != nullptr;
       ++pItem) {
    if (itt_SameName(pItem->pKeyword, pKeyword)) {
      return pItem;
    }
  }
  return nullptr;
}

int itt_NrOfMenus() { return sNrOfMenus; }

const ITT_MENU& itt_MenuAt(int index) { return sMenus[index]; }

int ITT_AddMenu(const ITT_MENU* pMenu) {
  if (sNrOfMenus >= ITT_MAX_MENUS) {
    ITT_OutputText("!Error: Maximum number of menus reached");
    return 0;
  }
  sMenus[sNrOfMenus++] = *pMenu;
  return 0;
}

void ITT_ResetMenus() { sNrOfMenus = 0; }

int ITT_RunCommandLine(const char* pLine) {
  itt_ClearArguments();
  std::strncpy(sLine.data(), pLine, sLine.size() - 1);
  sLine[sLine.size() - 1] = '\0';
  char* pCursor = sLine.data();

  const char* pMenuName = itt_NextToken(pCursor);
  if (pMenuName == nullptr) {
    return 0;
  }
  const ITT_MENU* pMenu = itt_FindMenu(pMenuName);
  if (pMenu == nullptr) {
    itt_Output("!Error: Menu %s not found.", pMenuName);
    return 1;
  }
  const char* pKeyword = itt_NextToken(pCursor);
  const ITT_MENU_ITEM* pItem = pKeyword != nullptr ? itt_FindItem(*pMenu, pKeyword) : nullptr;
  if (pItem == nullptr || pItem->pHandler == nullptr) {
    itt_Output("ITT Error: Menu item %s not found.", pKeyword != nullptr ? pKeyword : "");
    return 1;
  }
  int count = 0;
  while (const char* pToken = itt_NextToken(pCursor)) {
    if (count == ITT_MAX_PARAMETERS) {
      itt_Output("!Error: To much parameters. MAX is %d", ITT_MAX_PARAMETERS);
      itt_ClearArguments();
      return 1;
    }
    itt_SetArgument(++count, pToken);
  }
  const int result = pItem->pHandler();
  itt_ClearArguments();
  return result;
}

// itt_menu.cpp - the menu list and the argument table.
#include <array>
#include <cctype>

#include "itt_local.h"

namespace {

// Holds the registered menus and the arguments of the current command, and looks up menus and
// items by name. ITT_AddMenu appends in order and the search runs from the front, so a later menu
// with a name already in use is never found by itt_FindMenu. Argument positions count from 1 and
// are shifted by one for the array.
std::array<ITT_MENU, ITT_MAX_MENUS> sMenus{};
int sNrOfMenus = 0;

// Pointers into the line of the command that runs (positions 1 to 15).
std::array<const char*, ITT_MAX_PARAMETERS> sArguments{};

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
  // The loop ends when either text does; only two terminators compare equal here, so "LOG" and
  // "LOGS" differ.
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
  // The list has no count: an entry with a null keyword must end it.
  for (const ITT_MENU_ITEM* pItem = menu.pItems; pItem != nullptr && pItem->pKeyword != nullptr;
       ++pItem) {
    if (itt_SameName(pItem->pKeyword, pKeyword)) {
      return pItem;
    }
  }
  return nullptr;
}

int itt_NrOfMenus() { return sNrOfMenus; }

// There is no range check; index must be from 0 to itt_NrOfMenus() - 1.
const ITT_MENU& itt_MenuAt(int index) { return sMenus[index]; }

int ITT_AddMenu(const ITT_MENU* pMenu) {
  if (sNrOfMenus >= ITT_MAX_MENUS) {
    ITT_OutputText("!Error: Maximum number of menus reached");
    return 0;
  }
  // Only the ITT_MENU itself is copied; the items it points to must stay valid while the menu is
  // registered.
  sMenus[sNrOfMenus++] = *pMenu;
  return 0;
}

// Old entries stay in sMenus, but lookups stop at the count and new menus overwrite them.
void ITT_ResetMenus() { sNrOfMenus = 0; }

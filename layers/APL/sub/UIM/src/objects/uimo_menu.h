// uimo_menu.h - what a menu and its items tell each other and the objects
// that place themselves by a menu: the layout of the rows (y upward inside
// the menu window, row 0 at the bottom) and whether a row can be chosen.
#pragma once

#include <cstdint>

#include "ism.h"
#include "uir.h"

// The menu window's width.
std::int16_t UIMO_MenuGetWidth(UIR_HANDLE hMenu);
// The top (PosY2) of the item at index `row` of the menu's child list.
std::int16_t UIMO_MenuGetItemTop(UIR_HANDLE hMenu, std::uint8_t row);

// The item's text width in the default font (0 for a separator or an
// invisible item), its height (0 invisible, 6 a separator, else the line
// height + 2) and its top row.
std::int16_t UIMO_MenuItemGetWidth(UIR_HANDLE hItem);
std::int16_t UIMO_MenuItemGetHeight(UIR_HANDLE hItem);
std::int16_t UIMO_MenuItemGetTop(UIR_HANDLE hItem);
// Visible, not a separator, and enabled.
bool UIMO_MenuItemIsSelectable(UIR_HANDLE hItem);
// The item's report set (taken at its open; empty without a callback).
ISM_REPORT_SET UIMO_MenuItemGetNotfReq(UIR_HANDLE hItem);
// Draws the item into its menu's window (the menu's paint calls it).
void uimo_MenuItemPaint(UIR_HANDLE hItem, std::int16_t menuWidth);

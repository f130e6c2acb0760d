// uir_table_local.h - inside the UI object table: the row form of the row
// files, the UI heap that holds every variable record, and the rows of
// each kind.
#pragma once

#include <array>
#include <cstddef>

#include "ios_kbd.h"
#include "uim.h"
#include "uim_entry.h"
#include "uims_cbl.h"
#include "uims_chp.h"
#include "uims_dtf.h"
#include "uims_dsl.h"
#include "uims_lis.h"
#include "uims_rcl.h"
#include "uims_sav.h"
#include "uims_swi.h"
#include "uir_table.h"

// One row of a row file: the handle, the kind's constant record and the
// variable record it uses.
template <typename Res>
struct uir_ROW {
  UIR_HANDLE hObj;
  Res res;
  void* pVar;
};

// The variable records of the entry switch's children: only one of them is
// open at a time.
union uir_ENTRY_VARS {
  UIR_ENTRY_BOX_VAR EntryBox;
  UIR_MENU_VAR Menu;
  UIR_DIALOG_BOX_VAR DialogBox;
  UIR_PIN_CODE_BOX_VAR PinCodeBox;
  UIR_DATE_BOX_VAR DateBox;
  UIR_TIME_BOX_VAR TimeBox;
};

// The most items a menu holds; the items of one row share a record.
inline constexpr std::size_t uir_MAX_MENU_ROWS = 9;

// The UI heap. Objects that are never open together share a record: all
// bars; the buttons of one soft key; the entry switch's children; the items
// of one menu row; the message boxes; the short messages; the info boxes;
// the two list boxes. The rest have their own.
struct uir_HEAP {
  std::array<UIR_SWITCH_VAR, UIR_NR_OF_SWITCHES> Switch;
  UIR_BUTTON_BAR_VAR ButtonBar;
  std::array<UIR_BUTTON_VAR, 5> Button;
  uir_ENTRY_VARS Entry;
  std::array<UIR_MENU_ITEM_VAR, uir_MAX_MENU_ROWS> MenuItem;
  UIR_MSG_BOX_VAR MsgBox;
  std::array<UIR_PARA_BOX_VAR, 116> ParaBox;
  UIR_SHORT_MSG_VAR ShortMsg;
  UIR_EDIT_BOX_VAR EditBox;
  UIR_LIST_BOX_VAR ListBox;
  UIR_PIN_CODE_BOX_VAR PinCodeBox;  // the PIN page's box
  UIR_INFO_BOX_VAR InfoBox;
  std::array<UIR_TEXT_BOX_VAR, 13> TextBox;
  UIR_DATASET_BROWSER_VAR DatasetBrowser;
  UIR_TABLE_VAR Table;
};
extern uir_HEAP uir_Heap;

extern const std::array<uir_ROW<UIR_ROOT_RES>, 1> uir_RootRows;
extern const std::array<uir_ROW<UIR_CONTAINER_RES>, 15> uir_ContainerRows;
extern const std::array<uir_ROW<UIR_SWITCH_RES>, 17> uir_SwitchRows;
extern const std::array<uir_ROW<UIR_BUTTON_BAR_RES>, 21> uir_ButtonBarRows;
extern const std::array<uir_ROW<UIR_BUTTON_RES>, 82> uir_ButtonRows;
extern const std::array<uir_ROW<UIR_ENTRY_BOX_RES>, 24> uir_EntryBoxRows;
extern const std::array<uir_ROW<UIR_MENU_RES>, 26> uir_MenuRows;
extern const std::array<uir_ROW<UIR_MENU_ITEM_RES>, 107> uir_MenuItemRows;
extern const std::array<uir_ROW<UIR_MSG_BOX_RES>, 27> uir_MsgBoxRows;
extern const std::array<uir_ROW<UIR_PARA_BOX_RES>, 116> uir_ParaBoxRows;
extern const std::array<uir_ROW<UIR_SHORT_MSG_RES>, 19> uir_ShortMsgRows;
extern const std::array<uir_ROW<UIR_EDIT_BOX_RES>, 1> uir_EditBoxRows;
extern const std::array<uir_ROW<UIR_DIALOG_BOX_RES>, 1> uir_DialogBoxRows;
extern const std::array<uir_ROW<UIR_LIST_BOX_RES>, 2> uir_ListBoxRows;
extern const std::array<uir_ROW<UIR_DATASET_BROWSER_RES>, 1> uir_DatasetBrowserRows;
extern const std::array<uir_ROW<UIR_PIN_CODE_BOX_RES>, 6> uir_PinCodeBoxRows;
extern const std::array<uir_ROW<UIR_DATE_BOX_RES>, 1> uir_DateBoxRows;
extern const std::array<uir_ROW<UIR_TIME_BOX_RES>, 1> uir_TimeBoxRows;
extern const std::array<uir_ROW<UIR_INFO_BOX_RES>, 12> uir_InfoBoxRows;
extern const std::array<uir_ROW<UIR_TEXT_BOX_RES>, 13> uir_TextBoxRows;
extern const std::array<uir_ROW<UIR_TABLE_RES>, 1> uir_TableRows;

// Fills the firmware's table from the row files (UIR_Init).
void uir_BuildObjectTable();
// The heap check: the size each kind's variable record has against the
// size the heap reserves for it; a mismatch is written to the test tool's
// output.
void uir_CheckHeap();
// Aims the table pointer at another table (the tests' fixtures); an empty
// span aims it back at the firmware's own.
void uir_UseObjectTable(std::span<const UIR_OBJECT> table);

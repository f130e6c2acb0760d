// uir_table.cpp - the UI object table: built from the row files at INIT and
// read by the kind handlers through one pointer.
#include <array>

#include "idb.h"
#include "uir_table_local.h"

uir_HEAP uir_Heap{};

namespace {

// Written by UIR_Init before any task runs; read-only afterwards.
std::array<UIR_OBJECT, UIR_NR_OF_OBJECTS> sObjectTable{};
// The table in use: the firmware's own unless a test aims it elsewhere.
std::span<const UIR_OBJECT> sTableInUse{sObjectTable};

template <typename Res, std::size_t N>
void PlaceRows(std::uint8_t kind, const std::array<uir_ROW<Res>, N>& rows) {
  for (const uir_ROW<Res>& row : rows) {
    IDB_ASSERT_MSG(row.hObj < UIR_NR_OF_OBJECTS, "UI object %u: handle outside the table",
                   static_cast<unsigned>(row.hObj));
    UIR_OBJECT& entry = sObjectTable[row.hObj];
    IDB_ASSERT_MSG(entry.ObjectType == UIR_NO_TYPE, "UI object %u: two rows",
                   static_cast<unsigned>(row.hObj));
    entry = UIR_OBJECT{kind, &row.res, row.pVar};
  }
}

}  // namespace

void uir_BuildObjectTable() {
  sObjectTable.fill(UIR_OBJECT{UIR_NO_TYPE, nullptr, nullptr});
  PlaceRows(UIR_ROOT, uir_RootRows);
  PlaceRows(UIR_CONTAINER, uir_ContainerRows);
  PlaceRows(UIR_SWITCH, uir_SwitchRows);
  PlaceRows(UIR_BUTTON_BAR, uir_ButtonBarRows);
  PlaceRows(UIR_BUTTON, uir_ButtonRows);
  PlaceRows(UIR_ENTRY_BOX, uir_EntryBoxRows);
  PlaceRows(UIR_MENU, uir_MenuRows);
  PlaceRows(UIR_MENU_ITEM, uir_MenuItemRows);
  PlaceRows(UIR_MSG_BOX, uir_MsgBoxRows);
  PlaceRows(UIR_PARA_BOX, uir_ParaBoxRows);
  PlaceRows(UIR_SHORT_MSG, uir_ShortMsgRows);
  PlaceRows(UIR_EDIT_BOX, uir_EditBoxRows);
  PlaceRows(UIR_DIALOG_BOX, uir_DialogBoxRows);
  PlaceRows(UIR_LIST_BOX, uir_ListBoxRows);
  PlaceRows(UIR_DATASET_BROWSER, uir_DatasetBrowserRows);
  PlaceRows(UIR_PIN_CODE_BOX, uir_PinCodeBoxRows);
  PlaceRows(UIR_DATE_BOX, uir_DateBoxRows);
  PlaceRows(UIR_TIME_BOX, uir_TimeBoxRows);
  PlaceRows(UIR_INFO_BOX, uir_InfoBoxRows);
  PlaceRows(UIR_TEXT_BOX, uir_TextBoxRows);
  PlaceRows(UIR_TABLE, uir_TableRows);
}

void uir_UseObjectTable(std::span<const UIR_OBJECT> table) {
  sTableInUse = table.empty() ? std::span<const UIR_OBJECT>{sObjectTable} : table;
}

std::span<const UIR_OBJECT> UIR_GetObjectTable() { return sTableInUse; }

std::span<const UIR_OBJECT> UIR_ObjectTable() { return sObjectTable; }

const UIR_OBJECT& UIR_GetObject(UIR_HANDLE hObj) {
  // A handle kept over a warm restart must not index beyond the table.
  IDB_ASSERT_MSG(hObj < sTableInUse.size(), "hObj < UIR_NR_OF_OBJECTS");
  return sTableInUse[hObj];
}

std::uint8_t UIR_GetObjectType(UIR_HANDLE hObj) { return UIR_GetObject(hObj).ObjectType; }

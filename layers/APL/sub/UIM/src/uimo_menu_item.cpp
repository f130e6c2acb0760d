// uimo_menu_item.cpp - the menu item (kind UIR_MENU_ITEM). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_MENU_ITEM, "UIR_GetObjectType(hObj) == UIR_MENU_ITEM");
}
}  // namespace

void UIMO_MenuItemOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MenuItemClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MenuItemUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MenuItemNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_MenuItemHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

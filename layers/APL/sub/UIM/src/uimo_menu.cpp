// uimo_menu.cpp - the menu (kind UIR_MENU). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_MENU, "UIR_GetObjectType(hObj) == UIR_MENU");
}
}  // namespace

void UIMO_MenuOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MenuClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MenuUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MenuNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_MenuHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

// uimo_button_bar.cpp - the soft-key bar (kind UIR_BUTTON_BAR). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_BUTTON_BAR, "UIR_GetObjectType(hObj) == UIR_BUTTON_BAR");
}
}  // namespace

void UIMO_ButtonBarOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ButtonBarClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ButtonBarUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ButtonBarNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_ButtonBarHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

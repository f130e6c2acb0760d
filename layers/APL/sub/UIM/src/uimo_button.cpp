// uimo_button.cpp - the soft-key button (kind UIR_BUTTON). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_BUTTON, "UIR_GetObjectType(hObj) == UIR_BUTTON");
}
}  // namespace

void UIMO_ButtonOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ButtonClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ButtonUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ButtonNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_ButtonHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

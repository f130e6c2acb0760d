// uimo_short_msg.cpp - the short message (kind UIR_SHORT_MSG). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_SHORT_MSG, "UIR_GetObjectType(hObj) == UIR_SHORT_MSG");
}
}  // namespace

void UIMO_ShortMsgOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ShortMsgClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ShortMsgUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ShortMsgNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_ShortMsgHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

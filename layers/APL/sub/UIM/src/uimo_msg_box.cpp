// uimo_msg_box.cpp - the message box (kind UIR_MSG_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_MSG_BOX, "UIR_GetObjectType(hObj) == UIR_MSG_BOX");
}
}  // namespace

void UIMO_MsgBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MsgBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MsgBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_MsgBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_MsgBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

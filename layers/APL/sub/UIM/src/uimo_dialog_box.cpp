// uimo_dialog_box.cpp - the dialog box (kind UIR_DIALOG_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_DIALOG_BOX, "UIR_GetObjectType(hObj) == UIR_DIALOG_BOX");
}
}  // namespace

void UIMO_DialogBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DialogBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DialogBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DialogBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_DialogBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

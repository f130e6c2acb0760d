// uimo_edit_box.cpp - the edit box (kind UIR_EDIT_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_EDIT_BOX, "UIR_GetObjectType(hObj) == UIR_EDIT_BOX");
}
}  // namespace

void UIMO_EditBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_EditBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_EditBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_EditBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_EditBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

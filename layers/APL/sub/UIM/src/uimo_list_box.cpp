// uimo_list_box.cpp - the list box (kind UIR_LIST_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_LIST_BOX, "UIR_GetObjectType(hObj) == UIR_LIST_BOX");
}
}  // namespace

void UIMO_ListBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ListBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ListBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ListBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_ListBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

// uimo_date_box.cpp - the date box (kind UIR_DATE_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_DATE_BOX, "UIR_GetObjectType(hObj) == UIR_DATE_BOX");
}
}  // namespace

void UIMO_DateBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DateBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DateBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DateBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_DateBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

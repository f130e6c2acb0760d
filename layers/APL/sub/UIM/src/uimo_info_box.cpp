// uimo_info_box.cpp - the info box (kind UIR_INFO_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_INFO_BOX, "UIR_GetObjectType(hObj) == UIR_INFO_BOX");
}
}  // namespace

void UIMO_InfoBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_InfoBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_InfoBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_InfoBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_InfoBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

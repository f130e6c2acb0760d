// uimo_time_box.cpp - the time box (kind UIR_TIME_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_TIME_BOX, "UIR_GetObjectType(hObj) == UIR_TIME_BOX");
}
}  // namespace

void UIMO_TimeBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TimeBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TimeBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TimeBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_TimeBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

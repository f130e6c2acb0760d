// uimo_para_box.cpp - the parameter box (kind UIR_PARA_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_PARA_BOX, "UIR_GetObjectType(hObj) == UIR_PARA_BOX");
}
}  // namespace

void UIMO_ParaBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ParaBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ParaBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_ParaBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_ParaBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

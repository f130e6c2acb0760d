// uimo_text_box.cpp - the text box (kind UIR_TEXT_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_TEXT_BOX, "UIR_GetObjectType(hObj) == UIR_TEXT_BOX");
}
}  // namespace

void UIMO_TextBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TextBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TextBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TextBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_TextBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

// uimo_pin_code_box.cpp - the PIN code box (kind UIR_PIN_CODE_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_PIN_CODE_BOX, "UIR_GetObjectType(hObj) == UIR_PIN_CODE_BOX");
}
}  // namespace

void UIMO_PinCodeBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_PinCodeBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_PinCodeBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_PinCodeBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_PinCodeBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

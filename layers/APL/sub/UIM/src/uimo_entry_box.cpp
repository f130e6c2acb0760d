// uimo_entry_box.cpp - the entry box (kind UIR_ENTRY_BOX). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_ENTRY_BOX, "UIR_GetObjectType(hObj) == UIR_ENTRY_BOX");
}
}  // namespace

void UIMO_EntryBoxOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_EntryBoxClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_EntryBoxUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_EntryBoxNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_EntryBoxHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

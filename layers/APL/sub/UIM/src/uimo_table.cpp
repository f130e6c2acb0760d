// uimo_table.cpp - the table (kind UIR_TABLE). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_TABLE, "UIR_GetObjectType(hObj) == UIR_TABLE");
}
}  // namespace

void UIMO_TableOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TableClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TableUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_TableNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_TableHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

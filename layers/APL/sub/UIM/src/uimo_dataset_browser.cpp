// uimo_dataset_browser.cpp - the dataset browser (kind UIR_DATASET_BROWSER). So far it only checks its kind:
// it opens no window and reacts to nothing.
#include "idb.h"
#include "uim_objects.h"

namespace {
void CheckKind(UIR_HANDLE hObj) {
  IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_DATASET_BROWSER, "UIR_GetObjectType(hObj) == UIR_DATASET_BROWSER");
}
}  // namespace

void UIMO_DatasetBrowserOpen(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DatasetBrowserClose(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DatasetBrowserUpdate(UIR_HANDLE hObj) { CheckKind(hObj); }
void UIMO_DatasetBrowserNotify(UIR_HANDLE hObj, ISM_REPORT_SET) { CheckKind(hObj); }
void UIMO_DatasetBrowserHandleKey(UIR_HANDLE hObj, std::uint8_t) { CheckKind(hObj); }

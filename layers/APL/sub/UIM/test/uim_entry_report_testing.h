// uim_entry_report_testing.h - entry objects in fixture tests: the entry
// report as the fixtures' own report (only entry objects notify it, so a
// fixture that asks for it is notified when the test says so), and an
// entry object opened without the soft keys that open it.
#pragma once

#include "ism.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace uim_entry_report_testing {

inline ISM_REPORT_SET EntryReportSet() { return ISM_MakeReportSet(UIM_GetEntryReport()); }

inline void NotifyEntryReport(uim_testing::UiHarness& ui) {
  ui.Call([] { ISM_Notify(UIM_GetEntryReport()); });
}

// Makes hObj the entry object in a round of its own.
inline void OpenEntry(uim_testing::UiHarness& ui, UIR_HANDLE hObj) {
  static UIR_HANDLE sObj;
  sObj = hObj;
  ui.Call([] {
    UIM_SetEntryObject(sObj);
    UIM_ApplySetup();
  });
}

}  // namespace uim_entry_report_testing

// uim_entry_report_testing.h - the entry report as the fixtures' own
// report: only entry objects notify it, so a fixture that asks for it is
// notified when the test says so.
#pragma once

#include "ism.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace uim_entry_report_testing {

inline ISM_REPORT_SET EntryReportSet() { return ISM_MakeReportSet(UIM_GetEntryReport()); }

inline void NotifyEntryReport(uim_testing::UiHarness& ui) {
  ui.Call([] { ISM_Notify(UIM_GetEntryReport()); });
}

}  // namespace uim_entry_report_testing

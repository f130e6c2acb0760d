// uim_fixture_testing.h - the UI harness with rows of the UI object table
// replaced by a test's fixtures: the firmware's own table is copied in the
// start hook, the fixture rows are put in, and the copy is in use before
// the object tree opens. So a fixture object sits in the real tree (its
// parent opens, notifies and passes keys to it) with callbacks of the
// test's own where the screens are not built yet.
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "uim_testing.h"
#include "uir_table.h"
#include "uir_testing.h"

namespace uim_fixture {

struct Row {
  UIR_HANDLE hObj;
  std::uint8_t kind;
  const void* pRes;
  void* pVar = nullptr;  // null: the row's own variable record
};

inline std::array<UIR_OBJECT, UIR_NR_OF_OBJECTS> gTable{};
inline std::vector<Row> gRows;

// Harness options that put `rows` into the table before the tree opens.
inline uim_testing::HarnessOptions WithRows(std::initializer_list<Row> rows,
                                            uim_testing::HarnessOptions options = {}) {
  gRows.assign(rows.begin(), rows.end());
  auto afterStart = std::move(options.afterStart);
  options.afterStart = [afterStart] {
    const auto own = UIR_ObjectTable();
    std::copy(own.begin(), own.end(), gTable.begin());
    for (const Row& row : gRows) {
      UIR_OBJECT& entry = gTable[row.hObj];
      entry = UIR_OBJECT{row.kind, row.pRes, row.pVar != nullptr ? row.pVar : entry.pVar};
    }
    uir_testing::UseTable(gTable);
    if (afterStart) afterStart();
  };
  return options;
}

// The report set of the entry report, which only entry objects notify:
// fixtures ask for it and the tests notify it.
inline ISM_REPORT_SET EntryReportSet() { return ISM_MakeReportSet(UIM_GetEntryReport()); }
inline void NotifyEntryReport(uim_testing::UiHarness& ui) {
  ui.Call([] { ISM_Notify(UIM_GetEntryReport()); });
}

}  // namespace uim_fixture

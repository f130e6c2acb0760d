// uim_kinds_testing.h - fixture rows for the kind tests on the whole
// firmware: the firmware's own object table with some constant records
// replaced (the kind and the variable record stay), aimed at in the
// harness's start hook, before any task ran.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "dis.h"
#include "sim_lcd.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"
#include "uir_testing.h"

namespace uim_kinds_testing {

using Replacement = std::pair<UIR_HANDLE, const void*>;

// The table the harness uses; one per test process.
inline std::array<UIR_OBJECT, UIR_NR_OF_OBJECTS> gTable{};

// Harness options whose start hook puts the replacements in.
inline uim_testing::HarnessOptions WithRows(std::initializer_list<Replacement> rows) {
  std::vector<Replacement> copy(rows);
  return uim_testing::HarnessOptions{.simulator = false, .afterStart = [copy] {
                                       const auto table = UIR_ObjectTable();
                                       std::copy(table.begin(), table.end(), gTable.begin());
                                       for (const auto& [hObj, pRes] : copy)
                                         gTable[hObj].pRes = pRes;
                                       uir_testing::UseTable(gTable);
                                     }};
}

// A copy of a row's constant record to modify.
template <typename Res>
Res RowOf(UIR_HANDLE hObj) {
  uir_testing::BuildTable();
  return *static_cast<const Res*>(UIR_ObjectTable()[hObj].pRes);
}

// The LCD's colour value (12-bit) at (x, y), y upward from the screen's
// bottom, and the value of a colour number: the frame holds indices of the
// controller's colour table, which the layers fill with their colours.
inline std::uint16_t Pixel(const uim_testing::UiHarness& ui, int x, int y) {
  return SIM_GetLcdClut()[ui.Frame()[static_cast<std::size_t>((239 - y) * 320 + x)]];
}
inline std::uint16_t Color(std::uint8_t color) { return DIS_GetColorValue(color); }

// The window of the first line that contains the text.
inline const uim_testing::DrawnWindow* WindowWith(const uim_testing::UiHarness& ui,
                                                  const std::string& text) {
  for (const auto& [hWindow, window] : ui.Texts()) {
    for (const auto& line : window.lines) {
      if (line.text.find(text) != std::string::npos) return &window;
    }
  }
  return nullptr;
}

// Puts the setup change in and shows it (in a firmware task).
inline void ApplyInSetup(uim_testing::UiHarness& ui, void (*set)(UIR_HANDLE), UIR_HANDLE h) {
  ui.Call([set, h] {
    set(h);
    UIM_ApplySetup();
  });
}

}  // namespace uim_kinds_testing

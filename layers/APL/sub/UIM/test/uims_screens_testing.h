// uims_screens_testing.h - keys through the screens in the whole-firmware
// tests: choosing a menu item, a measurement, timing a busy box, and
// whether a soft key is drawn grey, and the names of the stored datasets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imc.h"
#include "ios_kbd.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"

namespace uims_screens_testing {

// The stored datasets' names, in the list's order. Called in a firmware
// context.
inline std::vector<std::string> DatasetNames() {
  std::vector<std::string> names;
  IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
  for (std::uint32_t i = 0; i < IMC_GetDatasetCnt(); ++i, h = IMC_GetNextDataset(h)) {
    names.emplace_back(IMC_GetDatasetName(h));
  }
  return names;
}

inline constexpr UIR_HANDLE kMeasurementMenu = 161;
inline constexpr UIR_HANDLE kItemTdma = 280;
inline constexpr UIR_HANDLE kItemChannelPower = 281;
inline constexpr UIR_HANDLE kItemDtf = 285;

// Opens the menu of the soft key (unless the bar opened it as its default)
// and chooses the item with ENTER.
inline void Choose(uim_testing::UiHarness& ui, std::uint8_t softKey, UIR_HANDLE hItem) {
  if (ui.CurrentSetup().EntryObject == UIR_NULL_OBJECT) ui.Press(softKey);
  static UIR_HANDLE sItem;
  sItem = hItem;
  ui.Call([] {
    UIM_SetSelectedMenuItem(sItem);
    UIM_ApplySetup();
  });
  ui.Press(KEY_ENTER);
}

// MEAS, then the item of the MEASUREMENT menu (the bar's default button
// opens it).
inline void ChooseMeasurement(uim_testing::UiHarness& ui, UIR_HANDLE hItem) {
  ui.Press(KEY_MEAS);
  ASSERT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_MEAS);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kMeasurementMenu);
  Choose(ui, KEY_F1, hItem);
}

// Presses the key that opens a busy box and runs until the box has
// closed; the virtual time from the press on.
inline std::uint64_t MsUntilBoxCloses(uim_testing::UiHarness& ui, std::uint8_t key,
                                      std::uint32_t limitMs) {
  const std::uint64_t start = ui.Kernel().NowMs();
  ui.Press(key);
  EXPECT_NE(ui.CurrentSetup().MessageBox, UIR_NULL_OBJECT);
  while (ui.CurrentSetup().MessageBox != UIR_NULL_OBJECT &&
         ui.Kernel().NowMs() - start < limitMs) {
    ui.Advance(100);
  }
  return ui.Kernel().NowMs() - start;
}

// Whether the first line that holds the label is drawn grey.
inline bool Grey(const uim_testing::UiHarness& ui, const std::string& label) {
  const auto line = ui.Find(label);
  return line.has_value() && line->grey != 0;
}

}  // namespace uims_screens_testing

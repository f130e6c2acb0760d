// uims_page_testing.h - reading an info page as the UI test harness saw
// it drawn: each row's label and value with its place, and the checks every
// page shares (labels ending in a colon, colons in line).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "uim.h"
#include "uim_objects.h"
#include "uim_testing.h"
#include "uir_table.h"

namespace uims_page_testing {

using uim_testing::UiHarness;

inline std::string Utf8(const char* pBytes) {
  return uim_testing::DecodeDrawnText(pBytes, std::strlen(pBytes), nullptr);
}

struct Row {
  std::int16_t y;
  std::string label;
  std::string value;
  std::int16_t labelWidth;
};

// Opens the page in a round of its own and reads what each row drew.
inline std::vector<Row> OpenPage(UiHarness& ui, UIR_HANDLE hPage) {
  static UIR_HANDLE sPage;
  sPage = hPage;
  ui.Call([] {
    UIM_OpenObject(sPage);
    ISM_Notify(UIM_GetSetupReport());
  });
  std::vector<Row> rows;
  const auto* pPage = UIR_GetRes<UIR_INFO_BOX_RES>(hPage);
  for (std::uint8_t i = 0; i < pPage->NrOfChilds; ++i) {
    const UIR_HANDLE hRow = pPage->phChild[i];
    const auto* pRes = UIR_GetRes<UIR_PARA_BOX_RES>(hRow);
    const auto* pVar = UIR_GetVar<UIR_PARA_BOX_VAR>(hRow);
    EXPECT_TRUE(ui.Texts().contains(pVar->hLabelWindow)) << hRow;
    EXPECT_TRUE(ui.Texts().contains(pVar->hValueWindow)) << hRow;
    if (!ui.Texts().contains(pVar->hLabelWindow) || !ui.Texts().contains(pVar->hValueWindow)) continue;
    const auto& label = ui.Texts().at(pVar->hLabelWindow);
    const auto& value = ui.Texts().at(pVar->hValueWindow);
    EXPECT_EQ(label.rect.y1, pRes->PosY) << hRow;
    EXPECT_EQ(value.rect.y1, pRes->PosY) << hRow;
    EXPECT_EQ(label.rect.x1, 6) << hRow;
    char expected[32];
    pRes->psfGetValue(expected, sizeof expected);
    EXPECT_EQ(value.lines.at(0).text, Utf8(expected)) << hRow;
    rows.push_back({pRes->PosY, label.lines.at(0).text, value.lines.at(0).text,
                    static_cast<std::int16_t>(label.rect.x2 - label.rect.x1 + 1)});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y > b.y; });
  return rows;
}

// The row labels of a page, top down, without their padding.
inline std::vector<std::string> Labels(const std::vector<Row>& rows) {
  std::vector<std::string> labels;
  for (const Row& row : rows) {
    std::string text = row.label;
    const std::size_t end = text.find("  ");
    labels.push_back(text.substr(0, std::min(end, text.find(':'))));
  }
  return labels;
}

inline std::vector<std::int16_t> Ys(const std::vector<Row>& rows) {
  std::vector<std::int16_t> ys;
  for (const Row& row : rows) ys.push_back(row.y);
  return ys;
}

// The colons line up: every label of a page within 2 pixels of the others.
inline void ExpectAlignedLabels(const std::vector<Row>& rows) {
  const auto [narrowest, widest] = std::minmax_element(
      rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.labelWidth < b.labelWidth; });
  EXPECT_LE(widest->labelWidth - narrowest->labelWidth, 2)
      << narrowest->label << " " << narrowest->labelWidth << ", " << widest->label << " "
      << widest->labelWidth;
  for (const Row& row : rows) EXPECT_EQ(row.label.back(), ':') << row.label;
}

}  // namespace uims_page_testing

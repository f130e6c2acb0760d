// uims_titles_under_type_change_test.cpp - the measurement title and the
// status page's measurement row of a type with a title, painted by a
// viewer's update after the type went to no measurement (the standby of a
// switch-off) or to the analyser (a PC's PS), before the pass that takes
// their screen down: they paint, and the pass then runs the new type.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "imc.h"
#include "imc_manager.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "uim_testing.h"
#include "wim.h"

namespace {

using uim_testing::UiHarness;

struct ScreenType {
  std::int32_t type;
  const char* title;  // what the title and the measurement row read
};

constexpr ScreenType kTitled[] = {
    {MEASUREMENT_TRG, "Track"},        {MEASUREMENT_PWS, "Power Sensor"},
    {MEASUREMENT_CHP, "CHAN PWR USER"}, {MEASUREMENT_TDA, "TDMA PWR USER"},
    {MEASUREMENT_DTF, "DTF Uncal"},
};
constexpr std::int32_t kUntitled[] = {MEASUREMENT_NON, MEASUREMENT_SPA};

// The type changes, then a viewer paints every window that needs it, all
// in one round: the screen is still the old type's.
void ChangeTypeUnderAViewersPaint(UiHarness& ui, std::int32_t next) {
  ui.Call([next] {
    IMC_msSetMeasurementType(next);
    WIM_InvalidateAll();
    WIM_PaintWindows();
  });
}

// The screen of `shown` up, its standard (where it has one) the user's.
void ShowType(UiHarness& ui, const ScreenType& shown) {
  ui.Call([&] { IMC_msSetMeasurementType(shown.type); });
  ui.Call([&] {
    if (shown.type == MEASUREMENT_CHP) IMC_msSetChannelPowerStandard(CHP_STANDARD_USER);
    if (shown.type == MEASUREMENT_TDA) IMC_msSetTdmaStandard(TDMA_STANDARD_USER);
  });
}

std::int32_t ActiveType(UiHarness& ui) {
  std::int32_t type = -1;
  ui.Call([&] { type = IMC_GetActiveMeasurementType(); });
  return type;
}

// Each titled type's screen up (the measurement screen, or STATUS's page),
// then the type changed under a viewer's paint: the screen paints and the
// pass runs the new type.
void ExpectEachTitledScreenPaintsUnderATypeChange(bool statusPage) {
  for (const ScreenType& shown : kTitled) {
    for (const std::int32_t next : kUntitled) {
      SCOPED_TRACE(std::string(shown.title) + " -> " + std::to_string(next));
      UiHarness ui;
      ShowType(ui, shown);
      ASSERT_TRUE(ui.Settle());
      if (statusPage) ui.Press(KEY_STATUS);
      ASSERT_TRUE(ui.Find(statusPage ? "Measurement" : shown.title).has_value());
      ChangeTypeUnderAViewersPaint(ui, next);
      ASSERT_TRUE(ui.Settle());
      EXPECT_EQ(ActiveType(ui), next);
    }
  }
}

TEST(UimsTitlesUnderTypeChange, TheMeasurementScreenPaintsForATypeWithoutATitle) {
  ExpectEachTitledScreenPaintsUnderATypeChange(false);
}

TEST(UimsTitlesUnderTypeChange, TheStatusPagePaintsForATypeWithoutATitle) {
  ExpectEachTitledScreenPaintsUnderATypeChange(true);
}

}  // namespace

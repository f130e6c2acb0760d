// uims_boxes_under_type_change_test.cpp - a frequency box the user opened
// stays open when a PC changes the measurement under it; where the new
// measurement gives the box's value no say (the cable length's span, the
// power sensor without a centre), its keys set nothing and the instrument
// sweeps on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imc_frequency.h"
#include "imc_manager.h"
#include "imc_settings.h"
#include "ios_kbd.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

struct BoxCase {
  const char* name;
  std::vector<std::uint8_t> openKeys;  // after the bar's key
  std::uint8_t barKey;
  std::int32_t type;
  double (*value)();  // what the box's keys would have changed
};

TEST(UimsBoxesUnderTypeChange, KeysOfABoxWithoutASayChangeNothing) {
  const BoxCase cases[] = {
      {"span box, distance to fault", {}, KEY_SPAN, MEASUREMENT_DTF, IMC_msGetSpan},
      {"start box, distance to fault", {KEY_F3}, KEY_FREQ, MEASUREMENT_DTF, IMC_msGetSpan},
      {"stop box, distance to fault", {KEY_F4}, KEY_FREQ, MEASUREMENT_DTF, IMC_msGetSpan},
      {"centre box, power sensor", {}, KEY_FREQ, MEASUREMENT_PWS, IMC_msGetCenterFreq},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiHarness ui;
    ui.Press(c.barKey);
    for (const std::uint8_t key : c.openKeys) ui.Press(key);
    // The PC's change, as a PS of the type node makes it.
    ui.Call([&] { IMC_msSetMeasurementType(c.type); });
    ASSERT_TRUE(ui.Settle());
    double before = 0.0;
    ui.Call([&] { before = c.value(); });
    for (const std::uint8_t key : {KEY_RIGHT, KEY_UP, KEY_LEFT, KEY_DOWN}) ui.Press(key);
    ui.Type("5");
    ui.Press(KEY_UNIT2);
    ui.Advance(3000);
    double after = 0.0;
    std::int32_t type = 0;
    ui.Call([&] {
      after = c.value();
      type = IMC_GetActiveMeasurementType();
    });
    EXPECT_EQ(type, c.type);
    EXPECT_DOUBLE_EQ(after, before);
  }
}

}  // namespace

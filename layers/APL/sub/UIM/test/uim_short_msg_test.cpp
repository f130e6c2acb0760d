// uim_short_msg_test.cpp - short messages on the whole firmware: where they
// stand (the entry position, by page and measurement), how long they stay,
// and the power-sensor error's text; the setter statuses that choose them.
#include <gtest/gtest.h>

#include <string>

#include "imc.h"
#include "ios_kbd.h"
#include "isc.h"
#include "uim_entry.h"
#include "uim_kinds_testing.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir_table.h"

namespace {

using uim_kinds_testing::WindowWith;
using uim_testing::UiHarness;

// Shows short messages through the setup and checks where their window stands, how long it stays
// and what it says. The message tests build a harness, set a message with Show and advance the
// harness's time in milliseconds to watch it go. The setter-status test needs no window: it calls
// the status functions directly and reads the chosen handle from the new setup.
constexpr UIR_HANDLE kOutOfRange = 446;
constexpr UIR_HANDLE kMinimumReached = 444;
constexpr UIR_HANDLE kSensorError = 460;

// Passing UIR_NULL_OBJECT takes the current message down.
void Show(UiHarness& ui, UIR_HANDLE hMsg) {
  uim_kinds_testing::ApplyInSetup(ui, UIM_SetShortMessage, hMsg);
}

struct PosCase {
  const char* name;
  UIR_HANDLE bar;
  std::int32_t type;
  std::uint8_t chpDisplay;
  std::uint8_t tdmaDisplay;
  std::int16_t posY;
};

TEST(UimShortMsg, StandsAtX21AndTheEntryPositionOfPageAndMeasurement) {
  // The page decides first: setup and status give 27 even with channel power shown. Otherwise a
  // display flag counts only with its own measurement, giving 55. So the SPA case with both flags
  // set stays at 37, as does hidden channel power with the TDMA flag on.
  const PosCase cases[] = {
      {"no page", UIR_BAR_FREQ, MEASUREMENT_SPA, 1, 1, 37},
      {"the setup page", UIR_BAR_SETUP, MEASUREMENT_SPA, 0, 0, 27},
      {"the status page", UIR_BAR_STATUS, MEASUREMENT_CHP, 1, 0, 27},
      {"the distance-to-fault list", UIR_BAR_DTF_LIST, MEASUREMENT_DTF, 0, 0, 37},
      {"channel power shown", UIR_BAR_FREQ, MEASUREMENT_CHP, 1, 0, 55},
      {"channel power hidden", UIR_BAR_FREQ, MEASUREMENT_CHP, 0, 1, 37},
      {"TDMA power shown", UIR_BAR_FREQ, MEASUREMENT_TDA, 0, 1, 55},
      {"TDMA power hidden", UIR_BAR_FREQ, MEASUREMENT_TDA, 1, 0, 37},
  };
  UiHarness ui;
  for (const PosCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Static, so that the lambda below can write it without a capture; each turn overwrites it.
    static std::int16_t posY = 0;
    ui.Call([&c] {
      // The setup written as it stands, without announcing it: only the
      // position is asked.
      IMC_SETUP setup{};
      // The current setup is read first, so that writing it back changes only the three fields set
      // below.
      IMC_GetMeasureSetup(&setup);
      setup.MeasurementType = c.type;
      setup.ChpDisplayIsActive = c.chpDisplay;
      setup.TdmaDisplayIsActive = c.tdmaDisplay;
      IMC_PutSetup(IMC_SETUP_MEASURE, &setup);
      UIM_SetButtonBar(c.bar);
      UIM_ApplySetup();
    });
    ui.Call([] { posY = UIM_GetEntryBoxPosY(); });
    EXPECT_EQ(posY, c.posY);
    Show(ui, kOutOfRange);
    const auto* pWindow = WindowWith(ui, "Out of range");
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->rect.x1, 21);
    // Both edges count, so the window is 147 pixels wide.
    EXPECT_EQ(pWindow->rect.x2, 21 + 146);
    EXPECT_EQ(pWindow->rect.y1, c.posY);
    EXPECT_EQ(pWindow->rect.y2 - pWindow->rect.y1 + 1, 15);
    // Clears the message so that the next case finds a newly placed window, not this one.
    Show(ui, UIR_NULL_OBJECT);
  }
}

TEST(UimShortMsg, GoesAfter3sOrAtTheNextKey) {
  UiHarness ui;
  Show(ui, kOutOfRange);
  ui.Advance(2600);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kOutOfRange);
  // 2600 + 800 = 3400 ms in all, so the two checks lie on either side of the 3 s limit.
  ui.Advance(800);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, 0);
  EXPECT_FALSE(ui.Find("Out of range").has_value());
  Show(ui, kOutOfRange);
  ui.Press(KEY_LEFT);
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, 0);
  EXPECT_FALSE(ui.Find("Out of range").has_value());
}

TEST(UimShortMsg, ASecondMessageGetsItsFull3s) {
  UiHarness ui;
  Show(ui, kOutOfRange);
  ui.Advance(2000);
  Show(ui, kMinimumReached);
  // 4400 ms after the first message but only 2400 ms after the second: a timer still running from
  // the first would have removed the second by now. Another 1000 ms takes the second past its own
  // 3 s.
  ui.Advance(2400);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, kMinimumReached);
  EXPECT_TRUE(ui.Find("Minimum reached").has_value());
  ui.Advance(1000);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().ShortMessage, 0);
}

TEST(UimShortMsg, ThePowerSensorErrorIsFilledInInOneAndTwoByteSlots) {
  UiHarness ui;
  static std::int32_t error = 0;
  // The expected text is built from the error number that the firmware reports at this moment, so
  // no particular value is assumed.
  ui.Call([] { error = IMC_GetPowerSensorError(); });
  Show(ui, kSensorError);
  EXPECT_TRUE(ui.Find("Power Sensor Error " + std::to_string(error)).has_value());
  Show(ui, UIR_NULL_OBJECT);
  ui.Call([] { ISC_SetLanguage(LANGUAGE_JAPANESE); });
  Show(ui, kSensorError);
  // The window is found by the number alone, since the words before it depend on the language.
  const auto* pWindow = WindowWith(ui, " " + std::to_string(error));
  ASSERT_NE(pWindow, nullptr);
  EXPECT_EQ(pWindow->rect.y2 - pWindow->rect.y1 + 1, 21);  // the taller two-byte font
  // A percent sign left in the line would mean that the number's placeholder was not filled in.
  EXPECT_EQ(pWindow->lines.front().text.find("%"), std::string::npos);
}

// The setter statuses choose their short message (statuses 0 to 7; the
// status is the low 16 bits of the setter's answer).
TEST(UimSetStatus, EachFormShowsItsMessages) {
  using Row = std::array<UIR_HANDLE, 8>;
  struct Form {
    const char* name;
    void (*show)(std::uint32_t);
    Row messages;
  };
  // The set and step forms differ only for statuses 1 and 2, where a step has a message for each.
  // The two range forms choose no message from status 3 on.
  const Form forms[] = {
      {"set", UIM_ShowSetStatus, {0, 446, 446, 441, 440, 442, 443, 0}},
      {"step", UIM_ShowStepStatus, {0, 444, 445, 441, 440, 442, 443, 0}},
      {"range", UIM_ShowRangeStatus, {0, 446, 446, 0, 0, 0, 0, 0}},
      {"range step", UIM_ShowRangeStepStatus, {0, 444, 445, 0, 0, 0, 0, 0}},
  };
  for (const Form& form : forms) {
    for (std::uint32_t status = 0; status < 8; ++status) {
      // A handle that no row expects is set beforehand, so an expected 0 passes only if the
      // function really clears the message.
      UIM_SetShortMessage(999);
      form.show(status | 0x00050000u);  // bits above the status are ignored
      EXPECT_EQ(UIM_GetNewSetup().ShortMessage, form.messages[status])
          << form.name << " " << status;
    }
  }
}

}  // namespace

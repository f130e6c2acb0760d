// uim_clock_box_test.cpp - the time box and the date box on the whole
// firmware, opened as the entry object, with a fixture clock in place of
// the setup screen's callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ios_kbd.h"
#include "isc.h"
#include "uim.h"
#include "uim_entry_report_testing.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"

namespace {

using uim_entry_report_testing::OpenEntry;
using uim_testing::UiHarness;

// The fixture clock and what the boxes did to it.
struct Clock {
  std::uint8_t hour = 12;
  std::uint8_t minute = 30;
  std::uint16_t year = 2026;
  std::uint8_t month = 6;
  std::uint8_t day = 15;
  // Counts SetTime and SetDate calls alike, so a test can tell a box that wrote nothing back from
  // one that wrote an unchanged value.
  int sets = 0;
  std::vector<std::string> changed;  // "hour", "month" ... per step callback
};
Clock gClock;

// Keys other than KEY_LEFT and KEY_RIGHT return the value as it came. There is no range check:
// hour 23 stepped right gives 24, and 0 stepped left wraps to 255, so the cases stay away from the
// ends.
std::uint8_t Step(std::uint8_t key, std::uint8_t value) {
  return static_cast<std::uint8_t>(key == KEY_RIGHT ? value + 1 : key == KEY_LEFT ? value - 1 : value);
}
// The field is logged whatever the key does to the value, so the log gives the order in which the
// box asked the callbacks, not the size of the steps.
std::uint8_t ChangeHour(std::uint8_t key, std::uint8_t hour) {
  gClock.changed.push_back("hour");
  return Step(key, hour);
}
std::uint8_t ChangeMinute(std::uint8_t key, std::uint8_t minute) {
  gClock.changed.push_back("minute");
  return Step(key, minute);
}
void SetTime(std::uint8_t hour, std::uint8_t minute) {
  gClock.hour = hour;
  gClock.minute = minute;
  ++gClock.sets;
}
std::uint8_t GetHour() { return gClock.hour; }
std::uint8_t GetMinute() { return gClock.minute; }
// Does not go through Step, whose 8-bit value would cut 2026 down to 234. KEY_LEFT leaves the year
// as it is.
std::uint16_t ChangeYear(std::uint8_t key, std::uint16_t year) {
  gClock.changed.push_back("year");
  return static_cast<std::uint16_t>(key == KEY_RIGHT ? year + 1 : year);
}
std::uint8_t ChangeMonth(std::uint8_t key, std::uint8_t month) {
  gClock.changed.push_back("month");
  return Step(key, month);
}
std::uint8_t ChangeDay(std::uint8_t key, std::uint8_t day) {
  gClock.changed.push_back("day");
  return Step(key, day);
}
void SetDate(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  gClock.year = year;
  gClock.month = month;
  gClock.day = day;
  ++gClock.sets;
}
std::uint16_t GetYear() { return gClock.year; }
std::uint8_t GetMonth() { return gClock.month; }
std::uint8_t GetDay() { return gClock.day; }

// The row is handed to the harness by address, so it has to outlive every harness built on it;
// hence namespace scope.
const UIR_TIME_BOX_RES kTimeBox{19, 5, 10, "Time:", ChangeHour, ChangeMinute, SetTime, GetHour, GetMinute};
const UIR_DATE_BOX_RES kDateBox{19, 5, 10, "Date:", ChangeYear, ChangeMonth, ChangeDay, SetDate, GetYear, GetMonth, GetDay};

constexpr UIR_HANDLE kTime = 475;
constexpr UIR_HANDLE kDate = 474;



// The characters the value window shows, one per cell.
std::string ShownValue(const UiHarness& ui, std::uint16_t hWindow) {
  std::string text;
  // A closed window has no entry in Texts(), where at() would throw; the marker text makes the
  // comparison fail readably instead.
  if (!ui.Texts().contains(hWindow)) return "(closed)";
  for (const uim_testing::DrawnLine& line : ui.Texts().at(hWindow).lines) text += line.text;
  return text;
}

const std::string kPlaceholder = "\xc2\x85";  // the blank digit place, as drawn

struct TimeCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  std::uint8_t hour;
  std::uint8_t minute;
  // True where typed digits are accepted and the box lingers; false where the last key must
  // already have closed it.
  bool closesAfterOneSecond;
};

TEST(UimTimeBox, KeySequencesSetTheClockAndAcceptedTheBoxClosesOneSecondLater) {
  UiHarness ui(uim_kinds_testing::WithRows({{kTime, &kTimeBox}}));
  // Digits overwrite the shown 12:30 from the left. In the second case 1 leaves the cursor on the
  // 2, BACK blanks that, and the lone 1 reads as hour 1. In the third, both minute places are
  // blanked and count as 0.
  const TimeCase kCases[] = {
      {"typed 0745", {KEY_0, KEY_7, KEY_4, KEY_5}, 7, 45, true},
      {"1, BACK, ENTER: hour 1", {KEY_1, KEY_BACK, KEY_ENTER}, 1, 30, true},
      {"BACK twice over the minutes", {KEY_1, KEY_2, KEY_3, KEY_BACK, KEY_BACK, KEY_ENTER}, 12, 0, true},
      {"a knob step on the hours, ENTER, a step on the minutes, ENTER",
       {KEY_RIGHT, KEY_ENTER, KEY_LEFT, KEY_ENTER}, 13, 29, false},
      {"CANCEL sets nothing", {KEY_1, KEY_CANCEL}, 12, 30, false},
  };
  for (const TimeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The reset comes before the open because the box takes its first text from this clock: 12:30
    // is expected as soon as it is open.
    gClock = Clock{};
    OpenEntry(ui, kTime);
    ASSERT_EQ(ui.CurrentSetup().EntryObject, kTime);
    const auto* pVar = UIR_GetVar<UIR_TIME_BOX_VAR>(kTime);
    EXPECT_EQ(ShownValue(ui, pVar->hValueWindow), "12:30");
    EXPECT_EQ(ui.Texts().at(pVar->hLabelWindow).lines.at(0).text, "Time:");
    for (const std::uint8_t key : c.keys) ui.Press(key);
    EXPECT_EQ(gClock.hour, c.hour);
    EXPECT_EQ(gClock.minute, c.minute);
    // The two advances bracket the second: at 700 ms the box must still be the entry object, at
    // 1200 ms it must be gone.
    if (c.closesAfterOneSecond) {
      EXPECT_EQ(ui.CurrentSetup().EntryObject, kTime);  // kept while the timer runs
      ui.Advance(700);
      ui.Settle();
      EXPECT_EQ(ui.CurrentSetup().EntryObject, kTime);
      ui.Advance(500);
      ui.Settle();
    }
    EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
    // A failed EXPECT does not end the loop. Clearing the entry object here lets the next case
    // start with none, even if this one left its box open.
    ui.Call([] {
      UIM_SetEntryObject(UIR_NULL_OBJECT);
      UIM_ApplySetup();
    });
  }
}

TEST(UimTimeBox, BackBlanksThePositionUnderTheCursorAndMovesLeft) {
  UiHarness ui(uim_kinds_testing::WithRows({{kTime, &kTimeBox}}));
  gClock = Clock{};
  OpenEntry(ui, kTime);
  const auto* pVar = UIR_GetVar<UIR_TIME_BOX_VAR>(kTime);
  // The rows build on one another within a single open box. After KEY_5 the cursor has passed the
  // colon and stands on the last place, which still shows the old 0, so the first BACK blanks that
  // 0 and not the 5.
  const struct {
    std::uint8_t key;
    std::string shown;
  } kSteps[] = {
      {KEY_0, "02:30"},
      {KEY_9, "09:30"},
      {KEY_5, "09:50"},
      {KEY_BACK, "09:5" + kPlaceholder},  // the cursor was on the last place
      {KEY_BACK, "09:" + kPlaceholder + kPlaceholder},
      {KEY_BACK, "0" + kPlaceholder + ":" + kPlaceholder + kPlaceholder},
      {KEY_BACK, kPlaceholder + kPlaceholder + ":" + kPlaceholder + kPlaceholder},
      {KEY_BACK, kPlaceholder + kPlaceholder + ":" + kPlaceholder + kPlaceholder},  // stays at place 0
      {KEY_2, "2" + kPlaceholder + ":" + kPlaceholder + kPlaceholder},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.shown);
    ui.Press(step.key);
    EXPECT_EQ(ShownValue(ui, pVar->hValueWindow), step.shown);
  }
  // Editing alone never reaches SetTime: the last key fills only the first place, and no ENTER was
  // given.
  EXPECT_EQ(gClock.sets, 0);
}

// The statement runs in the death test's child process, so the harness is built inside it. The
// pattern is a regular expression, which is why the plus signs are escaped.
TEST(UimTimeBox, ASecondInstanceAsserts) {
  EXPECT_EXIT(
      {
        UiHarness ui(uim_kinds_testing::WithRows({{kTime, &kTimeBox}}));
        OpenEntry(ui, kTime);
        ui.Call([] { UIM_OpenObject(kTime); });
      },
      testing::ExitedWithCode(1), "NrOfInstances\\+\\+ == 0");
}

// Date format 1 edits the month first and reads "mm/dd/yyyy"; format 0 the
// day and "dd/mm/yyyy". One harness per process: a case each.
class UimDateBox : public testing::TestWithParam<std::uint32_t> {};

TEST_P(UimDateBox, TheFirstFieldFollowsTheDateFormatAndTypingRunsLeftToRight) {
  const std::uint32_t format = GetParam();
  const bool monthFirst = format == 1;
  UiHarness ui(uim_kinds_testing::WithRows({{kDate, &kDateBox}}));
  static std::uint32_t sFormat;
  // Assigned apart from the declaration, since a static's initializer would run only once. The
  // captureless lambda below can then name the value.
  sFormat = format;
  ui.Call([] { ISC_SetDateFormat(sFormat); });
  gClock = Clock{};
  OpenEntry(ui, kDate);
  const auto* pVar = UIR_GetVar<UIR_DATE_BOX_VAR>(kDate);
  EXPECT_EQ(ShownValue(ui, pVar->hValueWindow), monthFirst ? "06/15/2026" : "15/06/2026");
  // RIGHT steps the current field by one and ENTER moves to the next: 6 to 7, 15 to 16 and 2026 to
  // 2027, in the order the format gives.
  ui.Press(KEY_RIGHT);
  ui.Press(KEY_ENTER);
  ui.Press(KEY_RIGHT);
  ui.Press(KEY_ENTER);
  ui.Press(KEY_RIGHT);
  const std::vector<std::string> order =
      monthFirst ? std::vector<std::string>{"month", "day", "year"}
                 : std::vector<std::string>{"day", "month", "year"};
  EXPECT_EQ(gClock.changed, order);
  EXPECT_EQ(ShownValue(ui, pVar->hValueWindow), monthFirst ? "07/16/2027" : "16/07/2027");
  ui.Press(KEY_ENTER);  // ENTER on the year: done
  // One call for the whole date: the two ENTERs between the fields set nothing.
  EXPECT_EQ(gClock.sets, 1);
  EXPECT_EQ(gClock.year, 2027);
  EXPECT_EQ(gClock.month, 7);
  EXPECT_EQ(gClock.day, 16);
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);

  // Typed from the first field through all eight digit places.
  gClock = Clock{};
  OpenEntry(ui, kDate);
  ui.Type("12252030");
  EXPECT_EQ(gClock.year, 2030);
  // With format 0 the digits 12 25 give day 12 and month 25. Neither the box nor the fixture
  // rejects that month, so the test can use one string for both formats.
  EXPECT_EQ(gClock.month, monthFirst ? 12 : 25);
  EXPECT_EQ(gClock.day, monthFirst ? 25 : 12);
  // The date is already set by the eighth digit, while the box stays open until its timer has run
  // out.
  EXPECT_EQ(ui.CurrentSetup().EntryObject, kDate);
  ui.Advance(1200);
  ui.Settle();
  EXPECT_EQ(ui.CurrentSetup().EntryObject, UIR_NULL_OBJECT);
}

INSTANTIATE_TEST_SUITE_P(DateFormats, UimDateBox, testing::Values(0u, 1u));

}  // namespace

namespace {

// The way a user opens it: SETUP, GENERAL (F1), from DATE... to TIME...,
// ENTER. It shows the firmware's clock.
TEST(UimTimeBox, SetupGeneralTimeOpensTheTimeBoxWhichTakesTypedDigits) {
  // No rows are replaced here, so the firmware's own callbacks run and the clock has to be set
  // through ISC before the box opens.
  UiHarness ui;
  ui.Call([] {
    ISC_SetHour(10);
    ISC_SetMinute(20);
    // Starting at second 0 leaves the shown 10:20 the longest time before the minute changes.
    ISC_SetSecond(0);
  });
  ui.Press(KEY_SETUP);
  ui.Press(KEY_F1);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 219);
  ui.Press(KEY_DOWN);
  EXPECT_EQ(ui.CurrentSetup().SelectedMenuItem, 220);
  ui.Press(KEY_ENTER);
  ASSERT_EQ(ui.CurrentSetup().EntryObject, kTime);
  const auto* pVar = UIR_GetVar<UIR_TIME_BOX_VAR>(kTime);
  EXPECT_EQ(ui.Texts().at(pVar->hLabelWindow).lines.at(0).text, "Time:");
  // Above the setup page (entry position 27).
  EXPECT_EQ(ui.Texts().at(pVar->hLabelWindow).rect.y1, 27);
  EXPECT_EQ(ShownValue(ui, pVar->hValueWindow), "10:20");
  // Two digits fill the hour places only; the minutes keep the 20 read at the open.
  ui.Type("07");
  EXPECT_EQ(ShownValue(ui, pVar->hValueWindow), "07:20");
  EXPECT_TRUE(ui.Find("INSTRUMENT SETUP").has_value());
}

}  // namespace

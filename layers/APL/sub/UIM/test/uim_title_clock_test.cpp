// uim_title_clock_test.cpp - the title line's clock of the STATUS, SETUP
// and list pages on the whole firmware, read off the LCD controller's
// picture every 20 ms: it shows each new second of the instrument's clock
// within a few ticks of it, also while a PC's commands keep the application
// busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app_task_testing.h"
#include "gdr.h"
#include "ios_kbd.h"
#include "isc.h"
#include "ism.h"
#include "krn.h"
#include "lib_time.h"
#include "sim_lcd_reference.h"
#include "uim_lcd_text_testing.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

std::string TimeText(std::uint32_t seconds) {
  char text[ISC_DATE_TIME_TEXT_SIZE];
  ISC_FormatDateTime(text, LIB_TIME{seconds, 0, 0});
  return std::string(text).substr(std::strlen(text) - 8);  // "hh:mm:ss"
}

struct ClockWatch {
  int samples = 0;
  int unread = 0;     // samples showing none of the last four seconds
  int maxLagMs = 0;   // how long after a new second the old one still showed
  int idle = 0;       // samples with the notification task idle
};

// Watches the time field (x 248..317, y 228..239) for `ms` of virtual
// time; `step` runs the firmware for about 20 ms.
template <typename Step>
ClockWatch Watch(int ms, Step step) {
  ClockWatch watch;
  uim_lcd_testing::Frame frame{};
  for (int t = 0; t < ms; t += 20) {
    step();
    LIB_TIME now{};
    LIB_GetSystemTime(&now);
    sim_reference::ComposeFrame(frame.data());
    ++watch.samples;
    watch.idle += ISM_IsTaskIdle() == 1 ? 1 : 0;
    int shown = -1;
    for (int back = 0; back < 4 && shown < 0; ++back) {
      const std::string text = TimeText(now.seconds - static_cast<std::uint32_t>(back));
      if (uim_lcd_testing::FindText(frame, GDR_GetDefaultFont(), text, 248, 228, 317, 239).found) {
        shown = back;
      }
    }
    if (shown < 0) {
      ++watch.unread;
    } else if (shown > 0) {
      watch.maxLagMs = std::max(watch.maxLagMs, (shown - 1) * 1000 + now.milliseconds);
    }
  }
  return watch;
}

// The application timers' steps keep to the instrument's clock, so the
// redraw comes with the second: the tick that ends the timer, the round that
// draws it and the frame, each up to a tick (the sampling adds one more).
constexpr int kAllowedLagMs = 3 * 20;

TEST(UimTitleClock, ShowsTheInstrumentsClockWithinOneStep) {
  UiHarness ui;
  ui.Press(KEY_STATUS);
  ASSERT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
  const ClockWatch watch = Watch(6000, [&ui] { ui.Advance(20); });
  EXPECT_EQ(watch.unread, 0) << "of " << watch.samples;
  EXPECT_LE(watch.maxLagMs, kAllowedLagMs);
  // About one round a second, each waiting up to 200 ms for the harness's
  // frame: the notification task is idle most of the time (a round every
  // step would leave it idle less than half of it).
  EXPECT_GE(watch.idle * 4, watch.samples * 3) << watch.idle << " of " << watch.samples;
}

// A PC that polls holds "ISM_Sema" for most of the time: the clock still
// keeps up, and the rounds it starts leave the keys their turn.
TEST(UimTitleClock, KeepsUpWhileAPcKeepsTheApplicationBusy) {
  UiHarness ui;
  ui.Press(KEY_SETUP);
  ASSERT_TRUE(ui.Find("INSTRUMENT SETUP").has_value());
  const ClockWatch watch = Watch(6000, [&ui] {
    // A command that holds the semaphore for a tick, then one tick free.
    kvx_testing::RunAppCall(ui.Kernel(), [] { KRN_Sleep(1); });
    ui.Advance(20);
  });
  EXPECT_EQ(watch.unread, 0) << "of " << watch.samples;
  EXPECT_LE(watch.maxLagMs, kAllowedLagMs);
  // The keys still get their turn.
  ui.Press(KEY_STATUS);
  EXPECT_TRUE(ui.Find("INSTRUMENT STATUS").has_value());
}

}  // namespace

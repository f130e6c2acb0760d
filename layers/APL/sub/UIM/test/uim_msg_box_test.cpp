// uim_msg_box_test.cpp - message boxes on the whole firmware: their height,
// the two-byte fonts of the Asian slots, the notes without answers, and a
// box that waits for its action and its own second.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gdr.h"
#include "ios_kbd.h"
#include "isc.h"
#include "ism.h"
#include "txt.h"
#include "uim.h"
#include "uim_kinds_testing.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir.h"
#include "uir_texts.h"

namespace {

using uim_kinds_testing::RowOf;
using uim_kinds_testing::WindowWith;
using uim_kinds_testing::WithRows;
using uim_testing::UiHarness;

constexpr UIR_HANDLE kOverwriteBox = 298;  // three English lines, a title, two answers
constexpr UIR_HANDLE kCalibratingBox = 300;

void ShowBox(UiHarness& ui, UIR_HANDLE hBox) {
  uim_kinds_testing::ApplyInSetup(ui, UIM_SetMessageBox, hBox);
}

// The line whose text is exactly `text`.
std::optional<uim_testing::DrawnLine> FindLine(const UiHarness& ui, const std::string& text) {
  for (const auto& [hWindow, window] : ui.Texts()) {
    for (const auto& line : window.lines) {
      if (line.text == text) return line;
    }
  }
  return std::nullopt;
}

TEST(UimMsgBox, ThreeLinesAndATitleGiveTheBoxItsHeight) {
  UiHarness ui;
  ShowBox(ui, kOverwriteBox);
  const auto* pBox = WindowWith(ui, "OVERWRITE DATASET");
  ASSERT_NE(pBox, nullptr);
  const int h = TXT_GetFontHeight(GDR_GetDefaultFont());
  EXPECT_EQ(pBox->rect.x1, 0);
  EXPECT_EQ(pBox->rect.x2, 319);
  EXPECT_EQ(pBox->rect.y1, 0);
  EXPECT_EQ(pBox->rect.y2 - pBox->rect.y1 + 1, 30 + 3 * h + 6 + h + 5);
  EXPECT_TRUE(ui.Find("Dataset already exists!").has_value());
  EXPECT_TRUE(ui.Find("press CANCEL to use an other name.").has_value());
  // The answers over the soft keys; the bar is hidden.
  const auto answer = FindLine(ui, "OVERWRITE");
  ASSERT_TRUE(answer.has_value());
  EXPECT_LT(answer->y, 23);
  EXPECT_FALSE(ui.Find("CENTER").has_value());
  // Every key goes to the box: a hard key selects no bar.
  ui.Press(KEY_SPAN);
  EXPECT_EQ(ui.CurrentSetup().SelectedButtonBar, UIR_BAR_FREQ);
}

// A pair text's bytes up to its end pair.
std::string PairText(const char* p) {
  std::size_t n = 0;
  while (p[n] != 0) n += 2;
  return std::string(p, n);
}

TEST(UimMsgBox, AChineseBoxDrawsItsTextsInFont4AndItsAnswersInFont0) {
  UiHarness ui;
  ui.Call([] { ISC_SetLanguage(LANGUAGE_CHINESE); });
  ShowBox(ui, kOverwriteBox);
  const UIR_MSG_BOX_TEXTS& texts = UIR_MessageBoxTexts[kOverwriteBox - 295];
  const std::string title = PairText(texts.Title[7]);
  const std::string expected =
      uim_testing::DecodeDrawnText(title.data(), title.size(), UIR_GetFont(4));
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(FindLine(ui, expected).has_value()) << expected;
  // The answers in one-byte text of the default font.
  EXPECT_TRUE(FindLine(ui, "OVERWRITE").has_value());
  EXPECT_TRUE(FindLine(ui, "CANCEL").has_value());
}

TEST(UimMsgBox, TheWarmingUpNoteShowsItsTextInTheBarsPlace) {
  UiHarness ui;
  ui.Call([] { ISM_ShowWarmingUpBusy(); });
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 322);
  const auto line = ui.Find("Warming up busy");
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->x, 10);
  EXPECT_LT(line->y, 23);
  const auto* pBox = WindowWith(ui, "Warming up busy");
  EXPECT_EQ(pBox->rect.y2 - pBox->rect.y1 + 1, 23);
}

// The calibrating box with an action: its ready report and its callback
// recorded.
ISM_REPORT gReady = ISM_NO_REPORT;
int gCalls = 0;
ISM_REPORT ReadyReport() { return gReady; }
void ActionReady(void*) {
  ++gCalls;
  UIM_SetMessageBox(UIR_NULL_OBJECT);
}

class UimActionBox : public testing::Test {
 protected:
  static uim_testing::HarnessOptions Rows() {
    static const UIR_MSG_BOX_RES box = [] {
      UIR_MSG_BOX_RES res = RowOf<UIR_MSG_BOX_RES>(kCalibratingBox);
      res.psfGetActionReadyReport = ReadyReport;
      res.psfActionReady = ActionReady;
      return res;
    }();
    return WithRows({{kCalibratingBox, &box}});
  }
  UimActionBox() : ui(Rows()) {
    gCalls = 0;
    ui.Call([] { gReady = ISM_AllocateReport(); });
  }
  void Ready() {
    ui.Call([] { ISM_Notify(gReady); });
  }
  void Wait(std::uint32_t ms) {
    ui.Advance(ms);
    ui.Settle();
  }
  UiHarness ui;
};

TEST_F(UimActionBox, ReadyBeforeTheSecondCallsBackOnceWhenTheSecondIsOver) {
  ShowBox(ui, kCalibratingBox);
  ASSERT_TRUE(ui.Find("Calibrating OPEN, please wait...").has_value());
  Wait(200);
  Ready();
  EXPECT_EQ(gCalls, 0);
  Wait(1200);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(ui.CurrentSetup().MessageBox, 0);
  Wait(1500);
  EXPECT_EQ(gCalls, 1);
}

TEST_F(UimActionBox, ReadyAfterTheSecondCallsBackAtOnce) {
  ShowBox(ui, kCalibratingBox);
  Wait(1500);
  EXPECT_EQ(gCalls, 0);
  Ready();
  EXPECT_EQ(gCalls, 1);
}

TEST_F(UimActionBox, AnActionCompleteAtOpenStillWaitsForTheSecond) {
  // The ready report comes in the round that opens the box.
  ui.Call([] {
    gReady = UIM_GetSetupReport();
    UIM_SetMessageBox(kCalibratingBox);
    UIM_ApplySetup();
  });
  EXPECT_EQ(gCalls, 0);
  Wait(1400);
  EXPECT_EQ(gCalls, 1);
}

}  // namespace

// uim_pages_test.cpp - the info box, the list box, the dataset browser and
// the printing of the status page on the whole firmware; the lists and the
// printed page are fixture rows in the real object tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include "dis_testing.h"
#include "gdr.h"
#include "imc.h"
#include "isc.h"
#include "ios_kbd.h"
#include "pim.h"
#include "pim_testing.h"
#include "txt.h"
#include "uim.h"
#include "uim_entry_report_testing.h"
#include "uim_kinds_testing.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uim_testing.h"
#include "uir.h"

namespace {

using uim_testing::UiHarness;

int Width(const std::string& text, const TXT_FONT* pFont = nullptr) {
  return static_cast<int>(TXT_GetStringWidth(text.c_str(), pFont != nullptr ? pFont : GDR_GetDefaultFont()));
}

bool PageLayerOpaque() { return dis_layerInfo[5].background == 1; }

// Makes the bar the current one in a round of its own.
void SelectBar(UiHarness& ui, UIR_HANDLE hBar) {
  static UIR_HANDLE sBar;
  sBar = hBar;
  ui.Call([] {
    UIM_SetButtonBar(sBar);
    UIM_ApplySetup();
  });
}

// ---------------------------------------------------------------------------
// Info box

TEST(UimInfoBox, TheStatusPageMakesLayer5OpaqueWithItsTitleLineAndItsCloseMakesItTransparent) {
  UiHarness ui;
  EXPECT_FALSE(PageLayerOpaque());
  ui.Press(KEY_STATUS);
  EXPECT_TRUE(PageLayerOpaque());
  const auto title = ui.Find("INSTRUMENT STATUS");
  ASSERT_TRUE(title.has_value());
  EXPECT_GE(title->y, 228);
  ui.Press(KEY_FREQ);
  EXPECT_FALSE(PageLayerOpaque());
  EXPECT_FALSE(ui.Find("INSTRUMENT STATUS").has_value());
}

TEST(UimInfoBox, Page479ShowsOnlyItsTitleLineAndLeavesLayer5TransparentWhateverItWas) {
  UiHarness ui;
  ui.Call([] {
    DIS_SetLayerMode(5, DIS_BACKGROUND);
    UIM_OpenObject(UIR_INFO_BOX_STATUS_NONE);
    ISM_Notify(UIM_GetSetupReport());
  });
  const auto* pVar = UIR_GetVar<UIR_INFO_BOX_VAR>(UIR_INFO_BOX_STATUS_NONE);
  const std::uint16_t windows[] = {pVar->hDateWindow, pVar->hTitleWindow, pVar->hTimeWindow,
                                   pVar->hRuleWindow};
  for (const std::uint16_t h : windows) ASSERT_TRUE(ui.Texts().contains(h)) << h;
  EXPECT_EQ(ui.Texts().at(pVar->hTitleWindow).lines.at(0).text, "INSTRUMENT STATUS");
  EXPECT_EQ(ui.Texts().at(pVar->hDateWindow).lines.size(), 1u);
  EXPECT_EQ(ui.Texts().at(pVar->hTimeWindow).lines.size(), 1u);
  EXPECT_TRUE(ui.Texts().at(pVar->hRuleWindow).lines.empty());
  EXPECT_EQ(ui.Texts().at(pVar->hRuleWindow).rect.y1, 227);
  EXPECT_TRUE(PageLayerOpaque());
  ui.Call([] {
    UIM_CloseObject(UIR_INFO_BOX_STATUS_NONE);
    ISM_Notify(UIM_GetSetupReport());
  });
  for (const std::uint16_t h : windows) EXPECT_FALSE(ui.Texts().contains(h));
  EXPECT_FALSE(PageLayerOpaque());
}

TEST(UimInfoBox, TheSetupPageShowsItsRowsAndItsDateAndTimeRunWithNoKeyPressed) {
  UiHarness ui;
  ui.Call([] {
    ISC_SetHour(23);
    ISC_SetMinute(59);
    ISC_SetSecond(58);
  });
  ui.Press(KEY_SETUP);
  const auto* pVar = UIR_GetVar<UIR_INFO_BOX_VAR>(UIR_INFO_BOX_SETUP);
  ASSERT_TRUE(ui.Texts().contains(pVar->hTimeWindow));
  EXPECT_TRUE(ui.Find("INSTRUMENT SETUP").has_value());
  // Its labelled rows, placed on the page.
  const auto row = ui.Find("Printer Type");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->x, 6);
  EXPECT_GE(row->y, 132);
  EXPECT_LT(row->y, 144);
  EXPECT_TRUE(ui.Find("Date Format").has_value());
  const std::string date = ui.Texts().at(pVar->hDateWindow).lines.at(0).text;
  const std::string time = ui.Texts().at(pVar->hTimeWindow).lines.at(0).text;
  EXPECT_EQ(time.substr(0, 5), "23:59");
  ui.Advance(3000);
  ui.Settle();
  EXPECT_NE(ui.Texts().at(pVar->hTimeWindow).lines.at(0).text, time);
  EXPECT_EQ(ui.Texts().at(pVar->hTimeWindow).lines.at(0).text.substr(0, 5), "00:00");
  EXPECT_NE(ui.Texts().at(pVar->hDateWindow).lines.at(0).text, date);
}

// ---------------------------------------------------------------------------
// List box 464 ("DATASET LIST" page) with a fixture list, refreshed on the
// dataset-list report and the entry report, so that its own notify counts
// the rounds its keys started.

constexpr std::uint16_t kItems = 40;  // each case starts with 40 items
std::uint16_t gItems = kItems;
int gEntryRounds = 0;
// Called once in each notify that meets the list's reports.
std::uint16_t NrOfItems() {
  if (UIM_IsReportNotified(UIM_GetEntryReport())) ++gEntryRounds;
  return gItems;
}
ISM_REPORT_SET ListReports() {
  return ISM_JoinReportSets(ISM_MakeReportSet(IMC_GetReport(IMC_REPORT_DATASET_LIST)),
                            uim_entry_report_testing::EntryReportSet());
}
const char* ItemName(std::uint16_t item) {
  static char name[16];
  std::snprintf(name, sizeof name, "ITEM %02u", static_cast<unsigned>(item));
  return name;
}
LIB_TIME ItemTime(std::uint16_t item) { return LIB_TIME{item * 3600u, 0, 0}; }
bool Locked(std::uint16_t item) { return item == 1; }
const UIR_LIST_BOX_RES kList{487, 5, 10, "No datasets available", nullptr, NrOfItems, ListReports, Locked, ItemName, ItemTime};

struct ListState {
  std::uint16_t first;
  std::uint16_t selected;
};
ListState State() {
  const auto* pVar = UIR_GetVar<UIR_LIST_BOX_VAR>(464);
  return {pVar->FirstItem, UIMO_ListBoxGetSelectedItem(464)};
}

class UimListBox : public testing::Test {
 protected:
  UimListBox() : ui(Rows()) { SelectBar(ui, UIR_BAR_DATASET_LIST); }
  // The list as each case starts it: a case before may have shortened it.
  static uim_testing::HarnessOptions Rows() {
    gItems = kItems;
    gEntryRounds = 0;
    return uim_kinds_testing::WithRows({{464, &kList}});
  }
  void Step(std::uint8_t key, ListState expected) {
    SCOPED_TRACE(static_cast<int>(key));
    ui.Press(key);
    EXPECT_EQ(State().first, expected.first);
    EXPECT_EQ(State().selected, expected.selected);
  }
  UiHarness ui;
};

TEST_F(UimListBox, DownPagesByFifteenThenToTheEndThenSelectsTheLast) {
  ASSERT_TRUE(ui.Find("DATASET LIST").has_value());
  const auto first = ui.Find("ITEM 00");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->x, 2 + 12);
  EXPECT_TRUE(ui.Find("ITEM 14").has_value());
  Step(KEY_DOWN, {15, 15});
  EXPECT_TRUE(ui.Find("ITEM 29").has_value());
  EXPECT_FALSE(ui.Find("ITEM 14").has_value());
  Step(KEY_DOWN, {25, 25});
  EXPECT_TRUE(ui.Find("ITEM 39").has_value());
  Step(KEY_DOWN, {25, 39});
  Step(KEY_DOWN, {25, 39});
  Step(KEY_UP, {10, 24});
}

TEST_F(UimListBox, UpOnTheFirstPageSelectsTheFirstAndTheKnobSteps) {
  Step(KEY_RIGHT, {0, 1});
  Step(KEY_RIGHT, {0, 2});
  Step(KEY_UP, {0, 0});
  Step(KEY_LEFT, {0, 0});
  for (int i = 0; i < 15; ++i) ui.Press(KEY_RIGHT);
  EXPECT_EQ(State().first, 1);
  EXPECT_EQ(State().selected, 15);
  // The lock of item 1 and the time of item 2 on their rows.
  EXPECT_TRUE(ui.Find("\xc2\x8f").has_value());
}

TEST_F(UimListBox, DeletingItemsPullsTheSelectionAndThePageToTheEnd) {
  Step(KEY_DOWN, {15, 15});
  Step(KEY_DOWN, {25, 25});
  Step(KEY_DOWN, {25, 39});
  gItems = 20;
  ui.Call([] { ISM_Notify(IMC_GetReport(IMC_REPORT_DATASET_LIST)); });
  EXPECT_EQ(State().first, 5);
  EXPECT_EQ(State().selected, 19);
  gItems = 0;
  ui.Call([] { ISM_Notify(IMC_GetReport(IMC_REPORT_DATASET_LIST)); });
  EXPECT_TRUE(ui.Find("No datasets available").has_value());
  Step(KEY_DOWN, {5, 19});  // an empty list takes no step
}

TEST_F(UimListBox, EveryKeyHandledNotifiesTheEntryReportAndNoneWhileAnEntryObjectOrMessageBoxIsUp) {
  gEntryRounds = 0;
  ui.Press(KEY_RIGHT);
  ui.Press(KEY_5);  // no step, still handled
  EXPECT_EQ(gEntryRounds, 2);
  EXPECT_EQ(State().selected, 1);

  for (const UIR_HANDLE hBlocking : {UIR_HANDLE{137}, UIR_HANDLE{295}}) {
    SCOPED_TRACE(hBlocking);
    static UIR_HANDLE sBlocking;
    sBlocking = hBlocking;
    ui.Call([] {
      if (sBlocking == 295) {
        UIM_SetMessageBox(sBlocking);
      } else {
        UIM_SetEntryObject(sBlocking);
      }
      UIM_ApplySetup();
    });
    gEntryRounds = 0;
    ui.Call([] { UIM_HandleObjectKey(464, KEY_RIGHT); });
    EXPECT_EQ(State().selected, 1);
    EXPECT_EQ(gEntryRounds, 0);
    ui.Call([] {
      UIM_SetMessageBox(UIR_NULL_OBJECT);
      UIM_SetEntryObject(UIR_NULL_OBJECT);
      UIM_ApplySetup();
    });
  }
}

TEST_F(UimListBox, ASelectionBeyondAShorterListIsTracedAndBecomesTheFirstItem) {
  Step(KEY_DOWN, {15, 15});
  // The list shrinks without its report: the next key finds the selection
  // outside the page and starts again at item 0.
  gItems = 3;
  ui.Call([] {
    UIR_GetVar<UIR_LIST_BOX_VAR>(464)->NrOfItems = 3;
    UIM_HandleObjectKey(464, KEY_LEFT);
  });
  EXPECT_EQ(State().first, 0);
  EXPECT_EQ(State().selected, 0);
  EXPECT_EQ(UIR_GetObjectType(464), UIR_LIST_BOX);
}

// ---------------------------------------------------------------------------
// Dataset browser (object 503 on the RECALL bar).

// Stores datasets under the names given, oldest first, then gives them
// those names as a remote transfer may leave them (IMC itself takes no
// body of more than 15 characters).
void StoreDatasets(std::initializer_list<const char*> names) {
  int number = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const IMC_DATASET_HANDLE h =
        IMC_CreateDataset(IMC_GetTraceDob(), IMC_GetMarkerDob(), MEASUREMENT_SPA, IMC_DATASET_SAVE);
    ASSERT_NE(h, nullptr);
    std::snprintf(h->name, sizeof h->name, "DATASET.%03d", number++);
    ASSERT_EQ(IMC_StoreDataset(h), 0);
  }
  IMC_DATASET_HANDLE h = IMC_GetFirstDataset();  // the newest: the last name
  for (auto it = std::rbegin(names); it != std::rend(names); ++it, h = IMC_GetNextDataset(h)) {
    std::snprintf(h->name, sizeof h->name, "%s", *it);
  }
}

std::string BrowserText(const UiHarness& ui) {
  const auto* pVar = UIR_GetVar<UIR_DATASET_BROWSER_VAR>(UIR_DATASET_BROWSER_OBJECT);
  if (!ui.Texts().contains(pVar->hWindow)) return "(no window)";
  const auto& lines = ui.Texts().at(pVar->hWindow).lines;
  return lines.empty() ? "" : lines[0].text;
}

TEST(UimDatasetBrowser, WithoutDatasetsItShowsNoDataSetsAndIgnoresTheKnob) {
  UiHarness ui;
  SelectBar(ui, UIR_BAR_RECALL);
  EXPECT_EQ(BrowserText(ui), "No data sets");
  ui.Knob(2);
  ui.Knob(-1);
  EXPECT_EQ(BrowserText(ui), "No data sets");
  EXPECT_EQ(IMC_GetRecallDataset(), nullptr);
}

TEST(UimDatasetBrowser, LongNamesAreShortenedToTheirBodyDotsAndNumberOrCutWithoutADot) {
  UiHarness ui;
  ui.Call([] {
    StoreDatasets({"MMMMMMMMMMMMMMMMMMMM",    // no dot
                   "MMMMMMMMMMMMMMMM.123",    // 20 characters, wider than the field
                   "SHORT.004"});
  });
  SelectBar(ui, UIR_BAR_RECALL);
  const int room = 123 - 8;
  // Newest first: the knob steps to the older ones.
  EXPECT_EQ(BrowserText(ui), "SHORT.004");
  ui.Knob(1);
  const std::string numbered = BrowserText(ui);
  ASSERT_GE(numbered.size(), 8u);
  EXPECT_EQ(numbered.substr(numbered.size() - 7), "....123");
  EXPECT_EQ(numbered.substr(0, 4), "MMMM");
  EXPECT_LE(Width(numbered), room);
  EXPECT_EQ(IMC_GetRecallDataset(), IMC_GetNextDataset(IMC_GetFirstDataset()));
  ui.Knob(1);
  const std::string cut = BrowserText(ui);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_EQ(cut.substr(0, 4), "MMMM");
  EXPECT_LE(Width(cut), room);
  ui.Knob(1);  // the oldest: no step
  EXPECT_EQ(BrowserText(ui), cut);
  ui.Press(KEY_UP);
  EXPECT_EQ(BrowserText(ui), numbered);
}

// A PC deletes datasets (DD) and the knob turns before the list's report
// has reached the browser: the step goes by the pool as it is now.
TEST(UimDatasetBrowser, AStepAfterDatasetsWentAwayUnheardGoesByThePoolAsItIs) {
  UiHarness ui;
  ui.Call([] { StoreDatasets({"A.001", "B.002", "C.003", "D.004"}); });
  SelectBar(ui, UIR_BAR_RECALL);
  ui.Knob(2);
  EXPECT_EQ(BrowserText(ui), "B.002");
  static std::string sShown;
  ui.Call([] {
    // The two oldest go; the step comes in the same round, unheard.
    IMC_DATASET_HANDLE h = IMC_GetFirstDataset();
    for (int i = 0; i < 2; ++i) h = IMC_GetNextDataset(h);
    const IMC_DATASET_HANDLE hOldest = IMC_GetNextDataset(h);
    IMC_DeleteDataset(hOldest);
    IMC_DeleteDataset(h);
    UIMO_DatasetBrowserHandleKey(UIR_DATASET_BROWSER_OBJECT, KEY_RIGHT);
    sShown = IMC_GetRecallDataset() != nullptr ? IMC_GetDatasetName(IMC_GetRecallDataset()) : "";
  });
  EXPECT_EQ(sShown, "C.003");
  EXPECT_EQ(BrowserText(ui), "C.003");
  ui.Knob(-1);
  EXPECT_EQ(BrowserText(ui), "D.004");
}

// ---------------------------------------------------------------------------
// UIM_PrintInfoBox on a fixture status page: page 480 (the spectrum's) with
// two rows of the fixture's own.

std::size_t SpanValue(char* p, std::size_t capacity) {
  std::snprintf(p, capacity, "%s", "10 MHz");
  return 6;
}
std::int16_t RowX(const UIR_PARA_BOX_RES*) { return 8; }
constexpr UIR_HANDLE kRows[] = {351, 352};
const UIR_INFO_BOX_RES kPage{26, kRows, 2, 5, 10, "INSTRUMENT STATUS", 1};
const UIR_PARA_BOX_RES kSpanRow{480, 5, 0, "Span:", 6, 204, 12, 310, SpanValue, nullptr, nullptr, nullptr, 1, 53, 56};
const UIR_PARA_BOX_RES kTitleRow{480, 5, 0, "Setup", 6, 192, 12, 310, nullptr, nullptr, RowX, nullptr, 1, 53, 56};

TEST(UimPrintInfoBox, PrintsEachLabelAtItsRowAndEachValueBehindItInTheCallersFont) {
  UiHarness ui(uim_kinds_testing::WithRows({{480, &kPage},
                                      {351, &kSpanRow},
                                      {352, &kTitleRow}}));
  static std::vector<pim_testing::PrintedText> sTexts;
  ui.Call([] {
    const std::uint8_t hDocument = PIM_CreateDocument();
    UIM_PrintInfoBox(hDocument, 0, 20, 0, UIR_GetFont(2));
    sTexts = pim_testing::DocumentTexts(hDocument);
    PIM_DestroyDocument(hDocument);
  });
  const TXT_FONT* pFont = UIR_GetFont(2);
  ASSERT_NE(TXT_GetFontHeight(pFont), TXT_GetFontHeight(GDR_GetDefaultFont()));
  ASSERT_EQ(sTexts.size(), 3u);
  const struct {
    const char* text;
    std::uint16_t xOffset;
    std::uint16_t yOffset;
  } kExpected[] = {
      {"Span:", 6, 204},
      {"10 MHz", static_cast<std::uint16_t>(6 + Width("Span:", pFont) + 4), 204},
      {"Setup", 8, 192},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sTexts[i].text, kExpected[i].text);
    EXPECT_EQ(sTexts[i].x, 20);
    EXPECT_EQ(sTexts[i].y, 0);
    EXPECT_EQ(sTexts[i].xOffset, kExpected[i].xOffset);
    EXPECT_EQ(sTexts[i].yOffset, kExpected[i].yOffset);
    EXPECT_EQ(sTexts[i].fontHeight, TXT_GetFontHeight(pFont));
  }
}

}  // namespace

// Tests of the window table: slots, the active window's attributes, and the
// preconditions that stop the firmware.
#include <functional>
#include <string>

#include "../../../test/idp_testing.h"
#include "wim_local.h"

namespace {

// Checks the window table from outside and inside: which slot a new window gets, what its fields
// hold, how the active window's attributes are read and set, and which misuse ends in an
// assertion. Most cases run inside RunInFirmware, since the window operations need the WIM
// semaphore. The fixture makes layer 1 ready for windows and leaves the others unassigned, which
// the misuse cases rely on. Misuse is driven by a table that pairs a call with the assertion text
// it must produce. The empty paint callback is there because an update pass asserts that a window
// to be painted has one.
void Paint(std::uint16_t, std::uint16_t) {}

// The windows all get the same place and priority, so only the slot numbers tell them apart.
std::uint16_t Window(std::uint8_t layerNr = 1) {
  return WIM_CreateWindow(0, 0, 10, 10, layerNr, 0, 1, nullptr, Paint, 0, 0);
}

class WimWindowsTest : public idp_test::IdpTest {
 protected:
  void SetUp() override {
    IdpTest::SetUp();
    // Has to precede the creation of any window, which picks up the default font.
    fonts_.Register();
    idp_test::CreateLayer(0, 1);
  }

  idp_test::Fonts fonts_;
};

TEST_F(WimWindowsTest, AfterInitEveryLayerIsUnassignedAndEveryListEmpty) {
  // SetUp has already made layer 1 usable, so this call must undo that as well.
  WIM_Init();
  for (std::uint8_t i = 0; i < WIM_NR_OF_LAYERS; ++i) {
    // The layer has no head index yet although its sentinel nodes are already linked to each
    // other, as checked below; assigning the layer brings the two together.
    EXPECT_EQ(wim_LayerTable[i].Head, 0xFFFF);
    EXPECT_FALSE(wim_LayerTable[i].Assigned);
    const wim_ListNode head = wim_ListNodes[wim_HeadNode(i)];
    const wim_ListNode tail = wim_ListNodes[wim_TailNode(i)];
    EXPECT_EQ(head.prev, 0xFFFF);
    EXPECT_EQ(head.next, wim_TailNode(i));
    EXPECT_EQ(tail.prev, wim_HeadNode(i));
    EXPECT_EQ(tail.next, 0xFFFF);
  }
  EXPECT_EQ(wim_hActiveWindow, WIM_NO_WINDOW);
  EXPECT_EQ(wim_UpdateEnabled, 1);
}

TEST_F(WimWindowsTest, ANewWindowHasTheDefaultFontAndColoursAndIsToBePainted) {
  RunInFirmware([] {
    const std::uint16_t hWindow = WIM_CreateWindow(3, 4, 20, 10, 1, 7, 1, nullptr, Paint, 11, 12);
    const WIM_WINDOW& window = wim_WindowTable[hWindow];
    EXPECT_EQ(window.pFont, GDR_GetDefaultFont());
    EXPECT_EQ(window.TextColor, 0);
    EXPECT_EQ(window.BackgroundColor, 3);
    EXPECT_EQ(window.PenColor, 0);
    EXPECT_TRUE(window.PaintNeeded);
    EXPECT_FALSE(window.CleanNeeded || window.EraseNeeded || window.Moved || window.RemoveNeeded);
    // Inclusive corners: 3 + 20 - 1 = 22 and 4 + 10 - 1 = 13.
    EXPECT_EQ(window.Rect.x2, 22);
    EXPECT_EQ(window.Rect.y2, 13);
    EXPECT_TRUE(wim_LayerTable[1].Dirty);
  });
}

TEST_F(WimWindowsTest, SlotsAreHandedOutCyclicallyAndFreedOnlyByThePass) {
  RunInFirmware([] {
    for (std::uint16_t i = 0; i < 3; ++i) EXPECT_EQ(Window(), i);
    WIM_DestroyWindow(1);
    // Destroying only flags the window; slot 1 becomes free in this pass.
    WIM_UpdateWindows();
    EXPECT_EQ(Window(), 3u);  // not the freed slot 1
    for (std::uint16_t i = 4; i < WIM_NR_OF_WINDOWS; ++i) Window();
    // The loop has used slots 4 to the last, so the search wraps to 0, finds it taken and goes on
    // to 1.
    EXPECT_EQ(Window(), 1u);  // wrapped round to it
  });
}

TEST_F(WimWindowsTest, AFullTableFindsAFreedSlotOnlyAfterTheUpdatePass) {
  EXPECT_ASSERTION(RunInFirmware([] {
                     for (std::uint16_t i = 0; i < WIM_NR_OF_WINDOWS; ++i) Window();
                     // No pass follows, so slot 42 is still in use and the search fails after one
                     // full round.
                     WIM_DestroyWindow(42);
                     Window();
                   }),
                   "No free window found");
  RunInFirmware([] {
    for (std::uint16_t i = 0; i < WIM_NR_OF_WINDOWS; ++i) Window();
    WIM_DestroyWindow(42);
    WIM_UpdateWindows();
    // Filling the table brought the search position back to 0, from where 42 is the first free
    // slot.
    EXPECT_EQ(Window(), 42u);
  });
}

TEST_F(WimWindowsTest, ActiveWindowSettersReturnThePreviousValue) {
  RunInFirmware([] {
    const std::uint16_t hWindow = WIM_CreateWindow(30, 40, 25, 15, 1, 0, 1, nullptr, Paint, 0, 0);
    WIM_SetActiveWindow(hWindow);
    const TXT_FONT* pKojac = GDR_GetFontByName(idp_test::kKojacName);
    // The first setter call for each attribute returns the default given at creation, and the
    // getter after it shows that the new value was stored.
    EXPECT_EQ(WIM_SetActiveWindowFont(pKojac), GDR_GetDefaultFont());
    EXPECT_EQ(WIM_GetActiveWindowFont(), pKojac);
    EXPECT_EQ(WIM_SetActiveWindowTextColor(5), 0);
    EXPECT_EQ(WIM_GetActiveWindowTextColor(), 5);
    EXPECT_EQ(WIM_SetActiveWindowBackgroundColor(6), 3);
    EXPECT_EQ(WIM_GetActiveWindowBackgroundColor(), 6);
    EXPECT_EQ(WIM_SetActiveWindowPenColor(7), 0);
    EXPECT_EQ(WIM_GetActiveWindowPenColor(), 7);
    std::int16_t x, y, width, height;
    WIM_GetActiveWindowOrigin(&x, &y);
    // Width and height are counted back from inclusive corners: columns 30 to 54 make 25.
    WIM_GetActiveWindowSize(&width, &height);
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{30, 40, 25, 15}));
    EXPECT_EQ(WIM_GetActiveWindowWidth(), 25);
    EXPECT_EQ(WIM_GetActiveWindowHeight(), 15);
    // The drawing origin may lie off the screen, unlike a window's position, so a negative value
    // comes back unchanged.
    WIM_SetDrawingOrigin(-3, 7);
    EXPECT_EQ(gdi_GetWindowDisplayX(), -3);
    EXPECT_EQ(gdi_GetWindowDisplayY(), 7);
  });
}

TEST_F(WimWindowsTest, WithoutTheSemaphoreAWindowOperationStopsTheFirmware) {
  // Obtaining the semaphore is the first step of WIM_CreateWindow, so this fails before any
  // argument is looked at.
  EXPECT_ASSERTION(Window(), "status == (STATUS)NU_SUCCESS");  // no kernel, no "WIM_Sema"
}

// Misuse of the window operations, each with its assertion text.
struct Misuse {
  const char* name;
  // Stored rather than run when the table is built, since the call must happen inside the firmware
  // run.
  std::function<void()> call;
  // Repeats the asserted expression as it is written in the source, so rewording an assertion
  // means changing the text here too.
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Misuse;
// it makes reports show the name instead of raw bytes.
void PrintTo(const Misuse& misuse, std::ostream* out) { *out << misuse.name; }

class WimMisuseTest : public WimWindowsTest, public testing::WithParamInterface<Misuse> {};

TEST_P(WimMisuseTest, StopsTheFirmware) {
  EXPECT_ASSERTION(RunInFirmware([this] { GetParam().call(); }), GetParam().text);
}

auto Create(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
            std::uint8_t layerNr = 1, std::uint8_t priority = 0) {
  // Captures by value, because the parameters are gone by the time the lambda is called.
  return [=] { WIM_CreateWindow(x, y, width, height, layerNr, priority, 1, nullptr, Paint, 0, 0); };
}

// WIM_CreateWindow checks position, size, layer range, priority and assignment in that order, and
// the first failure stops it, so each Create case keeps the earlier arguments valid. Several
// values are the first ones past a limit, such as x 320 and width 321. The move and resize cases
// create their window as an argument, so the handle is valid and only the new position or size is
// wrong. The names become part of the test names and must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Windows, WimMisuseTest,
    testing::Values(
        Misuse{"XBelowScreen", Create(-1, 0, 1, 1), "(x >= 0) && (x < DIS_DISPLAY_X_SIZE)"},
        Misuse{"XBeyondScreen", Create(320, 0, 1, 1), "(x >= 0) && (x < DIS_DISPLAY_X_SIZE)"},
        Misuse{"YBeyondScreen", Create(0, 240, 1, 1), "(y >= 0) && (y < DIS_DISPLAY_Y_SIZE)"},
        Misuse{"NoWidth", Create(0, 0, 0, 1), "(width > 0) && (width <= DIS_DISPLAY_X_SIZE)"},
        Misuse{"TooWide", Create(0, 0, 321, 1), "(width > 0) && (width <= DIS_DISPLAY_X_SIZE)"},
        Misuse{"TooHigh", Create(0, 0, 1, 241), "(height > 0) && (height <= DIS_DISPLAY_Y_SIZE)"},
        Misuse{"Layer12", Create(0, 0, 1, 1, 12), "LayerNr < WIM_NR_OF_LAYERS"},
        Misuse{"Priority255", Create(0, 0, 1, 1, 1, 255), "priority < UINT8_MAX"},
        Misuse{"UnassignedLayer", Create(0, 0, 1, 1, 2), "wim_LayerTable[LayerNr].Assigned"},
        Misuse{"Handle200", [] { WIM_InvalidateWindow(200); }, "hWindow < WIM_NR_OF_WINDOWS"},
        Misuse{"FreeSlot", [] { WIM_DestroyWindow(5); }, "wim_WindowTable[hWindow].InUse"},
        Misuse{"MoveOffScreen", [] { WIM_MoveWindow(Window(), 0, -1); },
               "(y >= 0) && (y < DIS_DISPLAY_Y_SIZE)"},
        Misuse{"ResizeToNothing", [] { WIM_ResizeWindow(Window(), 10, 0); },
               "(height > 0) && (height <= DIS_DISPLAY_Y_SIZE)"},
        Misuse{"OriginWithoutOut", [] { WIM_GetWindowOrigin(Window(), nullptr, nullptr); },
               "(pX != NULL) && (pY != NULL)"},
        Misuse{"NoActiveWindow", [] { WIM_GetActiveWindowPenColor(); },
               "wim_hActiveWindow < WIM_NR_OF_WINDOWS"},
        Misuse{"ReleaseWithoutObtain", [] { WIM_ReleaseSemaphore(); },
               "wimSemaphore.sm_semaphore_count == 0"},
        Misuse{"SecondStartup", [] { WIM_Startup(); }, "status == (STATUS)KRN_SUCCESS"}),
    [](const testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

}  // namespace

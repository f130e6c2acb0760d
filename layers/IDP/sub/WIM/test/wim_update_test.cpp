// Tests of the update pass: recording callbacks show the order of clean and
// paint, how repaints spread to overlapping windows, and what removing and
// moving windows do to the layer's pixels; every pass ends with a frame.
#include <string>
#include <vector>

#include "../../../test/idp_testing.h"
#include "gdi.h"
#include "wim_local.h"

namespace {

using idp_test::IndexAt;

// What the callbacks saw, in order: "C<arg1>" for a clean, "P<arg1>" for a
// paint.
std::vector<std::string> sEvents;

void Clean(std::uint16_t arg1, std::uint16_t) { sEvents.push_back("C" + std::to_string(arg1)); }

// Records the paint and fills the window in the pen colour.
void Paint(std::uint16_t arg1, std::uint16_t) {
  sEvents.push_back("P" + std::to_string(arg1));
  GDI_DrawFilledRectangle(0, 0, WIM_GetActiveWindowWidth() - 1, WIM_GetActiveWindowHeight() - 1);
}

// Records the paint with the display layer and the drawing origin it ran on.
void PaintWhere(std::uint16_t arg1, std::uint16_t) {
  const auto layer = static_cast<int>(dis_pActiveLayer - dis_layerInfo.data());
  sEvents.push_back("P" + std::to_string(arg1) + "@" + std::to_string(layer) + ":" +
                    std::to_string(gdi_GetWindowDisplayX()) + "," +
                    std::to_string(gdi_GetWindowDisplayY()));
}

using Events = std::vector<std::string>;

// Creates a window in layer 1 with arguments (arg1, 0).
std::uint16_t Window(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                     std::uint8_t priority, std::uint16_t arg1, std::uint8_t overlap = 1,
                     WIM_WINDOW_FN clean = nullptr) {
  return WIM_CreateWindow(x, y, width, height, 1, priority, overlap, clean, Paint, arg1, 0);
}

// Runs an update pass and returns what the callbacks saw.
Events Update() {
  sEvents.clear();
  WIM_UpdateWindows();
  return sEvents;
}

class WimUpdateTest : public idp_test::IdpTest {
 protected:
  void SetUp() override {
    IdpTest::SetUp();
    fonts_.Register();
    idp_test::CreateLayer(0, 1);
    sEvents.clear();
  }

  idp_test::Fonts fonts_;
};

TEST_F(WimUpdateTest, NewWindowsArePaintedByPriorityThenCreationOrderAndOnlyOnce) {
  RunInFirmware([] {
    Window(0, 0, 10, 10, 5, 0);
    Window(0, 0, 10, 10, 1, 1);
    Window(0, 0, 10, 10, 5, 2);
    Window(0, 0, 10, 10, 3, 3);
    Window(0, 0, 10, 10, 1, 4);
    EXPECT_EQ(Update(), (Events{"P1", "P4", "P3", "P0", "P2"}));
    EXPECT_EQ(Update(), Events{});
  });
}

TEST_F(WimUpdateTest, InvalidatingCleansTheWindowThenPaintsBelowItselfAbove) {
  RunInFirmware([] {
    Window(0, 0, 20, 20, 1, 0);  // below
    const std::uint16_t hMiddle = Window(10, 10, 20, 20, 2, 1, 1, Clean);
    Window(25, 25, 20, 20, 3, 2);    // above
    Window(100, 100, 10, 10, 4, 3);  // apart
    Window(200, 10, 10, 10, 0, 4);   // apart, below
    Update();
    WIM_InvalidateWindow(hMiddle);
    EXPECT_EQ(Update(), (Events{"C1", "P0", "P1", "P2"}));
  });
}

TEST_F(WimUpdateTest, RepaintsSpreadUpwardsThroughChainsOfOverlappingWindows) {
  RunInFirmware([] {
    Window(0, 0, 10, 10, 0, 0);  // below the first: not repainted
    const std::uint16_t hFirst = Window(5, 5, 10, 10, 1, 1);
    Window(14, 14, 10, 10, 2, 2);  // shares the pixel (14, 14) with it
    Window(23, 23, 10, 10, 3, 3);  // overlaps only the second
    Window(40, 40, 10, 10, 4, 4);  // overlaps none
    Update();
    WIM_InvalidateWindow(hFirst);
    EXPECT_EQ(Update(), (Events{"P1", "P2", "P3"}));
  });
}

TEST_F(WimUpdateTest, AWindowWithoutOverlapMarksNoNeighbours) {
  RunInFirmware([] {
    Window(0, 0, 20, 20, 1, 0);
    const std::uint16_t hMiddle = Window(10, 10, 20, 20, 2, 1, 0, Clean);
    Window(25, 25, 20, 20, 3, 2);
    Update();
    WIM_InvalidateWindow(hMiddle);
    EXPECT_EQ(Update(), (Events{"C1", "P1"}));
  });
}

TEST_F(WimUpdateTest, DestroyingErasesTheLastDrawnAreaRepaintsWhatItTouchedAndFreesTheSlot) {
  RunInFirmware([] {
    Window(0, 0, 20, 20, 1, 0);
    const std::uint16_t hMiddle = Window(19, 0, 20, 20, 2, 1);  // touches both at one column
    Window(38, 0, 20, 20, 3, 2);
    Window(100, 0, 20, 20, 4, 3);
    Update();
    WIM_DestroyWindow(hMiddle);
    EXPECT_EQ(Update(), (Events{"P0", "P2"}));
    EXPECT_FALSE(wim_WindowTable[hMiddle].InUse);
    EXPECT_EQ(IndexAt(0, 19, 5), 1u);  // repainted by the window below
    EXPECT_EQ(IndexAt(0, 20, 5), 0u);  // the destroyed window's own area
    EXPECT_EQ(IndexAt(0, 37, 19), 0u);
    EXPECT_EQ(IndexAt(0, 38, 5), 1u);  // repainted by the window above
    EXPECT_EQ(IndexAt(0, 100, 0), 1u);
  });
}

TEST_F(WimUpdateTest, DestroyingAWindowWithoutOverlapOnlyClearsItsArea) {
  RunInFirmware([] {
    Window(0, 0, 20, 20, 1, 0);
    const std::uint16_t hTop = Window(10, 0, 20, 20, 2, 1, 0);
    Update();
    WIM_DestroyWindow(hTop);
    EXPECT_EQ(Update(), Events{});
    EXPECT_EQ(IndexAt(0, 9, 0), 1u);
    EXPECT_EQ(IndexAt(0, 10, 0), 0u);  // cleared, and the window below not repainted
    EXPECT_EQ(IndexAt(0, 29, 19), 0u);
  });
}

TEST_F(WimUpdateTest, MovingClearsTheOldAreaPaintsTheNewOneAndCommitsIt) {
  RunInFirmware([] {
    const std::uint16_t hWindow = Window(0, 0, 10, 8, 1, 0);
    Update();
    WIM_MoveWindow(hWindow, 50, 20);  // further right than the window is wide
    std::int16_t x = -1;
    std::int16_t y = -1;
    WIM_GetWindowOrigin(hWindow, &x, &y);
    EXPECT_EQ(x, 0);  // as last drawn, until the pass
    EXPECT_EQ(y, 0);
    std::int16_t x1, y1, x2, y2;
    WIM_GetWindowRect(hWindow, &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{50, 20, 59, 27}));

    EXPECT_EQ(Update(), Events{"P0"});
    EXPECT_EQ(idp_test::DrawnBox(0), (idp_test::ScreenBox{50, 20, 59, 27}));
    WIM_GetWindowOrigin(hWindow, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 20);

    WIM_ResizeWindow(hWindow, 3, 4);
    EXPECT_EQ(Update(), Events{"P0"});
    EXPECT_EQ(idp_test::DrawnBox(0), (idp_test::ScreenBox{50, 20, 52, 23}));
  });
}

TEST_F(WimUpdateTest, TwelveLayersArePaintedInLayerOrderOnTheirDisplayLayers) {
  // Six display layers of two planes use all twelve controller planes; the
  // window-manager layers share them in pairs.
  for (std::uint8_t h = 1; h < 6; ++h) idp_test::CreateLayer(h, h);
  for (std::uint8_t layerNr = 0; layerNr < WIM_NR_OF_LAYERS; ++layerNr) {
    WIM_AssignLayer(layerNr % 6, layerNr);
  }
  RunInFirmware([] {
    for (int layerNr = WIM_NR_OF_LAYERS - 1; layerNr >= 0; --layerNr) {
      WIM_CreateWindow(static_cast<std::int16_t>(layerNr), 2, 5, 5,
                       static_cast<std::uint8_t>(layerNr), 0, 1, nullptr, PaintWhere,
                       static_cast<std::uint16_t>(layerNr), 0);
    }
    Events expected;
    for (int layerNr = 0; layerNr < WIM_NR_OF_LAYERS; ++layerNr) {
      expected.push_back("P" + std::to_string(layerNr) + "@" + std::to_string(layerNr % 6) + ":" +
                         std::to_string(layerNr) + ",2");
    }
    EXPECT_EQ(Update(), expected);
    for (std::uint8_t h = 0; h < 6; ++h) {
      for (unsigned plane = 0; plane < 2; ++plane) {
        EXPECT_EQ(DRV_ChamGetPlaneMode(dis_layerInfo[h].planeHandles[plane]),
                  DRV_CHAM_PLANE_TRANSPARENT);  // switched on by the pass
      }
    }
  });
}

TEST_F(WimUpdateTest, EveryPassRequestsOneFrameAlsoWithUpdatesDisabled) {
  RunInFirmware([] {
    const std::uint32_t frames = SIM_GetLcdFrameCount();
    Window(0, 0, 10, 10, 1, 0);
    WIM_EnableUpdate(0);
    EXPECT_EQ(Update(), Events{});
    EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 1);
    WIM_RedrawAll();
    EXPECT_EQ(sEvents, Events{});
    EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 2);

    WIM_EnableUpdate(1);  // the pending paint is done now
    EXPECT_EQ(Update(), Events{"P0"});
    EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 3);
    EXPECT_EQ(Update(), Events{});
    EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 4);
  });
}

// A game has the display while screens still open and close their windows.
TEST_F(WimUpdateTest, WithUpdatesDisabledDestroyedWindowsStillGiveBackTheirSlots) {
  RunInFirmware([] {
    Window(0, 0, 40, 40, 1, 0);
    Update();
    WIM_EnableUpdate(0);
    for (int i = 0; i < 2 * WIM_NR_OF_WINDOWS; ++i) {
      const std::uint16_t hWindow = Window(10, 10, 10, 10, 2, 1);
      EXPECT_EQ(Update(), Events{});
      WIM_DestroyWindow(hWindow);
      EXPECT_EQ(Update(), Events{});
    }
    WIM_EnableUpdate(1);
    EXPECT_EQ(Update(), Events{"P0"});  // the window they lay on
  });
}

TEST_F(WimUpdateTest, RedrawAllPaintsEveryWindowOfEveryLayer) {
  idp_test::CreateLayer(1, 4);
  RunInFirmware([] {
    Window(0, 0, 10, 10, 1, 0, 0);
    Window(50, 0, 10, 10, 1, 1, 0);
    WIM_CreateWindow(0, 50, 10, 10, 4, 0, 0, nullptr, Paint, 2, 0);
    const std::uint16_t hGone = Window(80, 0, 10, 10, 1, 3, 0);
    Update();
    WIM_DestroyWindow(hGone);
    sEvents.clear();
    WIM_RedrawAll();
    EXPECT_EQ(sEvents, (Events{"P0", "P1", "P2"}));
  });
}

TEST_F(WimUpdateTest, ThePaintCallbackRunsOnTheWindowWithTheDrawingOriginAtItsOrigin) {
  RunInFirmware([] {
    const std::uint16_t hWindow =
        WIM_CreateWindow(30, 40, 10, 10, 1, 0, 1, nullptr, PaintWhere, 7, 0);
    EXPECT_EQ(Update(), Events{"P7@0:30,40"});
    EXPECT_EQ(wim_hActiveWindow, hWindow);  // stays set after the pass
  });
}

TEST_F(WimUpdateTest, ResetLayersFreesEveryWindowAndDeletesTheDisplayLayers) {
  RunInFirmware([] {
    Window(0, 0, 10, 10, 1, 0);
    Update();
    WIM_ResetLayers();
    EXPECT_EQ(dis_layerInfo[0].inUse, 0u);
    for (const WIM_WINDOW& window : wim_WindowTable) EXPECT_FALSE(window.InUse);
    for (const wim_Layer& layer : wim_LayerTable) EXPECT_FALSE(layer.Assigned);
    idp_test::CreateLayer(0, 1);
    EXPECT_EQ(Window(0, 0, 10, 10, 1, 1), 0u);  // the search starts again at slot 0
    EXPECT_EQ(Update(), Events{"P1"});
  });
}

TEST_F(WimUpdateTest, APassOverAWindowWithoutPaintCallbackStopsTheFirmware) {
  EXPECT_ASSERTION(RunInFirmware([] {
                     WIM_CreateWindow(0, 0, 10, 10, 1, 0, 1, nullptr, nullptr, 0, 0);
                     WIM_UpdateWindows();
                   }),
                   "wim_WindowTable[hWindow].pWpfPaintWindow != NULL");
}

}  // namespace

// Tests of the display driver's layers, colour bindings and palettes.
#include <array>

#include "dis_plane_testing.h"

namespace {

using dis_test::DisTest;
using dis_test::Literal;

// Drives the layer, colour and palette calls and reads the result back from the driver's layer
// records and the controller's register shadows. The fixture initialises controller and driver and
// restores the starting colour values, so a test begins without layers and in RGB mode. The usual
// path is to create a layer, bind colours to its indexes, make it active, then draw or refresh;
// binding writes the controller's colour table at once, while a changed colour mode or colour
// value waits for a refresh. Misuse is checked by matching the text of the assertion that ends the
// process.
TEST_F(DisTest, LayersTakePaletteBlocksAndPlanesInCreationOrder) {
  struct Case {
    std::uint8_t planes;
    std::uint8_t firstPriority;
    std::uint8_t paletteBase;
  };
  // A layer takes two to the power of its planes in palette entries, but at least four, because a
  // plane's colour register counts in blocks of four. One plane therefore moves the base from 0 to
  // 4, not to 2, and the three-plane layer at 16 takes eight entries. The priorities follow on
  // without gaps: 0, 1 to 2, 3, 4 to 5, 6 to 8.
  constexpr std::array<Case, 5> kCases{{{1, 0, 0}, {2, 1, 4}, {1, 3, 8}, {2, 4, 12}, {3, 6, 16}}};
  for (std::uint8_t h = 0; h < kCases.size(); ++h) {
    const Case& c = kCases[h];
    DIS_CreateLayer(h, c.planes, DIS_TRANSPARENT, c.firstPriority, DisTest::kFullScreen);
    const DIS_LAYER_INFO& layer = dis_layerInfo[h];
    EXPECT_EQ(layer.paletteBase, c.paletteBase) << "layer " << int(h);
    EXPECT_EQ(layer.planes, c.planes);
    EXPECT_EQ(layer.colorMask, 1);
    EXPECT_EQ(layer.topLine, 239);
    // One bit per pixel in 16-bit words: 320 / 16 = 20 words for a line.
    EXPECT_EQ(layer.wordsPerLine, 20);
    for (unsigned i = 0; i < c.planes; ++i) {
      const DRV_CHAM_HANDLE plane = layer.planeHandles[i];
      EXPECT_EQ(DRV_ChamGetPlanePriority(plane), c.firstPriority + i);
      // The register holds the block number, not the entry: base 12 gives 3.
      EXPECT_EQ(DRV_ChamGetPlaneColorEntry(plane), c.paletteBase / 4);
      EXPECT_EQ(DRV_ChamGetPlaneMode(plane), DRV_CHAM_PLANE_OFF);  // created hidden
      EXPECT_EQ(DRV_ChamGetPlaneLeftCol(plane), 0);
      EXPECT_EQ(DRV_ChamGetPlaneRightCol(plane), 319);
      EXPECT_EQ(DRV_ChamGetPlaneTopLine(plane), 239);
      EXPECT_EQ(DRV_ChamGetPlaneBottomLine(plane), 0);
    }
  }
  // The next layer starts at entry 24.
  DIS_CreateLayer(5, 1, DIS_TRANSPARENT, 9, DisTest::kFullScreen);
  EXPECT_EQ(dis_layerInfo[5].paletteBase, 24);

  // A layer is made active first, so that the null pointer below shows that deleting clears it.
  DIS_SetActiveLayer(2);
  DIS_DeleteAllLayers();
  EXPECT_EQ(dis_pActiveLayer, nullptr);
  for (std::uint16_t p = 0; p < 12; ++p) EXPECT_EQ(DRV_ChamGetPlaneHandle(p), DRV_CHAM_INVALID_HANDLE);
  // Planes and palette blocks are handed out from the start again: priority 0 can be taken and the
  // base is back at 0.
  DIS_CreateLayer(0, 2, DIS_TRANSPARENT, 0, DisTest::kFullScreen);
  EXPECT_EQ(dis_layerInfo[0].paletteBase, 0);
}

TEST_F(DisTest, PlaneAtATakenPriorityIsFatal) {
  DIS_CreateLayer(0, 2, DIS_TRANSPARENT, 0, kFullScreen);
  // Layer 0 holds priorities 0 and 1, so the allocation at 1 yields the invalid handle, which is
  // asserted. EXPECT_EXIT runs the call in a child process, so the layers of this process stay as
  // they were.
  EXPECT_EXIT(DIS_CreateLayer(1, 1, DIS_TRANSPARENT, 1, kFullScreen),
              ::testing::ExitedWithCode(1), Literal("(planeHandle != DRV_CHAM_INVALID_HANDLE )"));
  // Priority 5 is free; mode 2 alone causes the exit.
  EXPECT_EXIT(DIS_CreateLayer(1, 1, 2, 5, kFullScreen), ::testing::ExitedWithCode(1),
              Literal("(mode==DIS_TRANSPARENT) || (mode==DIS_BACKGROUND)"));
}

TEST_F(DisTest, EnablingSetsThePlaneModesOfTheLayerMode) {
  ActiveLayer(0, 3, DIS_BACKGROUND);
  auto modes = [] {
    // Each call reads the plane registers afresh, lowest plane first.
    std::array<std::uint16_t, 3> m{};
    for (unsigned i = 0; i < 3; ++i) m[i] = DRV_ChamGetPlaneMode(dis_layerInfo[0].planeHandles[i]);
    return m;
  };
  DIS_EnableActiveLayer(ENABLE);
  // Only the lowest plane of a background layer becomes opaque (384); those above it are
  // transparent (128), or they would hide it.
  EXPECT_EQ(modes(), (std::array<std::uint16_t, 3>{384, 128, 128}));
  DIS_SetLayerMode(0, DIS_TRANSPARENT);
  EXPECT_EQ(modes(), (std::array<std::uint16_t, 3>{384, 128, 128}));  // only at the next enable
  DIS_EnableActiveLayer(ENABLE);
  EXPECT_EQ(modes(), (std::array<std::uint16_t, 3>{128, 128, 128}));
  DIS_EnableActiveLayer(DISABLE);
  EXPECT_EQ(modes(), (std::array<std::uint16_t, 3>{0, 0, 0}));
  EXPECT_EXIT(DIS_EnableActiveLayer(START), ::testing::ExitedWithCode(1),
              Literal("( (cLayer == ENABLE) || (cLayer == DISABLE) )"));
}

TEST_F(DisTest, DrawColourSelectsTheLowestBoundIndexOrABorrowedOne) {
  DIS_LAYER_INFO& layer = ActiveLayer(0, 4);
  DIS_SetLayerColor(0, 3, 20);
  DIS_SetLayerColor(0, 6, 20);
  // Colour 20 is bound to indexes 3 and 6; the lower one is selected.
  DIS_SetDrawColor(20);
  EXPECT_EQ(layer.colorMask, 3);

  DIS_SetDrawColor(36);  // not bound: borrows index 4
  EXPECT_EQ(layer.colorMask, 4);
  EXPECT_EQ(layer.colors[4], 36);
  // The layer's palette starts at entry 0, so index 4 is entry 4. The borrowed binding reaches the
  // controller without a refresh.
  EXPECT_EQ(DRV_ChamGetClutEntry(4), 0x0FF);
  DIS_SetDrawColor(30);  // rebinds index 4
  EXPECT_EQ(layer.colors[4], 30);
  EXPECT_EQ(DRV_ChamGetClutEntry(4), 0x777);
  DIS_SetDrawColor(38);
  EXPECT_EQ(layer.colorMask, 9);

  EXPECT_EXIT(DIS_SetDrawColor(50), ::testing::ExitedWithCode(1),
              Literal("Multi color index 50 not found !"));
}

TEST_F(DisTest, ColourMaskMustFitThePlanesOrSelectThemAll) {
  // One plane offers the masks 0 and 1, as they must be below 1 << 1 = 2. The value 15 passes only
  // as the mask that selects all planes, and 2 fails both conditions.
  DIS_LAYER_INFO& layer = ActiveLayer(0, 1);
  DIS_SetColorMask(15);
  EXPECT_EQ(layer.colorMask, 15);
  DIS_SetColorMask(0);
  EXPECT_EQ(layer.colorMask, 0);
  EXPECT_EXIT(DIS_SetColorMask(2), ::testing::ExitedWithCode(1),
              Literal("(colorMask < (1<<dis_pActiveLayer->planes)) || "
                      "(colorMask == DIS_SELECT_ALL_PLANES_MASK)"));
  // The borrowed index 9 does not exist in a one-plane layer.
  EXPECT_EXIT(DIS_SetDrawColor(39), ::testing::ExitedWithCode(1),
              Literal("(colorMask < (1<<dis_pActiveLayer->planes))"));
}

// No layer is created here, so there is no active layer and handle 3 is not in use.
TEST_F(DisTest, ActiveLayerMustExist) {
  EXPECT_EXIT(DIS_SetDrawColor(1), ::testing::ExitedWithCode(1), Literal("(dis_pActiveLayer != NULL)"));
  EXPECT_EXIT(DIS_SetActiveLayer(3), ::testing::ExitedWithCode(1),
              Literal("dis_layerInfo[hLayer].inUse!=0"));
  EXPECT_EXIT(DIS_SetLayerMode(8, DIS_TRANSPARENT), ::testing::ExitedWithCode(1),
              Literal("layer < DIS_MAX_NR_OF_LAYERS"));
  // Layer 0 does not exist either, yet it is the index check that ends the process.
  EXPECT_EXIT(DIS_SetLayerColor(0, 16, 1), ::testing::ExitedWithCode(1),
              Literal("index < DIS_MAX_COLORS_IN_LAYER"));
}

// The user interface's layer 1 with colours 40 and 41 in every colour mode.
TEST_F(DisTest, PaletteFollowsTheColourModeAfterARefresh) {
  DIS_CreateLayer(1, 1, DIS_BACKGROUND, 0, kFullScreen);
  DIS_SetLayerColor(1, 0, 40);
  DIS_SetLayerColor(1, 1, 41);
  struct Case {
    std::uint8_t mode;
    std::uint16_t color40;
    std::uint16_t color41;
  };
  constexpr Case kCases[] = {{DIS_COLOR_BW, 0xFFF, 0x000},
                             {DIS_COLOR_BWG, 0xFFF, 0x000},
                             {DIS_COLOR_RGB, 0x800, 0x7AA}};
  // The fixture leaves the driver in RGB mode, so the binding alone has already written the RGB
  // value.
  EXPECT_EQ(DRV_ChamGetClutEntry(0), 0x800);
  for (const Case& c : kCases) {
    DIS_SetColorMode(c.mode);
    EXPECT_EQ(DIS_GetColorMode(), c.mode);
    // The driver's own colour value follows the mode at once; the controller's entries are
    // compared only after the refresh.
    EXPECT_EQ(DIS_GetColorValue(41), c.color41);
    DIS_RefreshPalette();
    EXPECT_EQ(DRV_ChamGetClutEntry(0), c.color40) << "mode " << int(c.mode);
    EXPECT_EQ(DRV_ChamGetClutEntry(1), c.color41) << "mode " << int(c.mode);
    EXPECT_EQ(DRV_ChamGetClutEntry(2), 0);  // beyond the first free index
  }
  EXPECT_EXIT(DIS_SetColorMode(3), ::testing::ExitedWithCode(1),
              Literal("(colorMode == DIS_COLOR_RGB) || (colorMode == DIS_COLOR_BWG) || "
                      "(colorMode == DIS_COLOR_BW)"));
}

TEST_F(DisTest, PaletteImagesInEachModeLeaveModeAndControllerAlone) {
  DIS_CreateLayer(0, 1, DIS_BACKGROUND, 0, kFullScreen);
  DIS_SetLayerColor(0, 0, 40);
  DIS_SetLayerColor(0, 1, 41);
  DIS_CreateLayer(1, 2, DIS_TRANSPARENT, 1, kFullScreen);
  // This layer's palette starts at entry 4, so its indexes 0, 1 and 3 are entries 4, 5 and 7 of
  // the image.
  DIS_SetLayerColor(1, 0, 42);
  DIS_SetLayerColor(1, 1, 54);
  DIS_SetLayerColor(1, 3, 55);  // behind the free index 2: not part of the image

  std::array<std::uint16_t, 64> palette{};
  DIS_GetBwPalette(palette.data());
  EXPECT_EQ(palette[0], 0xFFF);
  EXPECT_EQ(palette[1], 0x000);
  EXPECT_EQ(palette[4], 0xFFF);
  EXPECT_EQ(palette[5], 0x000);
  EXPECT_EQ(palette[7], 0);
  DIS_GetBwgPalette(palette.data());
  EXPECT_EQ(palette[5], 0xBBB);
  DIS_GetRgbPalette(palette.data());
  EXPECT_EQ(palette[1], 0x7AA);
  EXPECT_EQ(palette[5], 0x00A);

  EXPECT_EQ(DIS_GetColorMode(), DIS_COLOR_RGB);
  // A mode other than the initial RGB shows that the image call restores the mode it found.
  // Without a refresh, the controller keeps its RGB values.
  DIS_SetColorMode(DIS_COLOR_BWG);
  DIS_GetBwPalette(palette.data());
  EXPECT_EQ(DIS_GetColorMode(), DIS_COLOR_BWG);
  EXPECT_EQ(DRV_ChamGetClutEntry(0), 0x800);  // the controller still holds RGB
  // Entry 7 was written when index 3 was bound, although the palette images stop at the free index
  // 2.
  EXPECT_EQ(DRV_ChamGetClutEntry(7), 0x600);
}

TEST_F(DisTest, ColourValuesReachTheControllerOnlyThroughARefresh) {
  DIS_CreateLayer(0, 1, DIS_BACKGROUND, 0, kFullScreen);
  DIS_SetLayerColor(0, 1, 41);
  DIS_SetColorValue(41, 0x123);
  EXPECT_EQ(DIS_GetColorValue(41), 0x123);
  EXPECT_EQ(DRV_ChamGetClutEntry(1), 0x7AA);
  DIS_RefreshColor(41);
  EXPECT_EQ(DRV_ChamGetClutEntry(1), 0x123);
  // Deleted layers keep their bindings, but a refresh no longer writes them.
  DIS_DeleteAllLayers();
  DIS_SetColorValue(41, 0x456);
  // The entry gets a known value first: had the refresh still written the deleted layer's binding,
  // 0x456 would stand here.
  DRV_ChamSetClutEntry(1, 0);
  DIS_RefreshColor(41);
  EXPECT_EQ(DRV_ChamGetClutEntry(1), 0);
}

}  // namespace

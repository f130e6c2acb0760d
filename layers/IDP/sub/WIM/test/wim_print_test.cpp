// Tests of the screen image and the print planes: bit positions, the choice
// of palette, the palette dump under the data root, and clearing areas.
#include <fstream>
#include <iterator>

#include "../../../test/idp_testing.h"
#include "gdi.h"

namespace {

// Colour-table entries of the print layer (palette base 0): white in both
// modes, black in both, grey only with grey, grey or black.
constexpr std::uint8_t kWhite = 0;        // colour 40: BWG FFF, BW FFF
constexpr std::uint8_t kBlack = 1;        // colour 41: 000, 000
constexpr std::uint8_t kGreyOrWhite = 2;  // colour 34: 777, FFF
constexpr std::uint8_t kGreyOrBlack = 3;  // colour 1: 777, 000

using Image = std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>;
using Plane = std::array<std::uint8_t, PRINT_PLANE_SIZE>;

class WimPrintTest : public idp_test::IdpTest {
 protected:
  void SetUp() override {
    IdpTest::SetUp();
    DIS_CreateLayer(0, 2, DIS_TRANSPARENT, 0, idp_test::kFullScreen);
    // The position in this list is the screen byte that selects the colour, so the order must
    // match the constants above: byte 2 prints as colour 34.
    const std::array<std::uint8_t, 4> colors{40, 41, 34, 1};
    for (std::uint8_t i = 0; i < colors.size(); ++i) DIS_SetLayerColor(0, i, colors[i]);
    screen_.fill(kWhite);
  }

  static Plane Black() { return Planes().first; }
  static Plane Grey() { return Planes().second; }
  static std::pair<Plane, Plane> Planes() {
    std::uint8_t* pBlack = nullptr;
    std::uint8_t* pGrey = nullptr;
    // The planes are copied out, so a result kept in a test does not change when the planes are
    // built or cleared again.
    WIM_GetPrintPlanes(&pBlack, &pGrey);
    std::pair<Plane, Plane> planes;
    std::copy_n(pBlack, PRINT_PLANE_SIZE, planes.first.begin());
    std::copy_n(pGrey, PRINT_PLANE_SIZE, planes.second.begin());
    return planes;
  }
  // One bit stands for one pixel, so this total shows that no pixel was set besides those checked
  // by position.
  static int SetBits(const Plane& plane) {
    int count = 0;
    for (std::uint8_t byte : plane) count += __builtin_popcount(byte);
    return count;
  }
  // The image is stored row by row with 320 bytes each, unlike the planes, which run by column.
  void Pixel(int x, int row, std::uint8_t entry) { screen_[x + 320 * row] = entry; }

  Image screen_{};
  idp_test::Fonts fonts_;
};

TEST_F(WimPrintTest, AnAllWhiteScreenGivesTwoEmptyPlanes) {
  WIM_BuildPrintPlanes(screen_.data(), 0);
  EXPECT_EQ(SetBits(Black()), 0);
  EXPECT_EQ(SetBits(Grey()), 0);
}

// A column takes 240 / 8 = 30 bytes and its rows run from the last byte to the first: pixel (x,
// row) is bit row % 8 of byte x * 30 + 29 - row / 8. Pixel (319, 239) thus falls in byte 9570 + 0
// as bit 7, and (5, 100) in byte 150 + 17 = 167 as bit 4.
TEST_F(WimPrintTest, BlackSetsBothPlanesAndGreyOnlyTheGreyPlaneColumnByColumn) {
  Pixel(0, 0, kBlack);
  Pixel(319, 239, kGreyOrWhite);
  Pixel(5, 100, kGreyOrBlack);
  WIM_BuildPrintPlanes(screen_.data(), 0);  // black-white-grey palette
  const Plane black = Black();
  const Plane grey = Grey();
  EXPECT_EQ(black[29], 0x01);
  EXPECT_EQ(grey[29], 0x01);
  EXPECT_EQ(grey[9570], 0x80);
  EXPECT_EQ(black[9570], 0x00);
  EXPECT_EQ(grey[5 * 30 + 29 - 100 / 8], 1 << (100 % 8));
  // Black counts in both planes and the two greys only in the grey one, which makes 1 and 3.
  EXPECT_EQ(SetBits(black), 1);
  EXPECT_EQ(SetBits(grey), 3);

  WIM_BuildPrintPlanes(screen_.data(), 1);  // black-and-white palette
  EXPECT_EQ(Grey()[9570], 0x00);            // white there
  EXPECT_EQ(Black()[5 * 30 + 29 - 100 / 8], 1 << (100 % 8));
  // Entry 2 is now white and entry 3 black, leaving two black pixels in each plane. The count also
  // shows that the second build replaced the first.
  EXPECT_EQ(SetBits(Black()), 2);
  EXPECT_EQ(SetBits(Grey()), 2);
}

TEST_F(WimPrintTest, ThePaletteIsWrittenLittleEndianUnderTheDataRoot) {
  for (std::uint8_t blackWhite : {0, 1}) {
    WIM_BuildPrintPlanes(screen_.data(), blackWhite);
    std::array<std::uint16_t, PALETTE_SIZE> palette{};
    if (blackWhite) {
      DIS_GetBwPalette(palette.data());
    } else {
      DIS_GetBwgPalette(palette.data());
    }
    std::ifstream file(root_ / "c" / "tmp" / "palette.plb", std::ios::binary);
    ASSERT_TRUE(file);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    // Two bytes for each entry. The same size in the second round shows that the file is
    // rewritten, not appended to. Without this check the loop below could read past the end.
    ASSERT_EQ(bytes.size(), 128u);
    for (std::size_t i = 0; i < palette.size(); ++i) {
      EXPECT_EQ(bytes[2 * i] | (bytes[2 * i + 1] << 8), palette[i]) << "entry " << i;
    }
    // This entry differs between the palettes, so the test would notice if the wrong one were
    // written.
    EXPECT_EQ(bytes[2 * kGreyOrWhite] | (bytes[2 * kGreyOrWhite + 1] << 8),
              blackWhite ? 0xFFF : 0x777);
  }
}

TEST_F(WimPrintTest, ClearingAnAreaClearsExactlyItsPixelsInBothPlanes) {
  screen_.fill(kBlack);
  WIM_BuildPrintPlanes(screen_.data(), 0);
  WIM_ClearPrintArea(10, 20, 1, 8);  // column 10, image rows 20 to 27
  const Plane black = Black();
  // Rows 20 to 23 are the high four bits of the byte for rows 16 to 23, and rows 24 to 27 the low
  // four bits of the byte before it.
  EXPECT_EQ(black[10 * 30 + 29 - 2], 0x0F);  // rows 16 to 19 stay
  EXPECT_EQ(black[10 * 30 + 29 - 3], 0xF0);  // rows 28 to 31 stay
  EXPECT_EQ(SetBits(black), 320 * 240 - 8);
  // On an all-black image both planes start out equal, so equality here proves that the grey plane
  // lost the same eight pixels.
  EXPECT_EQ(Grey(), black);

  // The full screen is the largest area accepted, since position plus size may equal the limit.
  WIM_ClearPrintArea(0, 0, 320, 240);
  EXPECT_EQ(SetBits(Black()), 0);
  EXPECT_EQ(SetBits(Grey()), 0);
}

TEST_F(WimPrintTest, InitClearsThePlanes) {
  // The planes are filled first, as otherwise the counts of zero would prove nothing.
  screen_.fill(kBlack);
  WIM_BuildPrintPlanes(screen_.data(), 0);
  WIM_InitPrintPlanes();
  EXPECT_EQ(SetBits(Black()), 0);
  EXPECT_EQ(SetBits(Grey()), 0);
}

TEST_F(WimPrintTest, AreasBeyondThePlanesStopTheFirmware) {
  // One column too many, 1 + 320 = 321; the next case is one row too many, 200 + 41 = 241.
  EXPECT_ASSERTION(WIM_ClearPrintArea(1, 0, 320, 240), "(x_pos + width) <= DIS_DISPLAY_X_SIZE");
  EXPECT_ASSERTION(WIM_ClearPrintArea(0, 200, 10, 41), "(y_pos + height) <= DIS_DISPLAY_Y_SIZE");
  EXPECT_ASSERTION(WIM_ClearPrintArea(-1, 0, 10, 10), "(x_pos >= 0) && (y_pos >= 0)");
  EXPECT_ASSERTION(WIM_BuildPrintPlanes(nullptr, 0), "pScreenImage != NULL");
  std::uint8_t* pGrey = nullptr;
  EXPECT_ASSERTION(WIM_GetPrintPlanes(nullptr, &pGrey), "ppBlack != NULL");
}

TEST_F(WimPrintTest, AColourNumberBeyondThePaletteStopsTheFirmware) {
  // PALETTE_SIZE is the smallest number outside the palette, so this tests the exact limit.
  Pixel(7, 7, PALETTE_SIZE);
  EXPECT_ASSERTION(WIM_BuildPrintPlanes(screen_.data(), 0), "dataEntry < PALETTE_SIZE");
}

void PaintBlack(std::uint16_t, std::uint16_t) {
  GDR_SetPenColor(41);
  // Coordinates count from the window's corner and include the last pixel, hence the minus one.
  GDI_DrawFilledRectangle(0, 0, WIM_GetActiveWindowWidth() - 1, WIM_GetActiveWindowHeight() - 1);
}

TEST_F(WimPrintTest, TheScreenImageIsTheLastFrameAndPrintsWhatTheWindowsDrew) {
  // Fonts come first because WIM_CreateWindow stores the default font in the window, and the layer
  // must be assigned because creation asserts it.
  fonts_.Register();
  WIM_AssignLayer(0, 1);
  RunInFirmware([this] {
    // Screen lines 0 to 7 are image rows 232 to 239: the first byte of each column.
    WIM_CreateWindow(0, 0, 10, 8, 1, 0, 1, nullptr, PaintBlack, 0, 0);
    WIM_UpdateWindows();
    const std::uint8_t* pImage = WIM_GetScreenImage();
    EXPECT_TRUE(std::equal(image_.begin(), image_.end(), pImage));  // the composed frame
    WIM_BuildPrintPlanes(pImage, 0);
  });
  const Plane black = Black();
  // Rows 232 to 239 fill byte 29 - 29 = 0 of a column completely, and ten columns of eight rows
  // give the 80 bits counted below.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(black[x * 30], 0xFF) << x;
  EXPECT_EQ(SetBits(black), 80);
  EXPECT_EQ(Grey(), black);
}

}  // namespace

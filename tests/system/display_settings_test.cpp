// display_settings_test.cpp - the display settings and the screen image in
// whole-firmware starts: contrast and backlight reach the hardware, the
// screen as a PNG image checked by pngcheck, and the print planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app_boot.h"
#include "dis.h"
#include "drv_misc.h"
#include "idb.h"
#include "idc.h"
#include "isc.h"
#include "png_capture.h"
#include "wim.h"

namespace {

using app_test::AppBoot;

class DisplaySettings : public AppBoot {};

TEST_F(DisplaySettings, TheContrastIsClampedAndReachesTheDac) {
  Boot(true);
  EXPECT_EQ(IDC_GetContrast(), 50);
  EXPECT_EQ(DRV_GetDacValue(DRV_DAC_LCD_CONTRAST), 50);
  struct Case {
    std::int8_t value;
    std::uint8_t stored;
    std::uint32_t status;
  };
  // Status 1 reports a value raised to 0 and status 2 one lowered to 100: 120 is stored as 100
  // with status 2. The limits themselves, 0 and 100, pass with status 0, and -128 is the lowest
  // value the type holds.
  constexpr std::array kCases = {Case{-3, 0, 1},  Case{120, 100, 2}, Case{0, 0, 0},
                                 Case{100, 100, 0}, Case{-128, 0, 1}, Case{42, 42, 0}};
  for (const Case& c : kCases) {
    // No case expects 99, so a call that never ran cannot pass for one that succeeded.
    std::uint32_t status = 99;
    Call([&c, &status] { status = IDC_SetContrast(c.value); });
    EXPECT_EQ(status, c.status) << static_cast<int>(c.value);
    EXPECT_EQ(IDC_GetContrast(), c.stored);
    EXPECT_EQ(DRV_GetDacValue(DRV_DAC_LCD_CONTRAST), c.stored);
  }
}

TEST_F(DisplaySettings, TheBacklightReachesTheHardwareAndALevelOutOfRangeIsFatal) {
  Boot(true);
  EXPECT_EQ(IDC_GetBacklight(), BACKLIGHT_NORMAL);
  Call([] { IDC_SetBacklight(BACKLIGHT_HIGH); });
  EXPECT_EQ(DRV_GetBacklightMode(), BACKLIGHT_HIGH);
  // The statement runs in a child process, so neither its exit nor its setting reaches this one:
  // the backlight is still at BACKLIGHT_HIGH for the checks below.
  EXPECT_EXIT(IDC_SetBacklight(BACKLIGHT_MAX), testing::ExitedWithCode(1), "bl < BACKLIGHT_MAX");

  // Valid settings survive a start; the defaults come back without them.
  Call([] { IDC_SetContrast(70); });
  // The data root and the process's memory stay the same across this second boot, since only the
  // making of mRoot sets them back.
  Boot(true);
  EXPECT_EQ(IDC_GetContrast(), 70);
  EXPECT_EQ(IDC_GetBacklight(), BACKLIGHT_HIGH);
  // Without the marker the next start takes its stored settings as invalid and goes back to 50 and
  // BACKLIGHT_NORMAL.
  IDC_ClearRamMarker();
  Boot(true);
  EXPECT_EQ(IDC_GetContrast(), 50);
  EXPECT_EQ(IDC_GetBacklight(), BACKLIGHT_NORMAL);
}

// Returns what pngcheck prints, with its error output merged in so that a failure shows up in the
// test's message. The exit status is not used: callers look for the verdict in the text, and an
// empty string, as when the pipe cannot be opened, fails their searches.
std::string RunPngcheck(const std::filesystem::path& file) {
  const std::string command = "pngcheck -v -t " + file.string() + " 2>&1";
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 256> line{};
    while (std::fgets(line.data(), line.size(), pipe) != nullptr) output += line.data();
    ::pclose(pipe);
  }
  return output;
}

TEST_F(DisplaySettings, TheScreenIsAValidPngWithTheTimeOfNowInStandby) {
  Boot(true);
  std::vector<std::uint8_t> image(PNG_DATA_BUFFER_SIZE);
  std::uint16_t size = 0;
  // The clock is set and the image made in one call, because the Settle after a call runs the
  // virtual clock and could move the second on from 7. A failed ASSERT leaves only the lambda;
  // size then stays 0 and the check after the call stops the test.
  Call([&image, &size] {
    ASSERT_EQ(ISC_SetYear(2003), 0);
    ASSERT_EQ(ISC_SetMonth(7), 0);
    ASSERT_EQ(ISC_SetDay(4), 0);
    ASSERT_EQ(ISC_SetHour(9), 0);
    ASSERT_EQ(ISC_SetMinute(5), 0);
    ASSERT_EQ(ISC_SetSecond(7), 0);
    IDC_GetScreenPng(image.data(), static_cast<std::uint32_t>(image.size()), &size);
  });
  ASSERT_GT(size, 0);
  const std::filesystem::path file = mRoot.Path() / "screen.png";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), size);
  const std::string report = RunPngcheck(file);
  EXPECT_NE(report.find("320 x 240 image, 8-bit palette"), std::string::npos) << report;
  EXPECT_NE(report.find("Creation Time"), std::string::npos) << report;
  // Standby: no measurement, so the image carries the time of now.
  EXPECT_NE(report.find("04-07-2003,09:05:07"), std::string::npos) << report;
  EXPECT_NE(report.find("No errors detected"), std::string::npos) << report;
}

TEST_F(DisplaySettings, AnImageThatDoesNotFitTheBufferGivesSizeZeroAndWritesNothingBehindIt) {
  Boot(true);
  constexpr std::uint8_t kGuard = 0xA7;
  constexpr std::size_t kGuardBytes = 64;
  std::vector<std::uint8_t> full(PNG_DATA_BUFFER_SIZE);
  // The buffer is longer than the largest image and filled with the guard value, so a write past
  // the length given later lands in memory the test owns and can be seen.
  std::vector<std::uint8_t> buffer(PNG_DATA_BUFFER_SIZE + kGuardBytes, kGuard);
  std::uint16_t size = 0;
  std::uint16_t shortSize = 99;
  // The first image must come first: its size gives the second a length one byte too short.
  // shortSize starts at 99, so the 0 expected below has to be written by the call.
  Call([&] {
    IDC_GetScreenPng(full.data(), static_cast<std::uint32_t>(full.size()), &size);
    IDC_GetScreenPng(buffer.data(), size - 1u, &shortSize);
  });
  ASSERT_GT(size, 0);
  EXPECT_EQ(shortSize, 0);
  // Bytes inside the given length may have been written before the image ran out of room; those
  // from size - 1 on may not. With a size of 5000, indices 0 to 4998 are free to change and 4999
  // onwards must still hold the guard.
  EXPECT_TRUE(std::all_of(buffer.begin() + (size - 1), buffer.end(),
                          [](std::uint8_t b) { return b == kGuard; }));
}

// The planes are built with the palette that the window manager also
// writes to "c:\\tmp\\palette.plb": black and white for the Epson, black,
// white and grey for the others.
TEST_F(DisplaySettings, ThePrintPlanesUseTheBlackAndWhitePaletteOnlyForTheEpson) {
  Boot(true);
  // A layer of colours whose two printer palettes differ, in place of the
  // user interface's layers.
  Call([] {
    WIM_ResetLayers();
    constexpr DIS_LAYER_HANDLE kLayer = 7;
    DIS_CreateLayer(kLayer, 4, DIS_TRANSPARENT, 4, DIS_RECTANGLE{0, 0, 320, 240});
    // Indices 0 to 15 get the colours 40 to 55.
    for (std::uint8_t index = 0; index < 16; ++index) {
      DIS_SetLayerColor(kLayer, index, static_cast<std::uint8_t>(40 + index));
    }
  });
  std::array<std::uint16_t, PALETTE_SIZE> bw{};
  std::array<std::uint16_t, PALETTE_SIZE> bwg{};
  DIS_GetBwPalette(bw.data());
  DIS_GetBwgPalette(bwg.data());
  // With equal palettes the comparison of the dump below would pass whichever one was used.
  ASSERT_NE(bw, bwg);
  const std::filesystem::path dump = mRoot.Path() / "c" / "tmp" / "palette.plb";
  for (const std::uint32_t printer : {0u, 1u, 3u}) {
    SCOPED_TRACE(printer);
    std::vector<std::uint8_t> planes;
    std::vector<std::uint8_t> expected;
    // The planes are copied out inside the call, not kept as pointers, so the second build below
    // cannot change what is compared.
    Call([&] {
      ISC_SetPrinterType(printer);
      std::uint8_t* pBlack = nullptr;
      std::uint8_t* pGrey = nullptr;
      IDC_GetScreenPrintPlanes(&pBlack, &pGrey);
      planes.assign(pBlack, pBlack + PRINT_PLANE_SIZE);
      planes.insert(planes.end(), pGrey, pGrey + PRINT_PLANE_SIZE);
    });
    // The dump is read before that second build, so that it shows the palette used for the print
    // call.
    std::array<std::uint16_t, PALETTE_SIZE> used{};
    std::ifstream file(dump, std::ios::binary);
    for (std::uint16_t& entry : used) {
      std::array<char, 2> bytes{};
      file.read(bytes.data(), 2);
      // Entries are stored low byte first: 0x34, 0x12 reads as 0x1234. The cast to an unsigned
      // byte comes first because a signed char of 0x80 or more would set the upper bits as well.
      entry = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                         (static_cast<std::uint8_t>(bytes[1]) << 8));
    }
    // One check after the loop is enough, as a missing or short file leaves the stream failed.
    ASSERT_TRUE(file) << dump;
    EXPECT_EQ(used, printer == 0 ? bw : bwg);
    // The reference planes come straight from the window manager, with the black and white choice
    // passed by hand (1 for printer 0, otherwise 0). Equal planes show that the print call derived
    // the same choice from the printer type.
    Call([&] {
      WIM_BuildPrintPlanes(WIM_GetScreenImage(), printer == 0 ? 1 : 0);
      std::uint8_t* pBlack = nullptr;
      std::uint8_t* pGrey = nullptr;
      WIM_GetPrintPlanes(&pBlack, &pGrey);
      expected.assign(pBlack, pBlack + PRINT_PLANE_SIZE);
      expected.insert(expected.end(), pGrey, pGrey + PRINT_PLANE_SIZE);
    });
    EXPECT_EQ(planes, expected);
  }
}

}  // namespace

// uims_screen_print_test.cpp - SCREEN-> PRINTER of the SAVE bar on the
// PostScript printer, on the whole firmware: Ghostscript renders the
// printer file, and the page's size and where it carries ink are checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ios_kbd.h"
#include "isc.h"
#include "uim_testing.h"

namespace {

using uim_testing::UiHarness;

// The PostScript driver rasters the page at 59 dots per cm, bottom row
// first, and draws the raster at 2 dots per point: rendered at 144 dpi,
// one rendered pixel is one dot.
constexpr int kDpi = 144;
constexpr double kDotsPerMm = 5.9;

// A rendered page: one grey byte per pixel, row 0 at the top, and where the
// driver's raster lies on it.
struct Page {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  int rasterBottom = 0;  // the rendered row below the raster's lowest dot
  // Whether the rectangle (mm from the lower left corner of the driver's
  // page) holds a dark pixel.
  bool Ink(double x1, double y1, double x2, double y2) const {
    const int top = rasterBottom - static_cast<int>(y2 * kDotsPerMm);
    const int bottom = rasterBottom - static_cast<int>(y1 * kDotsPerMm);
    for (int y = top; y < bottom; ++y) {
      for (int x = static_cast<int>(x1 * kDotsPerMm); x < static_cast<int>(x2 * kDotsPerMm); ++x) {
        if (y >= 0 && y < height && x >= 0 && x < width &&
            pixels[static_cast<std::size_t>(y * width + x)] < 128) {
          return true;
        }
      }
    }
    return false;
  }
};

// The raster's size in dots and its place in points, from the file's
// "tx ty translate", "sx sy scale" and "w h 1" lines.
struct Raster {
  int widthDots = 0;
  int heightDots = 0;
  double ty = 0;
  double sy = 0;
};
Raster ReadRaster(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  Raster r;
  std::string line;
  double tx = 0;
  double sx = 0;
  int depth = 0;
  while (std::getline(file, line) && r.widthDots == 0) {
    if (line.find(" translate") != std::string::npos) {
      std::sscanf(line.c_str(), "%lf %lf", &tx, &r.ty);
    } else if (line.find(" scale") != std::string::npos) {
      std::sscanf(line.c_str(), "%lf %lf", &sx, &r.sy);
    } else if (std::sscanf(line.c_str(), "%d %d %d", &r.widthDots, &r.heightDots, &depth) != 3) {
      r.widthDots = 0;
    }
  }
  return r;
}

// Reads a binary PGM file; header lines may carry comments ("# ...").
bool ReadPgm(const std::filesystem::path& path, Page* pPage) {
  std::ifstream file(path, std::ios::binary);
  std::vector<int> fields;
  std::string magic;
  file >> magic;
  while (fields.size() < 3 && file) {
    file >> std::ws;
    if (file.peek() == '#') {
      std::string comment;
      std::getline(file, comment);
      continue;
    }
    int value = 0;
    file >> value;
    fields.push_back(value);
  }
  file.get();
  if (magic != "P5" || fields.size() != 3 || fields[2] != 255) return false;
  pPage->width = fields[0];
  pPage->height = fields[1];
  pPage->pixels.resize(static_cast<std::size_t>(pPage->width * pPage->height));
  file.read(reinterpret_cast<char*>(pPage->pixels.data()),
            static_cast<std::streamsize>(pPage->pixels.size()));
  return static_cast<bool>(file);
}

TEST(UimsScreenPrint, ThePageCarriesTheHeaderLinesAndTheScreenWithoutItsSoftKeys) {
  if (std::system("gs --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Ghostscript";
  UiHarness ui;
  ui.Call([] { ISC_SetPrinterType(3); });  // PostScript
  ui.Press(KEY_SAVE);
  ui.Press(KEY_F5);
  const std::filesystem::path printed = ui.Root() / "c" / "tmp" / "print.prt";
  ASSERT_TRUE(ui.Kernel().RunUntil(
      [&printed] { return ISC_IsPrinterBusy() == 0 && std::filesystem::exists(printed); },
      120000));
  const std::filesystem::path rendered = ui.Root() / "page.pgm";
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r" +
                              std::to_string(kDpi) + " -sOutputFile=" + rendered.string() +
                              " " + printed.string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Page page;
  ASSERT_TRUE(ReadPgm(rendered, &page));
  const Raster raster = ReadRaster(printed);
  // A 13 x 19 cm page: 767 dots cut to whole bytes, 1121 rows and more to
  // fill the last band.
  EXPECT_EQ(raster.widthDots, 13 * 59 / 8 * 8);
  EXPECT_GE(raster.heightDots, 19 * 59);
  EXPECT_LT(raster.heightDots, 19 * 59 + 24);
  EXPECT_DOUBLE_EQ(raster.sy * 2, raster.heightDots);
  page.rasterBottom = page.height - static_cast<int>(raster.ty * 2);
  // The "Printed at" and "Measured at" lines from x 20 mm at 170 and 165 mm.
  EXPECT_TRUE(page.Ink(20, 170, 120, 175));
  EXPECT_TRUE(page.Ink(20, 165, 120, 170));
  EXPECT_FALSE(page.Ink(20, 176, 130, 190));
  // Nothing left of the text column and the image.
  EXPECT_FALSE(page.Ink(0, 0, 19.5, 190));
  // The screen image from 20 mm, 75 mm up (640 x 480 dots): ink above its
  // soft-key band, none in the band (its lowest 23 of 240 rows, 46 dots).
  EXPECT_TRUE(page.Ink(20, 85, 128, 155));
  EXPECT_FALSE(page.Ink(20, 75.5, 128, 82));
  // The status page's lines below the image.
  EXPECT_TRUE(page.Ink(20, 0, 128, 74));
}

}  // namespace

// Tests of the three printer drivers: the begin, band and end bytes of
// each, on a band of known dots, through the output routines they are handed.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "pim_local.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the printer drivers without a print task or a file. SetupBand prepares one shared job
// descriptor, Render empties the output buffer and calls a driver for one phase, and the driver
// reaches both through the routines in kSetup. Each test then compares the collected bytes with
// the expected printer commands and dot data. SetupBand must come before any dots are marked,
// because it clears the whole descriptor.
Bytes gOut;
PIM_JOB_DESCRIPTOR gJob{};

void Collect(std::uint8_t byte) { gOut.push_back(byte); }
PIM_JOB_DESCRIPTOR* Query(std::uint8_t) { return &gJob; }
int Format(char* pBuffer, std::uint32_t size, const char* pFormat, ...) {
  va_list args;
  va_start(args, pFormat);
  const int n = std::vsnprintf(pBuffer, size, pFormat, args);
  va_end(args);
  return n;
}
constexpr PIM_DEVICE_SETUP kSetup{Collect, Query, Format};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Paper of x by y cm for the driver, as the print process sets it up.
void SetupBand(const PIM_PRINTER_DRIVER& driver, int paperX, int paperY) {
  gJob = {};
  PIM_PRINT_BAND& band = gJob.printBand;
  // Integer division gives the dots per screen pixel: 31 dots per cm give 1, 59 give 2. A band is
  // therefore 8 or 16 rows high.
  band.scaleX = driver.dotsPerCmX / 28;
  band.scaleY = driver.dotsPerCmY / 28;
  band.width = static_cast<std::uint16_t>(paperX * driver.dotsPerCmX / 8);
  band.height = static_cast<std::uint16_t>(band.scaleY * 8);
  // The page is rounded up to whole bands. At 59 dots per cm, 27 cm are 1593 rows, which become
  // 100 bands of 16, or 1600 rows. The total stored below counts units of 8 rows, so it is 200
  // here.
  const int total = (paperY * driver.dotsPerCmY + band.height - 1) / band.height * band.height;
  gJob.bandCountTotal = static_cast<std::uint16_t>(total / 8);
}

Bytes Render(const PIM_PRINTER_DRIVER& driver, std::uint8_t phase) {
  gOut.clear();
  // The handle 1 is arbitrary, since Query returns gJob for any handle.
  driver.render(phase, 1, &kSetup, &driver);
  return gOut;
}

struct GoldenCase {
  const char* name;
  const PIM_PRINTER_DRIVER* pDriver;
  int paperX, paperY;
  Bytes begin;
  Bytes emptyBand;
  Bytes end;
};

// A blank PostScript row is all ones, because a set image bit is white. Its 140 bytes take 280 hex
// digits and a line end, 282 characters in all.
std::string HexRow(int bytes) {
  std::string row;
  for (int i = 0; i < bytes; ++i) row += "ff";
  return row + "\r\n";
}

Bytes Repeat(const Bytes& part, int n) {
  Bytes all;
  for (int i = 0; i < n; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(PimDrivers, BeginEmptyBandAndEndBytesOfEachDriver) {
  Bytes epsonBand{0x1B, 0x2A, 0x04, 0x90, 0x01};
  // The header ends in the column count, low byte first: 0x90, 0x01 is 400, from 13 cm at 31 dots
  // per cm cut to 50 whole bytes.
  epsonBand.resize(epsonBand.size() + 400, 0);
  epsonBand.insert(epsonBand.end(), {0x0D, 0x0A});
  const Bytes pclRow = Cat({Text("\x1B*b95W"), Bytes(95, 0)});
  // In the PCL case the literal is split before the E, which would otherwise be read as another
  // digit of the hex escape.
  const std::vector<GoldenCase> cases{
      {"PostScript 19 x 27", &pim_POSTSCRIPT_DRIVER, 19, 27,
       Text("%!PS-Adobe-3.0\r\n0 40 translate\r\n560 800 scale\r\n1120 1600 1\r\n"
            "[1120 0 0 -1600 0 1600]\r\n{currentfile 140 string readhexstring pop}\r\nimage\r\n"),
       Text([] { std::string s; for (int r = 0; r < 16; ++r) s += HexRow(140); return s; }()),
       Text("showpage\r\n")},
      {"Epson 13 x 10", &pim_EPSON_DRIVER, 13, 10, Bytes{0x1B, 0x40, 0x1B, 0x33, 0x18}, epsonBand,
       Bytes{0x0C, 0x1B, 0x40}},
      {"PCL 13 x 10", &pim_PCL_DRIVER, 13, 10,
       Cat({Text("\x1B" "E\x1B&l0L\x1B&l0S\x1B*r0F\x1B&l0O\x1B&l1H"),
            Text("\x1B(s2Q\x1B*r2Q\x1B*t150R\r\x1B*p+0Y\x1B*p0X\x1B*r1A\x1B*b0M")}),
       Repeat(pclRow, 16), Bytes{0x1B, 0x2A, 0x72, 0x30, 0x42, 0x1B, 0x45}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetupBand(*c.pDriver, c.paperX, c.paperY);
    EXPECT_EQ(Render(*c.pDriver, pim_PHASE_BEGIN), c.begin);
    EXPECT_EQ(Render(*c.pDriver, pim_PHASE_BAND), c.emptyBand);
    EXPECT_EQ(Render(*c.pDriver, pim_PHASE_END), c.end);
    // Set last, as it changes what the band phase does: with the page ended, a driver sends just a
    // form feed.
    gJob.pageEnd = 1;
    EXPECT_EQ(Render(*c.pDriver, pim_PHASE_BAND), Bytes{0x0C});
  }
}

TEST(PimDrivers, DotsReachEachDriverInItsOwnOrder) {
  // Dot at column 0 of row 0 and column 9 of row 2.
  const auto mark = [] {
    PIM_PRINT_BAND& band = gJob.printBand;
    band.buffer[0] = 0x80;
    // Row 2, byte 1 covers columns 8 to 15, and 0x40 is the second bit from the left, so column 9.
    band.buffer[2 * band.width + 1] = 0x40;
  };
  SetupBand(pim_EPSON_DRIVER, 13, 10);
  mark();
  const Bytes epson = Render(pim_EPSON_DRIVER, pim_PHASE_BAND);
  ASSERT_EQ(epson.size(), 5u + 400 + 2);
  EXPECT_EQ(epson[5 + 0], 0x80);      // column 0: top pin
  EXPECT_EQ(epson[5 + 9], 0x80 >> 2);  // column 9: third pin
  // Exactly two set bits over all columns shows that no stray dot was sent.
  int set = 0;
  for (std::size_t i = 5; i < 405; ++i) set += __builtin_popcount(epson[i]);
  EXPECT_EQ(set, 2);

  SetupBand(pim_PCL_DRIVER, 13, 10);
  mark();
  const Bytes pcl = Render(pim_PCL_DRIVER, pim_PHASE_BAND);
  // Each PCL row is a 6-byte command followed by 95 data bytes, so row 2 starts at byte 202.
  const std::size_t row = 6 + 95;
  EXPECT_EQ(pcl[6], 0x80);
  EXPECT_EQ(pcl[2 * row + 6 + 1], 0x40);

  SetupBand(pim_POSTSCRIPT_DRIVER, 19, 27);
  mark();
  const Bytes psBytes = Render(pim_POSTSCRIPT_DRIVER, pim_PHASE_BAND);
  const std::string text(psBytes.begin(), psBytes.end());
  EXPECT_EQ(text.substr(0, 4), "7fff");
  // Two rows of 282 characters and the two digits of byte 0 come first. The dot 0x40 is sent
  // inverted, as bf.
  EXPECT_EQ(text.substr(2 * 282 + 2, 2), "bf");
}

TEST(PimDrivers, MisuseIsAnAssertion) {
  SetupBand(pim_EPSON_DRIVER, 13, 10);
  // Phase 2 is none of the begin, band and end phases, so the driver has to refuse it.
  EXPECT_DEATH(pim_EPSON_DRIVER.render(2, 1, &kSetup, &pim_EPSON_DRIVER), "error");
  EXPECT_DEATH(pim_PCL_DRIVER.render(0, 1, nullptr, &pim_PCL_DRIVER), "pDeviceSetup != NULL");
}

}  // namespace

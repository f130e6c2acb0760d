// Tests of the 24-bit BMP capture of the last composed frame.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "sim_lcd_testing.h"

namespace {

using sim_test::LcdTest;

// An independent reader of the capture: Python's standard library parses the
// headers and pixel rows and checks named pixels (x, top-based row, b, g, r).
constexpr const char* kDecoder = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
magic, size, _, _, offset = struct.unpack_from('<2sIHHI', data, 0)
hsize, width, height, planes, bpp, comp = struct.unpack_from('<IiiHHI', data, 14)
assert magic == b'BM' and size == len(data) == 230454, (magic, size, len(data))
assert (offset, hsize, width, height, planes, bpp, comp) == (54, 40, 320, 240, 1, 24, 0)
stride = (width * 3 + 3) // 4 * 4
def pixel(x, row):
    at = offset + (height - 1 - row) * stride + 3 * x
    return tuple(data[at:at + 3])
for expected in sys.argv[2:]:
    x, row, b, g, r = map(int, expected.split(','))
    assert pixel(x, row) == (b, g, r), (expected, pixel(x, row))
)";

// Each test starts from one composed frame and its own directory, which KVX3SIM_ROOT names as the
// root of the simulated drives. A capture to c:\temp\x.bmp is therefore looked up at
// root_/c/temp/x.bmp.
class LcdBitmapTest : public LcdTest {
 protected:
  void SetUp() override {
    LcdTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    root_ = std::filesystem::temp_directory_path() / ("kvx3sim_bmp_" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an aborted run could hold an old capture that
    // a test would then read.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ::setenv("KVX3SIM_ROOT", root_.c_str(), 1);

    // An opaque plane of colour entry 0: index 0 everywhere, index 1 at the
    // top-left and bottom-right corners.
    const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_OPAQUE, 0);
    SetBit(plane, 0, 239);
    SetBit(plane, 319, 0);
    DRV_ChamSetClutEntry(0, 0x0FFF);
    DRV_ChamSetClutEntry(1, 0x0C2A);  // red A, green 2, blue C
    Compose();
  }
  void TearDown() override {
    ::unsetenv("KVX3SIM_ROOT");
    std::filesystem::remove_all(root_);
    LcdTest::TearDown();
  }
  // A file that can't be opened gives an empty vector, so callers must check the size before they
  // index into it.
  std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path root_;
};

// The size is 54 header bytes plus 320 * 240 * 3 = 230400 pixel bytes. A row takes 960 bytes,
// already a multiple of four, so rows have no padding.
TEST_F(LcdBitmapTest, CaptureHasTheExactLayout) {
  ASSERT_EQ(SIM_WriteLcdBitmap("c:\\temp\\Orvane001.bmp"), 0);
  const std::vector<std::uint8_t> bmp = Read(root_ / "c" / "temp" / "Orvane001.bmp");
  ASSERT_EQ(bmp.size(), 230454u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  auto u32 = [&](std::size_t at) {
    // The top byte is widened before its shift, because a byte of 128 or more shifted by 24 does
    // not fit a signed int.
    return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | static_cast<std::uint32_t>(bmp[at + 3]) << 24;
  };
  EXPECT_EQ(u32(2), 230454u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 320u);
  EXPECT_EQ(u32(22), 240u);
  EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
  // Bottom row first: its first pixel has colour 0x0FFF, its last 0x0C2A.
  EXPECT_EQ(bmp[54], 240);
  EXPECT_EQ(bmp[55], 240);
  EXPECT_EQ(bmp[56], 240);
  // Pixels are stored blue, green, red. Entry 0x0C2A has the nibbles C, 2 and A in that order, and
  // each is scaled by 16: 192, 32, 160.
  EXPECT_EQ(bmp[54 + 3 * 319], 0xC * 16);
  EXPECT_EQ(bmp[54 + 3 * 319 + 1], 0x2 * 16);
  EXPECT_EQ(bmp[54 + 3 * 319 + 2], 0xA * 16);
}

TEST_F(LcdBitmapTest, IndependentDecoderReadsTheSamePixels) {
  if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  ASSERT_EQ(SIM_WriteLcdBitmap("c:\\temp\\capture.bmp"), 0);
  const std::filesystem::path script = root_ / "decode.py";
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before Python opens it.
  std::ofstream(script) << kDecoder;
  const std::string command = "python3 " + script.string() + " " +
                              (root_ / "c" / "temp" / "capture.bmp").string() +
                              " 0,0,192,32,160 1,0,240,240,240 319,239,192,32,160 160,120,240,240,240";
  // A failed assert in the script ends Python with a nonzero status, which fails this check.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(LcdBitmapTest, UncreatableFileGivesOne) {
  // A directory with the name of the capture makes opening the file for writing fail.
  std::filesystem::create_directories(root_ / "c" / "busy.bmp");
  EXPECT_EQ(SIM_WriteLcdBitmap("c:\\busy.bmp"), 1);
  EXPECT_EQ(SIM_WriteLcdBitmap("c:\\..\\outside.bmp"), 1);
  EXPECT_FALSE(std::filesystem::exists(root_.parent_path() / "outside.bmp"));
}

}  // namespace

// Tests of the screen capture: the chunk layout checked by pngcheck, the
// image read back by libpng, the refused small buffer and the pool it leaves
// as free as before, the missing creation time and the file copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dis.h"
#include "idb.h"
#include "krn_testing.h"
#include "png_capture.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace {

// Runs captures inside a virtual kernel and examines the bytes they leave. A test hands its body
// to Start, which parks it in a global for the kernel's hook to run once SIN and IDB are
// initialised. Bodies set a creation time before capturing, except where the assertion itself is
// under test. Images to be inspected leave the body through captured vectors and are checked after
// Start returns.
constexpr std::uint32_t kJuly4th2003At090507 = 268391107;  // seconds since 1995-01-01
constexpr std::uint32_t kPngPoolSize = 204800;

// Hook ignores its argument, so the body reaches it through this global, which Start overwrites on
// each run.
std::function<void()> gBody;

void Hook(void*) {
  SIN_Init();
  IDB_Init();
  // The death test depends on this, because it expects an assertion to end the process with exit
  // code 1.
  IDB_SetExitOnAssertion(1);
  if (gBody) gBody();
}

using Image = std::array<std::uint8_t, PNG_IMAGE_WIDTH * PNG_IMAGE_HEIGHT>;

// A picture whose every row differs, so rows cannot be swapped unseen.
Image TestImage() {
  // Pixels come in runs of eight, one index higher per run and per row. The modulo keeps them
  // inside the palette: x = 319, y = 100 gives 39 + 100 = 139, stored as 11.
  Image image{};
  for (int y = 0; y < PNG_IMAGE_HEIGHT; ++y)
    for (int x = 0; x < PNG_IMAGE_WIDTH; ++x)
      image[y * PNG_IMAGE_WIDTH + x] = static_cast<std::uint8_t>((x / 8 + y) % PNG_PALETTE_ENTRIES);
  return image;
}

// The whole pool can be taken at once only when every block went back.
bool PngPoolIsWhollyFree() {
  void* pAll = SIN_AllocPngMemory(kPngPoolSize - KRN_POOL_BLOCK_OVERHEAD);
  SIN_FreePngMemory(pAll);
  return true;
}

// Holds copies only, so it stays valid after Decode destroys the libpng structures the values came
// from.
struct Decoded {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
  std::string creationTime;
};

// A borrowed byte vector and the offset of the next unread byte.
struct ReadSource {
  const std::vector<std::uint8_t>* pBytes;
  std::size_t at;
};

void ReadBytes(png_structp pPng, png_bytep pData, png_size_t length) {
  auto* pSource = static_cast<ReadSource*>(png_get_io_ptr(pPng));
  // libpng expects exactly `length` bytes, so a short rest is an error instead of a partial read;
  // png_error does not return.
  if (pSource->at + length > pSource->pBytes->size()) png_error(pPng, "short");
  std::copy_n(pSource->pBytes->data() + pSource->at, length, pData);
  pSource->at += length;
}

Decoded Decode(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop pInfo = png_create_info_struct(pPng);
  ReadSource source{&bytes, 0};
  png_set_read_fn(pPng, &source, ReadBytes);
  // The identity transform leaves the pixels as palette indices. The call also reads the chunks
  // behind the image data, so the text is available below.
  png_read_png(pPng, pInfo, PNG_TRANSFORM_IDENTITY, nullptr);
  d.width = png_get_image_width(pPng, pInfo);
  d.height = png_get_image_height(pPng, pInfo);
  d.depth = png_get_bit_depth(pPng, pInfo);
  d.colourType = png_get_color_type(pPng, pInfo);
  png_colorp pPalette = nullptr;
  int entries = 0;
  png_get_PLTE(pPng, pInfo, &pPalette, &entries);
  d.palette.assign(pPalette, pPalette + entries);
  png_bytepp rows = png_get_rows(pPng, pInfo);
  // At 8 bits per palette index a row is exactly `width` bytes, so the rows join without gaps.
  for (png_uint_32 y = 0; y < d.height; ++y) d.pixels.insert(d.pixels.end(), rows[y], rows[y] + d.width);
  png_textp pText = nullptr;
  int texts = 0;
  png_get_text(pPng, pInfo, &pText, &texts);
  for (int i = 0; i < texts; ++i)
    if (std::string(pText[i].key) == "Creation Time") d.creationTime = pText[i].text;
  png_destroy_read_struct(&pPng, &pInfo, nullptr);
  return d;
}

// Collects standard output only. A command that cannot be started gives an empty string, which
// then fails the caller's substring check.
std::string RunCommand(const std::string& command) {
  std::string out;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 256> chunk{};
  while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr) out += chunk.data();
  return out;
}

class PngCapture : public testing::Test {
 protected:
  // The threadsafe style starts the binary afresh for the child and runs just the one test there.
  // The module's static creation time is therefore unset in the child even when earlier tests have
  // set it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void Start(std::function<void()> body) {
    gBody = std::move(body);
    // The tests use the body's results as soon as Start returns, so the kernel must have run it
    // before this scope ends.
    krn_testing::VirtualKernel kernel(Hook);
  }
  krn_testing::TemporaryRoot mRoot;
};

TEST_F(PngCapture, AnImageWithItsPaletteAndCreationTimeBehindTheImageData) {
  std::vector<std::uint8_t> png;
  std::array<std::uint16_t, PNG_PALETTE_ENTRIES> colours{};
  Start([&] {
    PNG_SetCreationTime(kJuly4th2003At090507, 0);
    png.resize(PNG_DATA_BUFFER_SIZE);
    const Image image = TestImage();
    const std::uint16_t size = PNG_CreateScreenImage(image.data(), png.data(), PNG_DATA_BUFFER_SIZE);
    // A failure here leaves only the lambda; the test function itself goes on after Start.
    ASSERT_GT(size, 0u);
    png.resize(size);
    DIS_GetRgbPalette(colours.data());
    DIS_GetBwgPalette(colours.data() + 64);
    EXPECT_TRUE(PngPoolIsWhollyFree());
  });
  // The vector gets its size inside the body, so it is still empty if the body never ran.
  ASSERT_FALSE(png.empty());

  // The debugging copy equals the buffer.
  std::ifstream file(mRoot.Path() / "c" / "tmp" / "orvane.png", std::ios::binary);
  const std::vector<std::uint8_t> copy{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(copy, png);

  const std::string check = RunCommand("pngcheck -v " + (mRoot.Path() / "c" / "tmp" / "orvane.png").string());
  EXPECT_THAT(check, testing::HasSubstr("No errors detected"));
  const auto at = [&](const char* chunk) { return check.find(std::string("chunk ") + chunk); };
  EXPECT_LT(at("IHDR"), at("PLTE"));
  EXPECT_LT(at("PLTE"), at("IDAT"));
  // The last IDAT is compared, so the text must follow all of the image data and not just its
  // first chunk.
  EXPECT_LT(check.rfind("chunk IDAT"), at("tEXt"));
  EXPECT_LT(at("tEXt"), at("IEND"));
  // A chunk that is not found yields npos, the largest value. That fails the comparisons where it
  // stands on the left, but IEND stands only on the right and needs its own check.
  EXPECT_NE(at("IEND"), std::string::npos);

  const Decoded d = Decode(png);
  EXPECT_EQ(d.width, 320u);
  EXPECT_EQ(d.height, 240u);
  EXPECT_EQ(d.depth, 8);
  EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(d.palette.size(), 128u);
  for (std::size_t i = 0; i < d.palette.size(); ++i) {
    // Multiplying by 17 spreads 0 to 15 over 0 to 255. A colour of 0x0F5 gives red 85, green 255
    // and blue 0.
    EXPECT_EQ(d.palette[i].red, (colours[i] & 0xF) * 17) << i;
    EXPECT_EQ(d.palette[i].green, ((colours[i] >> 4) & 0xF) * 17) << i;
    EXPECT_EQ(d.palette[i].blue, ((colours[i] >> 8) & 0xF) * 17) << i;
  }
  const Image image = TestImage();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), d.pixels.begin(), d.pixels.end()));
  // 268391107 seconds are 3106 days, which lead from 1995-01-01 to 4 July 2003, and 32707 seconds,
  // which are 09:05:07.
  EXPECT_EQ(d.creationTime, "04-07-2003,09:05:07");

  // A zlib stream for a 2^10 window (CINFO 2), every row without a filter.
  const std::size_t idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1) - png.begin();
  // Without a match `idat` equals the size and this fails, which also guards the two header bytes
  // read below.
  ASSERT_LT(idat + 5, png.size());
  EXPECT_EQ(png[idat + 4], 0x28);
  // zlib requires its two header bytes, read as a big-endian number, to be a multiple of 31; 0x28
  // 0x15 is 10261 = 31 x 331.
  EXPECT_EQ((png[idat + 4] * 256 + png[idat + 5]) % 31, 0);
}

TEST_F(PngCapture, RowsCarryNoFilter) {
  // The IDAT data inflated: each row's first byte is its filter type.
  std::vector<std::uint8_t> png(PNG_DATA_BUFFER_SIZE);
  Start([&] {
    PNG_SetCreationTime(1, 0);
    const Image image = TestImage();
    png.resize(PNG_CreateScreenImage(image.data(), png.data(), PNG_DATA_BUFFER_SIZE));
  });
  std::vector<std::uint8_t> zdata;
  // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its data (length, type,
  // CRC), so a 13-byte IHDR moves `at` from 8 to 33. The zlib stream may be split over several
  // IDAT chunks, hence the appending.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
      zdata.insert(zdata.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  // One byte more than the expected 240 x 321 = 77040, so a stream one byte too long shows up in
  // rawSize.
  std::vector<std::uint8_t> raw(PNG_IMAGE_HEIGHT * (PNG_IMAGE_WIDTH + 1) + 1);
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, zdata.data(), zdata.size()), Z_OK);
  ASSERT_EQ(rawSize, static_cast<uLongf>(PNG_IMAGE_HEIGHT * (PNG_IMAGE_WIDTH + 1)));
  for (int row = 0; row < PNG_IMAGE_HEIGHT; ++row) EXPECT_EQ(raw[row * (PNG_IMAGE_WIDTH + 1)], 0) << row;
}

TEST_F(PngCapture, ABufferTooSmallGivesNothingAndReturnsEveryBlock) {
  Start([] {
    PNG_SetCreationTime(kJuly4th2003At090507, 0);
    const Image image = TestImage();
    // Signature and IHDR take 33 bytes and the palette data alone 384, so the capture fails before
    // any row is written.
    std::vector<std::uint8_t> small(200);
    EXPECT_EQ(PNG_CreateScreenImage(image.data(), small.data(), small.size()), 0u);
    EXPECT_TRUE(PngPoolIsWhollyFree());
    // The firmware goes on: the next capture works.
    std::vector<std::uint8_t> png(PNG_DATA_BUFFER_SIZE);
    EXPECT_GT(PNG_CreateScreenImage(image.data(), png.data(), png.size()), 0u);
  });
}

TEST_F(PngCapture, WithoutACreationTimeTheCaptureAsserts) {
  Start([] {
    const Image image = TestImage();
    std::vector<std::uint8_t> png(PNG_DATA_BUFFER_SIZE);
    EXPECT_EXIT(PNG_CreateScreenImage(image.data(), png.data(), png.size()), testing::ExitedWithCode(1),
                "LIB_TimeCompare\\( creationTime, zero\\) != 0");
  });
}

}  // namespace

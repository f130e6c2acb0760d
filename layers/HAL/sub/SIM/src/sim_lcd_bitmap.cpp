// sim_lcd_bitmap.cpp - the 24-bit BMP capture of the last composed frame.
#include <array>
#include <cstdio>
#include <memory>

#include "host_paths.h"
#include "sim_lcd.h"
#include "sim_lcd_local.h"

namespace {

// The 14-byte file header plus the 40-byte info header, so also the offset at which the pixels
// start.
constexpr std::uint32_t kHeaderSize = 54;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kRowBytes = 3 * SIM_LCD_WIDTH;
// BMP rows are padded to a multiple of 4 bytes; 3 * 320 = 960 already is one, so the writer emits
// no padding.
static_assert(kRowBytes % 4 == 0, "BMP rows need no padding");
static_assert(SIM_LCD_BITMAP_SIZE == 230454);

// Closes the capture on each return path; unique_ptr skips the call when the open failed and the
// pointer is null.
struct sim_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// The cursor is taken by reference, so successive calls append; the low byte goes first.
void sim_Put16(std::uint8_t*& p, std::uint16_t value) {
  *p++ = static_cast<std::uint8_t>(value & 0xFF);
  *p++ = static_cast<std::uint8_t>(value >> 8);
}

void sim_Put32(std::uint8_t*& p, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) *p++ = static_cast<std::uint8_t>((value >> shift) & 0xFF);
}

// The 54-byte file and info header, little-endian, field by field.
std::array<std::uint8_t, kHeaderSize> sim_BitmapHeader() {
  std::array<std::uint8_t, kHeaderSize> header{};
  std::uint8_t* p = header.data();
  *p++ = 'B';
  *p++ = 'M';
  sim_Put32(p, SIM_LCD_BITMAP_SIZE);
  sim_Put16(p, 0);
  sim_Put16(p, 0);
  sim_Put32(p, kHeaderSize);      // offset of the pixel data
  sim_Put32(p, kInfoHeaderSize);
  sim_Put32(p, SIM_LCD_WIDTH);
  sim_Put32(p, SIM_LCD_HEIGHT);   // positive: bottom row first
  sim_Put16(p, 1);                // planes
  sim_Put16(p, 24);               // bits per pixel
  // Six 4-byte zeros bring the 30 bytes written so far to 54, exactly filling the array.
  for (int field = 0; field < 6; ++field) sim_Put32(p, 0);  // compression to important colours
  return header;
}

}  // namespace

int SIM_WriteLcdBitmap(const char* pPath) {
  if (pPath == nullptr) return 1;
  const std::filesystem::path path = HOST_MapDosPath(pPath);
  if (path.empty()) return 1;
  const std::unique_ptr<std::FILE, sim_FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return 1;

  const auto header = sim_BitmapHeader();
  std::fwrite(header.data(), 1, header.size(), file.get());
  // The colours come from the table as it is at the capture; a taken frame keeps only indices.
  const std::uint16_t* pClut = SIM_GetLcdClut();
  std::array<std::uint8_t, kRowBytes> rowBytes{};
  for (int row = SIM_LCD_HEIGHT - 1; row >= 0; --row) {
    std::uint8_t* p = rowBytes.data();
    for (int x = 0; x < SIM_LCD_WIDTH; ++x) {
      // The first pixel read composes a frame still pending. The mask keeps the index within the
      // 64 entries; an entry of 0x0F3 gives blue 0, green 240, red 48.
      const std::uint16_t color = pClut[sim_FramePixel(x, row) & 0x3F];
      *p++ = static_cast<std::uint8_t>(((color >> 8) & 0xF) * 16);  // blue
      *p++ = static_cast<std::uint8_t>(((color >> 4) & 0xF) * 16);  // green
      *p++ = static_cast<std::uint8_t>((color & 0xF) * 16);         // red
    }
    std::fwrite(rowBytes.data(), 1, rowBytes.size(), file.get());
  }
  return 0;
}

// headless_png.cpp - the LCD frame as a PNG file, written with libpng.
#include "headless_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace headless {
namespace {

struct FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// A colour-table value (red bits 0 to 3, green 4 to 7, blue 8 to 11) as
// 8-bit components.
void ToRgb(std::uint16_t value, png_byte* pRgb) {
  pRgb[0] = static_cast<png_byte>((value & 0xF) * 17);
  pRgb[1] = static_cast<png_byte>(((value >> 4) & 0xF) * 17);
  pRgb[2] = static_cast<png_byte>(((value >> 8) & 0xF) * 17);
}

// Runs libpng over the frame; false when the library reported an error.
// Kept free of locals that change after setjmp: its error handler jumps
// back here.
bool EncodeFrame(png_structp png, png_infop info, std::FILE* pFile, const fwhost::Frame& frame,
                 const fwhost::Clut& clut, png_byte* pRow) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, pFile);
  png_set_IHDR(png, info, fwhost::kLcdWidth, fwhost::kLcdHeight, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < fwhost::kLcdHeight; ++y) {
    for (int x = 0; x < fwhost::kLcdWidth; ++x) {
      const std::uint8_t index = frame[static_cast<std::size_t>(y * fwhost::kLcdWidth + x)];
      ToRgb(clut[index % fwhost::kLcdColours], &pRow[static_cast<std::size_t>(x) * 3]);
    }
    png_write_row(png, pRow);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const fwhost::Frame& frame, const fwhost::Clut& clut) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<std::size_t>(fwhost::kLcdWidth) * 3);
  const bool ok = info != nullptr && EncodeFrame(png, info, file.get(), frame, clut, row.data());
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return ok && std::fflush(file.get()) == 0;
}

}  // namespace headless

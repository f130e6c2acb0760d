// png_capture.cpp - drives libpng to encode the screen picture.
//
// libpng reports errors through a handler that must not return: the handler
// leaves through the write structure's jump buffer, so an error ends the
// capture with result 0 while the firmware goes on. Warnings become trace
// lines.
#include "png_capture.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "dis.h"
#include "host_paths.h"
#include "idb.h"
#include "lib_time.h"
#include "sin.h"

namespace {

constexpr IDB_TRACE_CODE kTraceCode = 0x2300;
constexpr const char* kCopyPath = "c:\\tmp\\orvane.png";
constexpr int kWindowBits = 10;
constexpr std::size_t kTimeTextSize = 20;  // "DD-MM-YYYY,hh:mm:ss" and the terminator

LIB_TIME sCreationTime{};

// Where the write function appends.
struct png_Output {
  std::uint8_t* pBuffer;
  std::uint32_t capacity;
  std::uint32_t count;
};

struct png_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

void png_OnWarning(png_structp, png_const_charp pMessage) {
  IDB_TRACE_LINE(kTraceCode, "libpng warning: %s", pMessage);
}

[[noreturn]] void png_OnError(png_structp pPng, png_const_charp pMessage) {
  IDB_TRACE_LINE(kTraceCode, "libpng error: %s", pMessage);
  png_longjmp(pPng, 1);
}

void png_WriteData(png_structp pPng, png_bytep pData, png_size_t length) {
  auto* pOut = static_cast<png_Output*>(png_get_io_ptr(pPng));
  if (length > pOut->capacity - pOut->count) png_error(pPng, "Write Error");
  std::copy(pData, pData + length, pOut->pBuffer + pOut->count);
  pOut->count += static_cast<std::uint32_t>(length);
}

void png_Flush(png_structp) {}

png_voidp png_Alloc(png_structp, png_alloc_size_t size) {
  return SIN_AllocPngMemory(static_cast<std::uint32_t>(size));
}

void png_Free(png_structp, png_voidp pMemory) {
  if (pMemory != nullptr) SIN_FreePngMemory(pMemory);
}

// Entries 0 to 63 from the colour palette, 64 to 127 from the black, white
// and grey palette; each 4-bit component c becomes c x 17.
std::array<png_color, PNG_PALETTE_ENTRIES> png_BuildPalette() {
  std::array<std::uint16_t, PNG_PALETTE_ENTRIES> colours{};
  DIS_GetRgbPalette(colours.data());
  DIS_GetBwgPalette(colours.data() + PNG_PALETTE_ENTRIES / 2);
  std::array<png_color, PNG_PALETTE_ENTRIES> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint16_t c = colours[i];
    palette[i].red = static_cast<png_byte>((c & 0xFu) * 17u);
    palette[i].green = static_cast<png_byte>(((c >> 4) & 0xFu) * 17u);
    palette[i].blue = static_cast<png_byte>(((c >> 8) & 0xFu) * 17u);
  }
  return palette;
}

void png_FormatTime(LIB_TIME time, std::array<char, kTimeTextSize>& text) {
  LIB_DATE_TIME date{};
  LIB_TimeToDate(time, &date);
  // Each field is bounded to its width, so the text always fits.
  const auto field = [](int value, unsigned limit) { return static_cast<unsigned>(value) % limit; };
  std::snprintf(text.data(), text.size(), "%02u-%02u-%04u,%02u:%02u:%02u", field(date.day, 100),
                field(date.month + 1, 100), field(date.year + 1900, 10000), field(date.hour, 100),
                field(date.minute, 100), field(date.second, 100));
}

// Runs libpng over the image; false when the library reported an error.
// Kept free of objects with destructors: the error handler jumps out of it.
bool png_Encode(png_structp pPng, png_infop pInfo, const std::uint8_t* pImage,
                const png_color* pPalette, png_text* pText) {
  if (setjmp(png_jmpbuf(pPng)) != 0) return false;
  png_set_IHDR(pPng, pInfo, PNG_IMAGE_WIDTH, PNG_IMAGE_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_window_bits(pPng, kWindowBits);
  png_set_filter(pPng, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_PLTE(pPng, pInfo, pPalette, PNG_PALETTE_ENTRIES);
  png_write_info(pPng, pInfo);
  // Set after the header is written, so the chunk follows the image data.
  png_set_text(pPng, pInfo, pText, 1);
  for (std::int32_t row = 0; row < PNG_IMAGE_HEIGHT; ++row) {
    png_write_row(pPng, pImage + row * PNG_IMAGE_WIDTH);
  }
  png_write_end(pPng, pInfo);
  return true;
}

void png_WriteCopy(const std::uint8_t* pBuffer, std::uint32_t count) {
  const std::filesystem::path path = HOST_MapDosPath(kCopyPath);
  if (path.empty()) return;
  const std::unique_ptr<std::FILE, png_FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (file) std::fwrite(pBuffer, 1, count, file.get());
}

}  // namespace

void PNG_SetCreationTime(std::uint32_t seconds, std::uint16_t milliseconds) {
  sCreationTime = LIB_TimeMake(seconds, milliseconds);
}

std::uint16_t PNG_CreateScreenImage(const std::uint8_t* pImage, std::uint8_t* pBuffer,
                                    std::uint32_t capacity) {
  IDB_ASSERT_MSG(LIB_TimeCompare(sCreationTime, LIB_TIME{}) != 0,
                 "LIB_TimeCompare( creationTime, zero) != 0");
  IDB_ASSERT(pImage != nullptr);
  IDB_ASSERT(pBuffer != nullptr);
  // The result travels as 16 bits.
  png_Output out{pBuffer, std::min<std::uint32_t>(capacity, UINT16_MAX), 0};

  png_structp pPng = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, png_OnError,
                                               png_OnWarning, nullptr, png_Alloc, png_Free);
  if (pPng == nullptr) return 0;
  png_infop pInfo = png_create_info_struct(pPng);
  if (pInfo == nullptr) {
    png_destroy_write_struct(&pPng, nullptr);
    return 0;
  }
  png_set_write_fn(pPng, &out, png_WriteData, png_Flush);

  const std::array<png_color, PNG_PALETTE_ENTRIES> palette = png_BuildPalette();
  std::array<char, kTimeTextSize> timeText{};
  png_FormatTime(sCreationTime, timeText);
  std::array<char, 14> key{"Creation Time"};
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = timeText.data();

  const bool written = png_Encode(pPng, pInfo, pImage, palette.data(), &text);
  png_destroy_write_struct(&pPng, &pInfo);
  if (!written) return 0;
  png_WriteCopy(pBuffer, out.count);
  return static_cast<std::uint16_t>(out.count);
}

// wim_print.cpp - the screen image and the black and grey print planes.
//
// The planes are stored column by column, 30 bytes per screen column: the
// last byte of a column holds image rows 0 to 7 (row 0 in bit 0), the first
// rows 232 to 239 (row 239 in bit 7). A pixel whose palette value is black
// (0) is set in both planes, white (0xFFF) in neither, any other value in the
// grey plane only. One application task prints at a time, so the planes need
// no lock; only the image copy takes "WIM_Sema", so that it is not taken
// while the update pass draws.
#include <array>
#include <cstdio>
#include <memory>

#include "dis.h"
#include "host_paths.h"
#include "idb.h"
#include "wim_local.h"

namespace {

constexpr const char* kPaletteDumpPath = "c:\\tmp\\palette.plb";
constexpr std::int32_t kBytesPerColumn = DIS_DISPLAY_Y_SIZE / 8;
static_assert(kBytesPerColumn * DIS_DISPLAY_X_SIZE == PRINT_PLANE_SIZE);

constexpr std::uint16_t kBlack = 0x000;
constexpr std::uint16_t kWhite = 0xFFF;

std::array<std::uint8_t, PRINT_PLANE_SIZE> sBlackPlane{};
std::array<std::uint8_t, PRINT_PLANE_SIZE> sGreyPlane{};
const std::uint8_t* spScreenImage = nullptr;

struct wim_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// Byte and bit of image pixel (x, r) in a plane.
std::int32_t wim_PlaneIndex(std::int32_t x, std::int32_t r) {
  const std::int32_t iPrint = x * kBytesPerColumn + (kBytesPerColumn - 1) - r / 8;
  IDB_ASSERT_MSG(iPrint < PRINT_PLANE_SIZE, "iPrint < (INT32)PRINT_PLANE_SIZE");
  return iPrint;
}

std::uint8_t wim_PlaneBit(std::int32_t r) { return static_cast<std::uint8_t>(1u << (r % 8)); }

// The palette as 64 little-endian 16-bit values; a file that cannot be
// opened is skipped without a message.
void wim_DumpPalette(const std::array<std::uint16_t, PALETTE_SIZE>& palette) {
  std::array<std::uint8_t, 2 * PALETTE_SIZE> bytes{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(palette[i] & 0xFFu);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
  }
  const std::filesystem::path path = HOST_MapDosPath(kPaletteDumpPath);
  if (path.empty()) return;
  const std::unique_ptr<std::FILE, wim_FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (file) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
}

void wim_BuildPlanes(const std::uint16_t* pPalette) {
  IDB_ASSERT(pPalette != NULL);
  sBlackPlane.fill(0);
  sGreyPlane.fill(0);
  for (std::int32_t x = 0; x < DIS_DISPLAY_X_SIZE; ++x) {
    for (std::int32_t r = 0; r < DIS_DISPLAY_Y_SIZE; ++r) {
      const std::int32_t i = x + DIS_DISPLAY_X_SIZE * r;
      IDB_ASSERT(i < (DIS_DISPLAY_Y_SIZE * DIS_DISPLAY_X_SIZE));
      const std::uint8_t dataEntry = spScreenImage[i];
      IDB_ASSERT(dataEntry < PALETTE_SIZE);
      const std::uint16_t value = pPalette[dataEntry];
      if (value == kWhite) continue;
      const std::int32_t iPrint = wim_PlaneIndex(x, r);
      sGreyPlane[iPrint] |= wim_PlaneBit(r);
      if (value == kBlack) sBlackPlane[iPrint] |= wim_PlaneBit(r);
    }
  }
}

}  // namespace

std::uint8_t* WIM_GetScreenImage() {
  WIM_ObtainSemaphore();
  std::uint8_t* pScreenImage = DIS_CopyScreenImage();
  WIM_ReleaseSemaphore();
  return pScreenImage;
}

void WIM_BuildPrintPlanes(const std::uint8_t* pScreenImage, std::uint8_t blackWhite) {
  IDB_ASSERT(pScreenImage != NULL);
  spScreenImage = pScreenImage;
  std::array<std::uint16_t, PALETTE_SIZE> palette{};
  if (blackWhite) {
    DIS_GetBwPalette(palette.data());
  } else {
    DIS_GetBwgPalette(palette.data());
  }
  wim_DumpPalette(palette);
  wim_BuildPlanes(palette.data());
}

void WIM_GetPrintPlanes(std::uint8_t** ppBlack, std::uint8_t** ppGrey) {
  IDB_ASSERT(ppBlack != NULL);
  IDB_ASSERT(ppGrey != NULL);
  *ppBlack = sBlackPlane.data();
  *ppGrey = sGreyPlane.data();
}

void WIM_ClearPrintArea(std::int16_t x_pos, std::int16_t y_pos, std::int16_t width,
                        std::int16_t height) {
  IDB_ASSERT((x_pos + width) <= DIS_DISPLAY_X_SIZE);
  IDB_ASSERT((y_pos + height) <= DIS_DISPLAY_Y_SIZE);
  // A negative start would reach before the planes.
  IDB_ASSERT((x_pos >= 0) && (y_pos >= 0));
  for (std::int32_t x = x_pos; x < x_pos + width; ++x) {
    for (std::int32_t r = y_pos; r < y_pos + height; ++r) {
      const std::int32_t iPrint = wim_PlaneIndex(x, r);
      const auto keep = static_cast<std::uint8_t>(~wim_PlaneBit(r));
      sBlackPlane[iPrint] &= keep;
      sGreyPlane[iPrint] &= keep;
    }
  }
}

void WIM_InitPrintPlanes() {
  sBlackPlane.fill(0);
  sGreyPlane.fill(0);
  spScreenImage = nullptr;
}

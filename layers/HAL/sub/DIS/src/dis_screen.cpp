// dis_screen.cpp - copying the LCD image for the screen print.
#include <cstdio>
#include <cstring>
#include <memory>

#include "dis_local.h"
#include "host_paths.h"
#include "idb.h"
#include "sim_lcd.h"

namespace {

constexpr const char* kScreenDumpPath = "c:\\scri.lcd";

struct dis_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

}  // namespace

std::uint8_t* DIS_CopyScreenImage() {
  DRV_ChamStartScreenCopy();
  std::uint8_t* pScreenImage = DRV_ChamGetScreenImage();
  IDB_ASSERT(pScreenImage != NULL);
  // Before the LCD's first frame there is no image yet: the copy is blank.
  if (const std::uint8_t* pLcdImage = SIM_GetLcdImage(); pLcdImage != nullptr) {
    std::memcpy(pScreenImage, pLcdImage, DRV_CHAM_SCREEN_IMAGE_SIZE);
  } else {
    std::memset(pScreenImage, 0, DRV_CHAM_SCREEN_IMAGE_SIZE);
  }

  // The debug dump is skipped without a message when it cannot be written.
  const std::filesystem::path path = HOST_MapDosPath(kScreenDumpPath);
  if (!path.empty()) {
    const std::unique_ptr<std::FILE, dis_FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (file) std::fwrite(pScreenImage, 1, DRV_CHAM_SCREEN_IMAGE_SIZE, file.get());
  }
  return pScreenImage;
}

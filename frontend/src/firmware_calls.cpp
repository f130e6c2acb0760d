// firmware_calls.cpp - the plain firmware calls of the window's panes and
// dialogs (see firmware_calls.h).
#include "firmware_calls.h"

#include <array>

#include "drv_sim.h"
#include "ios_fs.h"
#include "krn.h"

namespace fe {

std::string SimulatedSignalInfoText(std::int32_t simType) { return DRV_SimGetInfoText(simType); }

std::filesystem::path FlashFilePath(const char* pName) {
  std::array<char, 4096> buffer{};
  // The file system's start-up may still be setting the folder's root.
  KRN_OutsideSection hold;
  if (IOS_GetHostFilePath(buffer.data(), buffer.size(), pName) != 0) return {};
  return std::filesystem::path(buffer.data());
}

}  // namespace fe

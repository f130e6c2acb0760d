// ui_stores_testing.h - the UI stores the build generates (the UI
// configuration, resource and font-directory stores and their "files.dir"),
// copied into a test's flash folder: the firmware's start binds its fonts
// from them and stops without them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace kvx_testing {

// The folder the build writes the stores to.
inline std::filesystem::path UiStoresFolder() { return KVX_UI_FLASH_DIR; }

// Copies every generated file into `flashFolder` (created when missing).
inline void CopyUiStores(const std::filesystem::path& flashFolder) {
  std::error_code error;
  std::filesystem::create_directories(flashFolder, error);
  std::filesystem::copy(
      UiStoresFolder(), flashFolder,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      error);
}

// The generated "files.dir" (one name per line, CR LF), for a test that
// writes a list of its own: the UI stores first, then its files.
inline std::string UiStoresFileList() {
  std::ifstream list(UiStoresFolder() / "files.dir", std::ios::binary);
  std::ostringstream text;
  text << list.rdbuf();
  return text.str();
}

}  // namespace kvx_testing

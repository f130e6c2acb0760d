// fuzz_data_root.cpp - the fuzzing process's data root.
#include "fuzz_data_root.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "stm.h"

#include "test_data_root.h"
#include "ui_stores_testing.h"

namespace kvx_fuzz {

const std::filesystem::path& DataRoot() {
  // Function-local statics are built once, on the first call, in the order written: the folder has
  // to exist before the next initializer fills it.
  static const krn_testing::TemporaryRoot root("kvx3fuzz");
  static const bool filled = [] {
    std::error_code error;
    std::filesystem::create_directories(root.Path() / "c" / "tmp", error);
    kvx_testing::CopyUiStores(root.Path() / "FLASH");
    return true;
  }();
  (void)filled;
  return root.Path();
}

void WriteRootFile(const std::filesystem::path& relative, const std::uint8_t* pData,
                   std::size_t size) {
  const std::filesystem::path path = DataRoot() / relative;
  std::error_code error;
  // Creates missing folders on the way, since opening a stream for writing does not. The error
  // code keeps a failure from throwing.
  std::filesystem::create_directories(path.parent_path(), error);
  // The stream is a temporary, so the file is flushed and closed when this statement ends and a
  // loader can open it right after the return.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(size));
}

std::string ReadUiStore(const std::string& name) {
  // Reads from the stores' own folder, not from FLASH under the data root, so a target that
  // overwrites its copy there still gets the generated text. A file that cannot be opened gives an
  // empty string.
  std::ifstream in(kvx_testing::UiStoresFolder() / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<std::uint8_t> StoreData(const std::string& name, StoreFolder folder) {
  const std::filesystem::path base =
      folder == StoreFolder::UI_STORES ? kvx_testing::UiStoresFolder() : KVX_PRINT_FONTS_DIR;
  std::vector<std::uint8_t> bytes = ReadWhole(base / name);
  // The count is capped at the file's length: a missing file or one shorter than the header yields
  // an empty vector instead of an erase past the end.
  bytes.erase(bytes.begin(), bytes.begin() + std::min<std::ptrdiff_t>(
                                                 STM_HEADER_SIZE, std::ssize(bytes)));
  return bytes;
}

std::vector<std::uint8_t> ReadPrintFontFile(const std::string& name) {
  return ReadWhole(std::filesystem::path(KVX_PRINT_FONTS_DIR) / name);
}

}  // namespace kvx_fuzz

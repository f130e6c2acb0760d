// uigen_stores.cpp - store images and the flash folder.
#include "uigen_stores.h"

#include <filesystem>
#include <fstream>

namespace uigen {

namespace {

// Always written, so that the build sees its outputs newer than its inputs.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given; a text-mode stream on Windows would turn each "\n" into
  // "\r\n" and so spoil both store images and the list.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file || !(file << bytes)) throw Error("cannot write " + path.string());
}

}  // namespace

StoreFile MakeUiStore(const std::string& name, std::uint8_t storeType, const Bytes& content) {
  Bytes bytes(kStoreHeaderSize + kUiHeaderSize, 0);
  // Low byte first: platform 4 becomes the bytes 4, 0 at file offsets 16 and 17. The rest of both
  // headers stays zero, apart from the type at file offset 32.
  bytes[kStoreHeaderSize + 0] = static_cast<std::uint8_t>(kPlatform);
  bytes[kStoreHeaderSize + 1] = static_cast<std::uint8_t>(kPlatform >> 8);
  bytes[kStoreHeaderSize + 16] = storeType;
  bytes.insert(bytes.end(), content.begin(), content.end());
  return {name, bytes};
}

void WriteFlashFolder(const std::string& folder, const std::vector<StoreFile>& stores) {
  std::uint32_t used = kFlashHeaderSize;
  std::string list;
  for (const StoreFile& store : stores) {
    if (store.bytes.size() > kMaxStoreFileSize) {
      throw Error(store.name + " has " + std::to_string(store.bytes.size()) +
                  " bytes: more than a flash file can hold (65535)");
    }
    // A store of 1000 bytes adds 1040 to the sum; files.dir itself is not counted.
    used += kFlashEntrySize + static_cast<std::uint32_t>(store.bytes.size());
    list += store.name + "\r\n";
  }
  if (used > kFlashSize) {
    throw Error("the stores take " + std::to_string(used) + " bytes of the flash file system's " +
                std::to_string(kFlashSize));
  }
  // Nothing is created or written until every size check has passed, so stores that don't fit
  // leave the folder as it was.
  std::filesystem::create_directories(folder);
  for (const StoreFile& store : stores) {
    WriteFile(std::filesystem::path(folder) / store.name,
              std::string(store.bytes.begin(), store.bytes.end()));
  }
  WriteFile(std::filesystem::path(folder) / "files.dir", list);
}

}  // namespace uigen

// host_paths.cpp - the data root and the mapping of DOS paths under it.
#include "host_paths.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

// Turns DOS names into host paths: the root is looked up afresh on each call, and the name's parts
// are joined under it. An empty variable counts as unset; when the executable's link cannot be
// read, the current folder serves.
std::filesystem::path HOST_DataRoot() {
  if (const char* pRoot = std::getenv("KVX3SIM_ROOT"); pRoot != nullptr && *pRoot != '\0') {
    return std::filesystem::path(pRoot);
  }
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && exe.has_parent_path()) return exe.parent_path();
  return std::filesystem::current_path(error);
}

std::filesystem::path HOST_MapDosPath(std::string_view dosPath) {
  std::filesystem::path relative;
  if (dosPath.size() >= 2 && dosPath[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(dosPath[0]))) {
    // Only the drive letter is lowered; other parts keep their case: "C:\TMP\A.prt" gives
    // c/TMP/A.prt.
    relative /= std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(dosPath[0]))));
    dosPath.remove_prefix(2);
  }
  bool hasFile = false;
  while (!dosPath.empty()) {
    const std::size_t end = dosPath.find_first_of("\\/");
    const std::string_view part = dosPath.substr(0, end);
    dosPath.remove_prefix(end == std::string_view::npos ? dosPath.size() : end + 1);
    if (part.empty() || part == ".") continue;
    // Refused even where it would stay inside, as in "a\..\b", and before any folder is made.
    if (part == "..") return {};
    relative /= std::string(part);
    hasFile = true;
  }
  // "c:\" ends here: relative holds "c", but no part followed the drive.
  if (!hasFile) return {};

  const std::filesystem::path mapped = HOST_DataRoot() / relative;
  std::error_code error;  // a folder that cannot be made shows when the file is opened
  std::filesystem::create_directories(mapped.parent_path(), error);
  return mapped;
}

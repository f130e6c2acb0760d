// test_data_root.h - a data root of its own for a test's host files.
//
// The firmware reads and writes its host files under KVX3SIM_ROOT. A test
// that boots firmware makes a temporary root, points the variable at it and
// removes it at the end. A death test's child inherits the root its parent
// made and leaves it to the parent.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace krn_testing {

class TemporaryRoot {
 public:
  explicit TemporaryRoot(const char* pPrefix = "kvx3test") {
    if (const char* pRoot = std::getenv("KVX3SIM_ROOT"); pRoot != nullptr && *pRoot != '\0') {
      mPath = pRoot;
      return;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(pPrefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      mPath = pattern;
      mOwner = true;
      ::setenv("KVX3SIM_ROOT", mPath.c_str(), 1);
    }
  }
  ~TemporaryRoot() {
    if (mOwner) {
      ::unsetenv("KVX3SIM_ROOT");
      std::error_code error;
      std::filesystem::remove_all(mPath, error);
    }
  }
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;
  const std::filesystem::path& Path() const { return mPath; }

 private:
  std::filesystem::path mPath;
  bool mOwner = false;
};

}  // namespace krn_testing

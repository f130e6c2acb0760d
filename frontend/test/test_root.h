// test_root.h - a fresh data root for one test program: KVX3SIM_ROOT points
// at a temporary folder whose "FLASH" holds only the UI stores, removed at
// the end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "ui_stores_testing.h"

namespace fe_test {

class TestRoot {
 public:
  explicit TestRoot(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() /
            ("kvx3sim_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    kvx_testing::CopyUiStores(path_ / "FLASH");
    ::setenv("KVX3SIM_ROOT", path_.c_str(), 1);
  }
  ~TestRoot() {
    ::unsetenv("KVX3SIM_ROOT");
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TestRoot(const TestRoot&) = delete;
  TestRoot& operator=(const TestRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Flash() const { return path_ / "FLASH"; }
  // Empties the folder between test functions.
  void Clear() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    kvx_testing::CopyUiStores(path_ / "FLASH");
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fe_test

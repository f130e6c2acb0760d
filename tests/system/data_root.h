// data_root.h - a fresh data root for one whole-firmware test.
//
// The firmware reads its "FLASH" folder and writes its files under the data
// root; every test gets a temporary one through KVX3SIM_ROOT, removed again
// at the end. A death test's child process runs the test again from its
// start with the parent's environment: it uses the parent's root as it is
// and leaves its removal to the parent.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryDataRoot {
 public:
  TemporaryDataRoot() {
    const char* pInherited = std::getenv("KVX3SIM_ROOT");
    if (!GTEST_FLAG_GET(internal_run_death_test).empty() && pInherited != nullptr) {
      path_ = pInherited;
      owner_ = false;
      return;
    }
    const testing::TestInfo* pTest = testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("kvx3sim_" + std::to_string(::getpid()) + "_" +
             (pTest != nullptr ? std::string(pTest->name()) : std::string("root")));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "FLASH");
    ::setenv("KVX3SIM_ROOT", path_.c_str(), 1);
  }
  ~TemporaryDataRoot() {
    if (!owner_) return;
    ::unsetenv("KVX3SIM_ROOT");
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TemporaryDataRoot(const TemporaryDataRoot&) = delete;
  TemporaryDataRoot& operator=(const TemporaryDataRoot&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool owner_ = true;
};

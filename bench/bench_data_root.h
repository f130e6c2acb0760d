// bench_data_root.h - a data root of a benchmark's own, with the files the
// firmware's start reads; KVX3SIM_ROOT points at it while it lives.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "ui_stores_testing.h"

class BenchDataRoot {
 public:
  explicit BenchDataRoot(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    kvx_testing::CopyUiStores(path_ / "FLASH");
    ::setenv("KVX3SIM_ROOT", path_.c_str(), 1);
  }
  ~BenchDataRoot() {
    ::unsetenv("KVX3SIM_ROOT");
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  BenchDataRoot(const BenchDataRoot&) = delete;
  BenchDataRoot& operator=(const BenchDataRoot&) = delete;

 private:
  std::filesystem::path path_;
};

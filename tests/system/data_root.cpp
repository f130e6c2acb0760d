// data_root.cpp - every test process of the whole firmware gets a data
// root of its own, so that files the firmware writes (the calibration
// flash) neither land beside the test program nor meet another test's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class TemporaryDataRoot : public testing::Environment {
 public:
  void SetUp() override {
    // A death test's child inherits its parent's root and leaves it to it.
    if (const char* pRoot = std::getenv("KVX3SIM_ROOT"); pRoot != nullptr && *pRoot != '\0') {
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "kvx3sim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      FAIL() << "no temporary data root";
    }
    mRoot = pattern;
    ::setenv("KVX3SIM_ROOT", mRoot.c_str(), 1);
  }
  void TearDown() override {
    if (mRoot.empty()) {
      return;
    }
    ::unsetenv("KVX3SIM_ROOT");
    std::error_code error;
    std::filesystem::remove_all(mRoot, error);
  }

 private:
  std::filesystem::path mRoot;
};

const testing::Environment* const kDataRoot =
    testing::AddGlobalTestEnvironment(std::make_unique<TemporaryDataRoot>().release());

}  // namespace

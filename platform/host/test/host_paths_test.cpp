// Tests of the data root and the mapping of DOS paths under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "host_paths.h"

namespace {

class HostPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root sits in a folder of its own, so a name that escapes the root
    // can be looked for beside it without meeting anything else in /tmp.
    base_ = std::filesystem::temp_directory_path() /
            ("kvx3sim_paths_" + std::to_string(::getpid()));
    root_ = base_ / "root";
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(root_);
    ::setenv("KVX3SIM_ROOT", root_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KVX3SIM_ROOT");
    std::filesystem::remove_all(base_);
  }
  std::filesystem::path base_;
  std::filesystem::path root_;
};

TEST_F(HostPathsTest, RootComesFromTheEnvironmentElseTheExecutableFolder) {
  EXPECT_EQ(HOST_DataRoot(), root_);
  ::unsetenv("KVX3SIM_ROOT");
  EXPECT_EQ(HOST_DataRoot(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(HostPathsTest, DosPathsMapUnderTheRootAndGetTheirFolders) {
  struct Case {
    const char* pDos;
    const char* pRelative;
  };
  constexpr Case kCases[] = {
      {"c:\\scri.lcd", "c/scri.lcd"},
      {"C:\\tmp\\print.prt", "c/tmp/print.prt"},
      {"c:/temp/Orvane001.bmp", "c/temp/Orvane001.bmp"},
      {"FLASH\\files.dir", "FLASH/files.dir"},
      {"\\.\\a\\\\b.txt", "a/b.txt"},
  };
  for (const Case& c : kCases) {
    const std::filesystem::path mapped = HOST_MapDosPath(c.pDos);
    EXPECT_EQ(mapped, root_ / c.pRelative) << c.pDos;
    EXPECT_TRUE(std::filesystem::is_directory(mapped.parent_path())) << c.pDos;
  }
}

TEST_F(HostPathsTest, NamesThatLeaveTheRootOrNameNothingMapToEmpty) {
  for (const char* pDos : {"c:\\..\\etc\\passwd", "..\\x", "a\\..\\..\\b", "", "c:", "c:\\"}) {
    EXPECT_TRUE(HOST_MapDosPath(pDos).empty()) << pDos;
  }
  EXPECT_FALSE(std::filesystem::exists(root_.parent_path() / "x"));
}

}  // namespace

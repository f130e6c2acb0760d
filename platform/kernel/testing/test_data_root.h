// test_data_root.h - a data root of its own for a test's host files.
//
// The firmware reads and writes its host files under KVX3SIM_ROOT. A test
// that touches host files makes a temporary root, points the variable at it
// and removes it at the end, whatever the caller's environment holds: a
// KVX3SIM_ROOT exported by the user is never shared between tests.
//
// The one root that is taken over is the parent's, in a death test's child
// (a new process that runs the test again from its start): the maker marks
// its root in KVX3SIM_TEST_ROOT as "<pid>:<path>", and a process with another
// pid that finds the mark matching KVX3SIM_ROOT uses that root and leaves its
// removal to the parent.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace krn_testing {

class TemporaryRoot {
 public:
  explicit TemporaryRoot(const char* pPrefix = "kvx3test") {
    mPreviousRoot = Variable("KVX3SIM_ROOT");
    mPreviousMark = Variable(kMark);
    if (const std::optional<std::filesystem::path> inherited = ParentRoot()) {
      mPath = *inherited;
      return;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(pPrefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      mPath = pattern;
      mOwner = true;
      const std::string mark = std::to_string(::getpid()) + ":" + mPath.string();
      ::setenv("KVX3SIM_ROOT", mPath.c_str(), 1);
      ::setenv(kMark, mark.c_str(), 1);
    }
  }
  ~TemporaryRoot() {
    if (!mOwner) return;
    Restore("KVX3SIM_ROOT", mPreviousRoot);
    Restore(kMark, mPreviousMark);
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
  }
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;
  const std::filesystem::path& Path() const { return mPath; }

 private:
  static constexpr const char* kMark = "KVX3SIM_TEST_ROOT";

  static std::optional<std::string> Variable(const char* pName) {
    const char* pValue = std::getenv(pName);
    if (pValue == nullptr) return std::nullopt;
    return std::string(pValue);
  }
  static void Restore(const char* pName, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(pName, value->c_str(), 1);
    } else {
      ::unsetenv(pName);
    }
  }
  // The root a parent test process made, when this process is its child.
  static std::optional<std::filesystem::path> ParentRoot() {
    const std::optional<std::string> root = Variable("KVX3SIM_ROOT");
    const std::optional<std::string> mark = Variable(kMark);
    if (!root || !mark) return std::nullopt;
    const std::size_t colon = mark->find(':');
    if (colon == std::string::npos || mark->substr(colon + 1) != *root) return std::nullopt;
    if (mark->substr(0, colon) == std::to_string(::getpid())) return std::nullopt;
    return std::filesystem::path(*root);
  }

  std::filesystem::path mPath;
  bool mOwner = false;
  std::optional<std::string> mPreviousRoot;
  std::optional<std::string> mPreviousMark;
};

}  // namespace krn_testing

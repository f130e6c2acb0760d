// Tests of whole-file reading and the replacing write: what a file that is
// missing, cannot be read or is damaged reads as, and that a write that
// fails at any step says which and why and leaves the previous file whole.
// Failures that no file mode makes for root (who reads and writes through
// any) are injected at the step.
#include "host_files.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host_files_testing.h"

namespace {

namespace fs = std::filesystem;
using host_files_testing::Step;
using testing::AllOf;
using testing::HasSubstr;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class HostFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    host_files_testing::Reset();
    mFolder = fs::temp_directory_path() / ("kvx3sim_files_" + std::to_string(::getpid()));
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
  }
  void TearDown() override {
    host_files_testing::Reset();
    fs::permissions(mFolder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(mFolder);
  }
  fs::path Target() const { return mFolder / "data.bin"; }
  fs::path Temporary() const { return mFolder / "data.bin.tmp"; }

  fs::path mFolder;
  const std::vector<std::uint8_t> mOld{1, 2, 3, 4};
  const std::vector<std::uint8_t> mNew{9, 8, 7, 6};
};

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* what;
  std::function<void(const fs::path& file)> arrange;
  HOST_READ_STATUS status;
  const char* reason;  // in the error of an unreadable file
};

const std::vector<ReadCase> kReadCases = {
    {"a file of the size",
     [](const fs::path& f) {
       WriteAll(f, {1, 2, 3, 4});
     },
     HOST_READ_STATUS::kRead, ""},
    {"no file", [](const fs::path&) {}, HOST_READ_STATUS::kMissing, ""},
    {"a link to nowhere", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); },
     HOST_READ_STATUS::kMissing, ""},
    {"a byte short",
     [](const fs::path& f) {
       WriteAll(f, {1, 2, 3});
     },
     HOST_READ_STATUS::kWrongSize, ""},
    {"a byte more",
     [](const fs::path& f) {
       WriteAll(f, {1, 2, 3, 4, 5});
     },
     HOST_READ_STATUS::kWrongSize, ""},
    {"empty", [](const fs::path& f) { WriteAll(f, {}); }, HOST_READ_STATUS::kWrongSize, ""},
    {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); },
     HOST_READ_STATUS::kUnreadable, "Is a directory"},
    {"a loop of links",
     [](const fs::path& f) {
       fs::create_symlink(f.string() + ".b", f);
       fs::create_symlink(f, f.string() + ".b");
     },
     HOST_READ_STATUS::kUnreadable, "Too many levels of symbolic links"},
    {"a FIFO in its place (the open does not block)",
     [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     HOST_READ_STATUS::kUnreadable, "not a regular file"},
    {"no permission (another owner, mode 600)",
     [](const fs::path& f) {
       WriteAll(f, {1, 2, 3, 4});
       host_files_testing::FailNext(Step::kOpen, EACCES);
     },
     HOST_READ_STATUS::kUnreadable, "Permission denied"},
    {"an input/output error",
     [](const fs::path& f) {
       WriteAll(f, {1, 2, 3, 4});
       host_files_testing::FailNext(Step::kRead, EIO);
     },
     HOST_READ_STATUS::kUnreadable, "Input/output error"},
};

TEST_F(HostFilesTest, OnlyAFileThatDoesNotExistIsMissing) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    c.arrange(Target());
    std::vector<std::uint8_t> data(4);
    std::string error;
    EXPECT_EQ(HOST_ReadWholeFile(Target(), data.data(), data.size(), &error), c.status);
    if (c.status == HOST_READ_STATUS::kRead) {
      EXPECT_EQ(data, mOld);
    }
    if (c.status == HOST_READ_STATUS::kUnreadable) {
      EXPECT_THAT(error, AllOf(HasSubstr("cannot read " + Target().string()), HasSubstr(c.reason)));
    }
    host_files_testing::Reset();
  }
}

TEST_F(HostFilesTest, AFileTheUserMayNotReadIsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads through any mode (the injected case covers it)";
  WriteAll(Target(), mOld);
  fs::permissions(Target(), fs::perms::none);
  std::vector<std::uint8_t> data(4);
  std::string error;
  EXPECT_EQ(HOST_ReadWholeFile(Target(), data.data(), data.size(), &error),
            HOST_READ_STATUS::kUnreadable);
  EXPECT_THAT(error, HasSubstr("Permission denied"));
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(HostFilesTest, AWriteReplacesTheFileAndLeavesNoTemporary) {
  WriteAll(Target(), mOld);
  WriteAll(Temporary(), {5, 5});  // left by a run that was killed
  std::string error;
  EXPECT_TRUE(HOST_ReplaceFile(Target(), Temporary(), mNew.data(), mNew.size(), &error)) << error;
  EXPECT_EQ(ReadAll(Target()), mNew);
  EXPECT_FALSE(fs::exists(Temporary()));
  // Without an old file as well.
  fs::remove(Target());
  EXPECT_TRUE(HOST_ReplaceFile(Target(), Temporary(), mOld.data(), mOld.size()));
  EXPECT_EQ(ReadAll(Target()), mOld);
}

struct WriteCase {
  const char* what;
  std::function<void(const fs::path& temporary)> arrange;
  const char* step;     // the failed step in the error
  const char* reason;   // and why
  bool temporaryStays;  // what stands in the temporary's place is not the write's
  bool targetKept;      // the old file as it was (false: the new one is in place)
};

void Fail(Step step, int error) { host_files_testing::FailNext(step, error); }

const std::vector<WriteCase> kWriteCases = {
    {"a folder where the temporary goes", [](const fs::path& t) { fs::create_directory(t); },
     "cannot create", "Is a directory", true, true},
    {"a link where the temporary goes (not followed)",
     [](const fs::path& t) { fs::create_symlink(t.string() + ".elsewhere", t); }, "cannot create",
     "Too many levels of symbolic links", true, true},
    {"a FIFO where the temporary goes (the open does not block)",
     [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, "cannot create",
     "No such device or address", true, true},
    {"a read-only folder", [](const fs::path&) { Fail(Step::kCreate, EROFS); }, "cannot create",
     "Read-only file system", false, true},
    {"a folder the user may not write", [](const fs::path&) { Fail(Step::kCreate, EACCES); },
     "cannot create", "Permission denied", false, true},
    {"a full disk", [](const fs::path&) { Fail(Step::kWrite, ENOSPC); }, "cannot write",
     "No space left on device", false, true},
    {"a quota reached", [](const fs::path&) { Fail(Step::kWrite, EDQUOT); }, "cannot write",
     "Disk quota exceeded", false, true},
    {"the disk's error at the sync", [](const fs::path&) { Fail(Step::kSync, EIO); }, "to the disk",
     "Input/output error", false, true},
    {"the disk's error at the close", [](const fs::path&) { Fail(Step::kClose, EIO); },
     "cannot close", "Input/output error", false, true},
    {"a rename refused", [](const fs::path&) { Fail(Step::kRename, EBUSY); }, "cannot rename",
     "Device or resource busy", false, true},
    {"the folder's sync failing after the rename",
     [](const fs::path&) { Fail(Step::kSyncFolder, EIO); }, "the folder", "Input/output error",
     false, false},
};

TEST_F(HostFilesTest, AFailedStepSaysWhichAndWhyAndKeepsTheOldFile) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    WriteAll(Target(), mOld);
    c.arrange(Temporary());
    std::string error;
    EXPECT_FALSE(HOST_ReplaceFile(Target(), Temporary(), mNew.data(), mNew.size(), &error));
    EXPECT_THAT(error, AllOf(HasSubstr(c.step), HasSubstr(c.reason)));
    EXPECT_EQ(ReadAll(Target()), c.targetKept ? mOld : mNew);
    EXPECT_THAT(error, HasSubstr(Target().string() +
                                 (c.targetKept ? " is kept as it was" : " holds the new data")));
    EXPECT_EQ(fs::symlink_status(Temporary()).type() != fs::file_type::not_found, c.temporaryStays);
    host_files_testing::Reset();
  }
}

TEST_F(HostFilesTest, AFolderTheUserMayNotWriteKeepsTheOldFile) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes through any mode (the injected case covers it)";
  WriteAll(Target(), mOld);
  fs::permissions(mFolder, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(HOST_ReplaceFile(Target(), Temporary(), mNew.data(), mNew.size(), &error));
  EXPECT_THAT(error, HasSubstr("Permission denied"));
  EXPECT_EQ(ReadAll(Target()), mOld);
}

TEST_F(HostFilesTest, AnInjectedFailureHappensOnce) {
  Fail(Step::kWrite, ENOSPC);
  EXPECT_FALSE(HOST_ReplaceFile(Target(), Temporary(), mNew.data(), mNew.size()));
  EXPECT_TRUE(HOST_ReplaceFile(Target(), Temporary(), mNew.data(), mNew.size()));
  EXPECT_EQ(ReadAll(Target()), mNew);
}

}  // namespace

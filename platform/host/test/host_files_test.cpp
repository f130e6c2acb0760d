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
#include <functional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "host_files_testing.h"

namespace {

namespace fs = std::filesystem;
using host_files_testing::Step;
using host_test::ReadAll;
using host_test::WriteAll;
using testing::AllOf;
using testing::HasSubstr;

// Runs HOST_ReadWholeFile and HOST_ReplaceFile against real files in a scratch folder that each
// test gets empty. Tables of cases pair an arrange function, which puts a file, link, folder or
// FIFO in place or arms an injected failure, with the status and error text expected from the
// call. The table loops rebuild the folder and clear the injection for each case themselves,
// because SetUp and TearDown run once per test and not once per case. Injected failures are state
// outside the fixture, so both ends of a test reset them.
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
  // One state of the file and what reading it into a four-byte buffer must give.
  const char* what;
  std::function<void(const fs::path& file)> arrange;
  HOST_READ_STATUS status;
  // Checked for kFolder as well; the other statuses leave it empty because their error text is not
  // looked at.
  const char* reason;  // in the error of an unreadable file
};

// The buffer is four bytes, so three and five bytes are the nearest wrong sizes on either side,
// and the cases expected to read hold the bytes of mOld.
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
     HOST_READ_STATUS::kFolder, "Is a directory"},
    {"a link to a file of the size",
     [](const fs::path& f) {
       WriteAll(f.string() + ".target", {1, 2, 3, 4});
       // The link holds a bare file name, which resolves in the link's own folder, so this case
       // covers a relative link where the others in this table use full paths.
       fs::create_symlink(f.filename().string() + ".target", f);
     },
     HOST_READ_STATUS::kRead, ""},
    {"a loop of links",
     [](const fs::path& f) {
       // data.bin leads to data.bin.b and that leads back to data.bin, so the kernel gives up with
       // ELOOP. Both names exist as links, which is why this is unreadable and not missing, unlike
       // the link to nowhere.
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
       // The file itself is whole and readable; the armed EACCES alone makes the open fail, so the
       // case also works when the tests run as root.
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
    // Files and links of the case before, such as a ".target" or ".b" beside the target, must not
    // reach this one.
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    c.arrange(Target());
    std::vector<std::uint8_t> data(4);
    std::string error;
    EXPECT_EQ(HOST_ReadWholeFile(Target(), data.data(), data.size(), &error), c.status);
    if (c.status == HOST_READ_STATUS::kRead) {
      EXPECT_EQ(data, mOld);
    }
    if (c.status == HOST_READ_STATUS::kUnreadable || c.status == HOST_READ_STATUS::kFolder) {
      EXPECT_THAT(error, AllOf(HasSubstr("cannot read " + Target().string()), HasSubstr(c.reason)));
    }
    // Drops a failure that the read did not use up, which would otherwise strike in the next case.
    host_files_testing::Reset();
  }
}

TEST_F(HostFilesTest, AFileOfTheWrongSizeGivesItsFirstBytesAndTheirCount) {
  std::vector<std::uint8_t> data(4, 0);
  // A value that no call here can give, so a length left unset shows.
  std::size_t length = 99;
  WriteAll(Target(), {7, 8});
  EXPECT_EQ(HOST_ReadWholeFile(Target(), data.data(), data.size(), nullptr, &length),
            HOST_READ_STATUS::kWrongSize);
  EXPECT_EQ(length, 2u);
  // The zeros that filled the buffer beforehand are still behind the two bytes read: a short file
  // does not touch the rest.
  EXPECT_EQ(data, (std::vector<std::uint8_t>{7, 8, 0, 0}));
  WriteAll(Target(), {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(HOST_ReadWholeFile(Target(), data.data(), data.size(), nullptr, &length),
            HOST_READ_STATUS::kWrongSize);
  // The count is of the bytes delivered, not of the file's size: six bytes in the file, four in
  // the buffer, length 4.
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(data, mOld);
  fs::remove(Target());
  EXPECT_EQ(HOST_ReadWholeFile(Target(), data.data(), data.size(), nullptr, &length),
            HOST_READ_STATUS::kMissing);
  // The length still held 4 from the read before, so the 0 shows that a missing file sets it too.
  EXPECT_EQ(length, 0u);
}

TEST_F(HostFilesTest, AFileTheUserMayNotReadIsUnreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads through any mode (the injected case covers it)";
  WriteAll(Target(), mOld);
  // The mode binds the owner as well, so the test's own file becomes unreadable to it unless it
  // runs as root.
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
  EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size(), &error),
            HOST_WRITE_STATUS::kWritten)
      << error;
  EXPECT_EQ(ReadAll(Target()), mNew);
  EXPECT_FALSE(fs::exists(Temporary()));
  // Without an old file as well.
  fs::remove(Target());
  // The error argument is left out here, and the write has to work without it.
  EXPECT_EQ(HOST_ReplaceFile(Target(), mOld.data(), mOld.size()), HOST_WRITE_STATUS::kWritten);
  EXPECT_EQ(ReadAll(Target()), mOld);
}

TEST_F(HostFilesTest, AHardLinkAtTheTemporaryLeavesTheFileItSharesAsItWas) {
  const fs::path shared = mFolder / "shared.bin";
  WriteAll(shared, {4, 4, 4});
  // The temporary's name and shared.bin are now one file with a link count of 2. Opening that name
  // and truncating it would put the new bytes into shared.bin too.
  fs::create_hard_link(shared, Temporary());
  EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size()), HOST_WRITE_STATUS::kWritten);
  EXPECT_EQ(ReadAll(Target()), mNew);
  EXPECT_EQ(ReadAll(shared), (std::vector<std::uint8_t>{4, 4, 4}));
  // The count fell from 2 to 1, so the old name was removed and the data went into a new file.
  EXPECT_EQ(fs::hard_link_count(shared), 1u);
  EXPECT_FALSE(fs::exists(Temporary()));
}

// A link in the file's place stays; the file it leads to is replaced,
// through a temporary beside that file.
struct LinkCase {
  const char* what;
  const char* link;    // the link at the target, relative to its folder
  const char* second;  // a second link that the first leads to, or null
  const char* file;    // the file the save writes, relative to the folder
};

// In the chain, data.bin leads to step.bin and step.bin to real/data.bin. The save has to go
// through both and put its temporary in real, beside the last file.
const LinkCase kLinkCases[] = {
    {"a link to a file in another folder", "real/data.bin", nullptr, "real/data.bin"},
    {"a chain of two links", "step.bin", "real/data.bin", "real/data.bin"},
    {"a link to nowhere (its file is created)", "real/none.bin", nullptr, "real/none.bin"},
};

TEST_F(HostFilesTest, ALinkAtTheFileStaysAndTheFileItLeadsToIsWritten) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mFolder);
    fs::create_directories(mFolder / "real");
    WriteAll(mFolder / "real" / "data.bin", mOld);
    fs::create_symlink(c.link, Target());
    // The second link is created at the path the first one names, which joins the two into a
    // chain.
    if (c.second != nullptr) fs::create_symlink(c.second, mFolder / c.link);
    std::string error;
    EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size(), &error),
              HOST_WRITE_STATUS::kWritten)
        << error;
    // A rename onto the link's own name would have put a plain file there, so both the link and
    // its text are checked.
    EXPECT_TRUE(fs::is_symlink(Target()));
    EXPECT_EQ(fs::read_symlink(Target()), c.link);
    EXPECT_EQ(ReadAll(mFolder / c.file), mNew);
    EXPECT_EQ(ReadAll(Target()), mNew);
    // The temporary is looked for in both places it could have been left: beside the link and
    // beside the file it leads to.
    EXPECT_FALSE(fs::exists(Temporary()));
    EXPECT_FALSE(fs::exists(mFolder / (std::string(c.file) + ".tmp")));
  }
}

TEST_F(HostFilesTest, ALoopOfLinksAtTheFileIsNotWritten) {
  fs::create_symlink("data.bin.b", Target());
  fs::create_symlink("data.bin", mFolder / "data.bin.b");
  std::string error;
  EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size(), &error),
            HOST_WRITE_STATUS::kFailed);
  EXPECT_THAT(error, AllOf(HasSubstr("cannot follow the link " + Target().string()),
                           HasSubstr("Too many levels of symbolic links")));
  // The failed save must not have replaced the link with a file of its own.
  EXPECT_TRUE(fs::is_symlink(Target()));
}

// One way for a save to fail; arrange is given the temporary's path and runs once the old file is
// in place.
struct WriteCase {
  const char* what;
  std::function<void(const fs::path& temporary)> arrange;
  const char* step;     // the failed step in the error
  const char* reason;   // and why
  bool temporaryStays;  // what stands in the temporary's place is not the write's
  HOST_WRITE_STATUS status;
};

// Arms one failure of the given step with an errno value; the step's next run takes it.
void Fail(Step step, int error) { host_files_testing::FailNext(step, error); }

constexpr HOST_WRITE_STATUS kFailed = HOST_WRITE_STATUS::kFailed;

// The first three cases put a real obstacle at the temporary's name, and the rest inject an error,
// in the order the save takes its steps: create, write, sync, close, rename, folder sync. Up to
// the rename the target is untouched, so those cases are kFailed. The folder's sync comes after
// it, so the new data is already in place and the status is kNotOnDisk.
const std::vector<WriteCase> kWriteCases = {
    {"a folder where the temporary goes", [](const fs::path& t) { fs::create_directory(t); },
     "cannot create", "Is a directory", true, kFailed},
    {"a link where the temporary goes (not followed)",
     [](const fs::path& t) { fs::create_symlink(t.string() + ".elsewhere", t); }, "cannot create",
     "a link stands in its place", true, kFailed},
    {"a FIFO where the temporary goes (the create does not block)",
     [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, "cannot create",
     "something other than a file stands in its place", true, kFailed},
    {"a read-only folder", [](const fs::path&) { Fail(Step::kCreate, EROFS); }, "cannot create",
     "Read-only file system", false, kFailed},
    {"a folder the user may not write", [](const fs::path&) { Fail(Step::kCreate, EACCES); },
     "cannot create", "Permission denied", false, kFailed},
    {"a full disk", [](const fs::path&) { Fail(Step::kWrite, ENOSPC); }, "cannot write",
     "No space left on device", false, kFailed},
    {"a quota reached", [](const fs::path&) { Fail(Step::kWrite, EDQUOT); }, "cannot write",
     "Disk quota exceeded", false, kFailed},
    {"the file-size limit", [](const fs::path&) { Fail(Step::kWrite, EFBIG); }, "cannot write",
     "File too large", false, kFailed},
    {"the disk's error at the sync", [](const fs::path&) { Fail(Step::kSync, EIO); }, "to the disk",
     "Input/output error", false, kFailed},
    {"the disk's error at the close", [](const fs::path&) { Fail(Step::kClose, EIO); },
     "cannot close", "Input/output error", false, kFailed},
    {"a rename refused", [](const fs::path&) { Fail(Step::kRename, EBUSY); }, "cannot rename",
     "Device or resource busy", false, kFailed},
    {"the folder's sync failing after the rename",
     [](const fs::path&) { Fail(Step::kSyncFolder, EIO); }, "cannot be brought to the disk",
     "Input/output error", false, HOST_WRITE_STATUS::kNotOnDisk},
};

TEST_F(HostFilesTest, AFailedStepSaysWhichAndWhyAndKeepsTheOldFile) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    WriteAll(Target(), mOld);
    c.arrange(Temporary());
    std::string error;
    EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size(), &error), c.status);
    EXPECT_THAT(error, AllOf(HasSubstr(c.step), HasSubstr(c.reason)));
    // Splits the table by what the target must hold: the old bytes after kFailed, the new ones
    // after kNotOnDisk. The message has to say the same.
    const bool kept = c.status == kFailed;
    EXPECT_EQ(ReadAll(Target()), kept ? mOld : mNew);
    EXPECT_THAT(error, HasSubstr(Target().string() +
                                 (kept ? " is kept as it was" : " holds the new data")));
    // symlink_status looks at the link itself. The link case leads to a file that does not exist,
    // so fs::exists would call the name free although the link still stands there.
    EXPECT_EQ(fs::symlink_status(Temporary()).type() != fs::file_type::not_found, c.temporaryStays);
    host_files_testing::Reset();
  }
}

TEST_F(HostFilesTest, AFolderTheUserMayNotWriteKeepsTheOldFile) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes through any mode (the injected case covers it)";
  WriteAll(Target(), mOld);
  // Without the write bit no temporary can be created, while read and search stay so that the old
  // file can still be compared below. TearDown gives the bit back before it removes the folder.
  fs::permissions(mFolder, fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size(), &error), kFailed);
  EXPECT_THAT(error, HasSubstr("Permission denied"));
  EXPECT_EQ(ReadAll(Target()), mOld);
}

TEST_F(HostFilesTest, AnInjectedFailureHappensOnce) {
  Fail(Step::kWrite, ENOSPC);
  EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size()), kFailed);
  // The same call now succeeds, with no reset between: the first one used up the failure. The
  // target did not exist before, so its bytes come from this second write.
  EXPECT_EQ(HOST_ReplaceFile(Target(), mNew.data(), mNew.size()), HOST_WRITE_STATUS::kWritten);
  EXPECT_EQ(ReadAll(Target()), mNew);
}

}  // namespace

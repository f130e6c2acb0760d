// Tests of a store's file: what the start says of a file it cannot use and
// what it does with it (a folder and a damaged file set aside, an
// unreadable file kept and never written over), and what the end names.
#include "host_stored_file.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "host_file_problems.h"
#include "host_files_testing.h"

namespace {

namespace fs = std::filesystem;
using host_files_testing::Step;
using host_test::ReadAll;
using host_test::WriteAll;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Fixture for one store's file in a folder of its own. The injected failures and the list of
// problems live outside the fixture, so both are cleared before and after each test; otherwise a
// leftover of one test could show up in the next.
class HostStoredFileTest : public testing::Test {
 protected:
  void SetUp() override {
    host_files_testing::Reset();
    (void)HOST_TakeFileProblems();
    // The process id keeps test processes that run at the same time out of each other's folder.
    mFolder = fs::temp_directory_path() / ("kvx3sim_stored_" + std::to_string(::getpid()));
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
  }
  void TearDown() override {
    host_files_testing::Reset();
    (void)HOST_TakeFileProblems();
    fs::remove_all(mFolder);
  }
  fs::path File() const { return mFolder / "store.bin"; }
  // Reads the file as a start does; what it said.
  std::vector<std::string> Start(HOST_READ_STATUS expected) {
    // As long as mOld, the contents the tests put in the file. The bytes read are not looked at,
    // only the status and the messages.
    std::vector<std::uint8_t> data(4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(mStore.Read(File(), data.data(), data.size()), expected);
    const std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> problems = HOST_TakeFileProblems();
    // What standard error must hold is rebuilt from the problems. With no problem it stays empty,
    // so a start that reports nothing must print nothing either.
    std::string lines;
    for (const std::string& p : problems)
      lines += std::string(program_invocation_short_name) + ": " + p + "\n";
    EXPECT_EQ(said, lines);  // each problem on standard error, as the window gets it
    return problems;
  }

  fs::path mFolder;
  // The arguments show up in the messages: the name of what is kept, whether it is spoken of in
  // the plural ("start", "were"), and the state it starts in.
  HOST_StoredFile mStore{"datasets", true, "empty"};
  // mOld and mNew have the same length but differ in every byte, so comparing the contents tells
  // which of them the file holds.
  const std::vector<std::uint8_t> mOld{1, 2, 3, 4};
  const std::vector<std::uint8_t> mNew{9, 8, 7, 6};
};

TEST_F(HostStoredFileTest, AFolderInTheFilesPlaceIsSetAsideWholeAndTheSessionSaves) {
  fs::create_directory(File());
  WriteAll(File() / "inside.txt", mOld);
  // Once the folder is moved away nothing is left at the path, so the status is kMissing and not
  // kUnreadable, and the later write is allowed.
  const std::vector<std::string> said = Start(HOST_READ_STATUS::kMissing);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], File().string() + " is a folder; it is set aside as " + File().string() +
                         ".bad, and the datasets start empty");
  EXPECT_EQ(ReadAll(File().string() + ".bad/inside.txt"), mOld);
  EXPECT_EQ(mStore.Failure(), "");
  EXPECT_TRUE(mStore.Write(File(), mNew.data(), mNew.size()));
  EXPECT_EQ(ReadAll(File()), mNew);
  EXPECT_EQ(mStore.Failure(), "");
}

TEST_F(HostStoredFileTest, ADamagedFileIsSetAsideBesideTheEarlierCopiesAndSaid) {
  // The name ending in .bad is taken beforehand, so the damaged file has to go to .bad2 and the
  // single byte 5 must survive.
  WriteAll(File().string() + ".bad", {5});
  WriteAll(File(), mOld);
  mStore.SetAside(File(), File().string() + " is damaged");
  EXPECT_THAT(HOST_TakeFileProblems(),
              ElementsAre(File().string() + " is damaged; it is set aside as " + File().string() +
                          ".bad2, and the datasets start empty"));
  EXPECT_EQ(ReadAll(File().string() + ".bad"), (std::vector<std::uint8_t>{5}));
  EXPECT_EQ(ReadAll(File().string() + ".bad2"), mOld);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(mStore.Failure(), "");
}

TEST_F(HostStoredFileTest, AFileTheStartCannotReadIsKeptAndNamedAtTheEnd) {
  WriteAll(File(), mOld);
  // The failure is injected, the file's permissions stay as they are: ReadAll can still check the
  // contents below, and the result does not depend on the user running the test.
  host_files_testing::FailNext(Step::kOpen, EACCES);
  const std::string cannot = "cannot read " + File().string() + ": Permission denied";
  EXPECT_THAT(Start(HOST_READ_STATUS::kUnreadable),
              ElementsAre(cannot + "; the datasets start empty, and no save writes over the file"));
  // Named at the end whether a save came or not.
  const std::string named =
      "the datasets were not saved: the file is kept as it was (at the start: " + cannot + ")";
  EXPECT_EQ(mStore.Failure(), named);
  EXPECT_FALSE(mStore.Write(File(), mNew.data(), mNew.size()));
  EXPECT_EQ(ReadAll(File()), mOld);
  // The refused write leaves no temporary file beside the store either.
  EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
  EXPECT_EQ(mStore.Failure(), named);
  // A new start reads it again.
  Start(HOST_READ_STATUS::kRead);
  // The successful read lifts both the recorded failure and the ban on writing.
  EXPECT_EQ(mStore.Failure(), "");
  EXPECT_TRUE(mStore.Write(File(), mNew.data(), mNew.size()));
  EXPECT_EQ(ReadAll(File()), mNew);
}

TEST_F(HostStoredFileTest, TheEndSaysWhatAWriteCameTo) {
  struct Case {
    const char* what;
    Step step;
    int error;
    // Both what Write must return and which bytes must be in the file: ENOSPC gives false and
    // mOld, while a failed folder sync gives true and mNew, as the rename has already happened.
    bool holdsTheData;
    const char* failure;  // how the end's line starts; empty: none
  };
  const Case cases[] = {
      {"written", Step::kCount, 0, true, ""},
      {"the write failed", Step::kWrite, ENOSPC, false,
       "the datasets were not saved: cannot write "},
      {"the folder's sync failed after the rename", Step::kSyncFolder, EIO, true,
       "the datasets were written, but the folder "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share mStore, so each one puts the old contents back and starts again.
    WriteAll(File(), mOld);
    Start(HOST_READ_STATUS::kRead);
    // Step::kCount stands for no failure. The others are armed after the read, so that they meet
    // the write.
    if (c.step != Step::kCount) host_files_testing::FailNext(c.step, c.error);
    EXPECT_EQ(mStore.Write(File(), mNew.data(), mNew.size()), c.holdsTheData);
    EXPECT_EQ(ReadAll(File()), c.holdsTheData ? mNew : mOld);
    EXPECT_THAT(mStore.Failure(), testing::StartsWith(c.failure));
    // Only the folder sync case gets here.
    if (c.holdsTheData && c.step != Step::kCount) {
      EXPECT_THAT(mStore.Failure(),
                  AllOf(HasSubstr("Input/output error"),
                        HasSubstr(File().string() + " holds the new data, which a power cut may")));
    }
    // The next write that succeeds clears it.
    EXPECT_TRUE(mStore.Write(File(), mNew.data(), mNew.size()));
    EXPECT_EQ(mStore.Failure(), "");
  }
}

TEST_F(HostStoredFileTest, OneThingKeptSpeaksOfItInTheSingular) {
  HOST_StoredFile flash("calibration flash", false, "erased");
  WriteAll(File(), mOld);
  // Here the open succeeds and the read itself fails, which must give kUnreadable just as a
  // refused open does.
  host_files_testing::FailNext(Step::kRead, EIO);
  std::vector<std::uint8_t> data(4);
  // Captured only to keep the expected message out of the test's output.
  testing::internal::CaptureStderr();
  EXPECT_EQ(flash.Read(File(), data.data(), data.size()), HOST_READ_STATUS::kUnreadable);
  (void)testing::internal::GetCapturedStderr();
  EXPECT_THAT(HOST_TakeFileProblems(),
              ElementsAre(HasSubstr("; the calibration flash starts erased, and no save")));
  EXPECT_THAT(flash.Failure(), testing::StartsWith("the calibration flash was not saved: "));
}

TEST_F(HostStoredFileTest, NoHostPathReadsAsMissingAndCannotBeWritten) {
  std::vector<std::uint8_t> data(4);
  // An empty path counts as a missing file and reports no problem; only the write fails, and
  // Failure gives the reason.
  EXPECT_EQ(mStore.Read({}, data.data(), data.size()), HOST_READ_STATUS::kMissing);
  EXPECT_FALSE(mStore.Write({}, mNew.data(), mNew.size()));
  EXPECT_EQ(mStore.Failure(),
            "the datasets were not saved: there is no host path for the datasets");
  EXPECT_THAT(HOST_TakeFileProblems(), IsEmpty());
}

}  // namespace

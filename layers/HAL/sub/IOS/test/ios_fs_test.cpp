// Tests of the file systems over a temporary "FLASH" folder: loading the
// host mirror, names, the read-only file system, reading, seeking, the
// status words and the space figures.
#include "ios_fs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cti.h"
#include "hal_subs.h"
#include "host_text.h"
#include "idb.h"
#include "ios.h"
#include "ios_fs_local.h"
#include "krn_testing.h"
#include "sys_subs.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// The free-space tests subtract from this figure. An empty system leaves 133120 - 24 = 133,096
// bytes, and a loaded file takes a 40-byte directory entry plus its own bytes.
constexpr std::uint32_t kFlashSize = 133120;

// Lives outside the fixture because the host's text sink is a plain function that receives just
// the text, with no pointer back to the running test.
std::vector<std::string> sHostText;
void CollectText(const char* pText) { sHostText.emplace_back(pText); }

// Lets the IOS sub's trace lines through to the collected host text.
bool sTraceIos = false;

// Runs while Boot() constructs the kernel. IDB has to be up before the trace switches are set, and
// the switch to exit on assertions is what lets the death tests match exit code 1.
void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  // Read once during the start, so a test that wants the trace lines must set sTraceIos before it
  // calls Boot().
  if (sTraceIos) {
    IDB_ControlLayerOutput(0x1000, ENABLE, IDB_TRACE);
    IDB_ControlSubsystemOutput(0x1500, ENABLE, IDB_TRACE);
  }
  CTI_Init();
  CTI_Startup();
  IOS_Init();
  IOS_Startup();
}

// Fills with a run of 26 consecutive character codes that repeats, so a shifted or truncated copy
// shows up. In Bytes(60, 'a') the last byte is 'a' + 59 % 26 = 'h'.
std::string Bytes(std::size_t size, char first) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 26);
  return bytes;
}

// A test prepares the host folder with HostFile() and List(), then calls Boot(). The order matters
// because the files are taken over during the start; what is written to the folder afterwards is
// not part of what was loaded.
class FileSystem : public testing::Test {
 protected:
  void SetUp() override {
    // In this style the death test's child executes the test program anew instead of continuing
    // from a fork, which is why SetUp has to recognise the child below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sHostText.clear();
    sTraceIos = false;
    HostSetTextSink(CollectText);
    // A death test's child runs the test again from its start: it keeps the
    // parent's root, which the parent removes.
    const char* pInherited = std::getenv("KVX3SIM_ROOT");
    // The flag is non-empty just in such a child. The child ends inside the death statement and
    // never reaches TearDown, so a folder named after its own process id would be left behind.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty() && pInherited != nullptr) {
      root_ = pInherited;
      owner_ = false;
      return;
    }
    // The process id and the test name keep test programs that run side by side out of each
    // other's folders.
    root_ =
        fs::temp_directory_path() / ("kvx3sim_fs_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come back, so a folder left by an aborted run is cleared before the new one
    // is made.
    fs::remove_all(root_);
    fs::create_directories(root_ / "FLASH");
    ::setenv("KVX3SIM_ROOT", root_.c_str(), 1);
  }
  // The kernel goes first, while the text sink is still set and the folder still exists.
  void TearDown() override {
    kernel_.reset();
    HostSetTextSink(nullptr);
    if (!owner_) return;
    ::unsetenv("KVX3SIM_ROOT");
    fs::remove_all(root_);
  }

  void HostFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
    // statement, so the file is complete before Boot() looks at it.
    std::ofstream(root_ / "FLASH" / name, std::ios::binary) << bytes;
  }
  void List(const std::vector<std::string>& lines) {
    // Lines end in CR LF, and an empty string gives an empty line. The stream's destructor closes
    // the list on return, before the start reads it.
    std::ofstream list(root_ / "FLASH" / "files.dir", std::ios::binary);
    for (const auto& line : lines) list << line << "\r\n";
  }
  void Boot() { kernel_ = std::make_unique<krn_testing::VirtualKernel>(Hook); }

  // Names of the directory, in directory order.
  static std::vector<std::string> Directory() {
    std::vector<std::string> names;
    // The walk needs the current entry to find the next one and ends at a null pointer, so an
    // empty directory gives an empty vector.
    for (IOS_FILE_ENTRY* p = IOS_GetFirstFileEntry(IOS_H_FLASH); p != nullptr;
         p = IOS_GetNextFileEntry(IOS_H_FLASH, p)) {
      char name[IOS_FILE_NAME_SIZE];
      names.emplace_back(IOS_GetFileName(p, name));
    }
    return names;
  }
  static std::string ReadAll(IOS_HANDLE hFile) {
    std::string bytes(70000, '\0');
    // Asks for the largest count the 16-bit size can carry. Longer files are not loaded, so one
    // read from the start of a file gets it whole, and the returned count trims the buffer.
    const std::uint16_t n = IOS_Read(hFile, bytes.data(), 65535, 0);
    bytes.resize(n);
    return bytes;
  }

  fs::path root_;
  // False just in a death test's child, whose TearDown must leave the folder and the environment
  // variable to the parent.
  bool owner_ = true;
  // Empty until Boot(), so a test can still arrange files, time stamps and tracing before anything
  // is loaded.
  std::unique_ptr<krn_testing::VirtualKernel> kernel_;
};

// Eleven list lines give five directory entries: the absent file, the oversized one, the two
// paths, the empty line and the 130-character name are passed over without ending the load.
TEST_F(FileSystem, LoadsTheListedFilesThatExistInListOrder) {
  HostFile("A.UIC", Bytes(60, 'a'));
  HostFile("B.DAT", Bytes(100, 'b'));  // listed in lower case
  HostFile("readme", "read me");
  HostFile("ABCDEFGHIJ.TXT", "long");
  HostFile("BIG.BIN", Bytes(70000, 'x'));
  HostFile("EMPTY", "");
  // Placed one level above FLASH, so that "../EVIL" names a file that does exist. Its absence from
  // the directory then shows a refused name and not a missing file.
  std::ofstream(root_ / "EVIL") << "outside";
  List({"MISSING.TXT", "A.UIC", "big.bin", "../EVIL", "FLASH/../../EVIL", "", "b.dat", "readme",
        "ABCDEFGHIJ.TXT", "EMPTY", std::string(130, 'A')});
  Boot();

  // The order is that of the list, and names appear in their 8.3 form. "ABCDEFGHIJ.TXT" fills
  // eight places with A to H, then I, J and T become the extension.
  EXPECT_THAT(Directory(), ElementsAre("A.UIC", "B.DAT", "README", "ABCDEFGH.IJT", "EMPTY"));
  // The file of more than 65,535 bytes is skipped whole, with a message.
  ASSERT_EQ(sHostText.size(), 1u);
  // The message spells the name as the list does, not as the host file "BIG.BIN". Being the one
  // message, it also shows that the other skipped lines are silent while tracing is off.
  EXPECT_THAT(sHostText[0], HasSubstr("big.bin"));
  EXPECT_THAT(sHostText[0], HasSubstr("65535"));

  const IOS_HANDLE hFile = IOS_Open(IOS_H_FLASH, "b.dat", IOS_READ_ONLY);
  ASSERT_NE(hFile, IOS_H_INVALID);
  EXPECT_EQ(IOS_GetFileSize(IOS_GetFileEntry(hFile)), 100u);
  EXPECT_EQ(ReadAll(hFile), Bytes(100, 'b'));
  // The contents lie in one piece in memory, so they can also be used in place through the entry's
  // data address, independent of the read position.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(IOS_GetFileDataAddress(hFile)), 100),
            Bytes(100, 'b'));
  IOS_Close(hFile);
}

TEST_F(FileSystem, ANameListedTwiceIsLoadedOnceAndTheStartGoesOn) {
  HostFile("A.UIC", Bytes(60, 'a'));
  HostFile("B.DAT", Bytes(10, 'b'));
  List({"A.UIC", "a.uic", "B.DAT"});
  sTraceIos = true;
  Boot();

  EXPECT_THAT(Directory(), ElementsAre("A.UIC", "B.DAT"));
  const IOS_HANDLE hFile = IOS_Open(IOS_H_FLASH, "a.uic", IOS_READ_ONLY);
  ASSERT_NE(hFile, IOS_H_INVALID);
  // The first copy must be intact: the second line maps to the same 8.3 name and is dropped
  // without touching what was loaded.
  EXPECT_EQ(ReadAll(hFile), Bytes(60, 'a'));
  IOS_Close(hFile);
  // The skipped line is named in a trace line with the status "file exists".
  ASSERT_EQ(sHostText.size(), 1u);
  EXPECT_THAT(sHostText[0], HasSubstr("a.uic"));
  EXPECT_THAT(sHostText[0], HasSubstr("Status=1"));
}

TEST_F(FileSystem, FilesBeyondTheFlashSizeAreSkippedAndSmallerOnesStillLoad) {
  // 60,000 bytes is below the 65,535 limit for one file, so the third file can fail for lack of
  // space alone.
  for (const char* pName : {"ONE.BIN", "TWO.BIN", "THREE.BIN"}) HostFile(pName, Bytes(60000, 'x'));
  HostFile("SMALL.TXT", Bytes(100, 's'));
  List({"ONE.BIN", "TWO.BIN", "THREE.BIN", "SMALL.TXT"});
  sTraceIos = true;
  Boot();

  // After two files 133120 - 24 - 2 * 40 - 120000 = 13,016 bytes are left. THREE.BIN does not fit,
  // but SMALL.TXT needs just 40 + 100, which shows that the load goes on after a full-disk status.
  EXPECT_THAT(Directory(), ElementsAre("ONE.BIN", "TWO.BIN", "SMALL.TXT"));
  EXPECT_EQ(IOS_GetFreeSpace(IOS_H_FLASH),
            kFlashSize - IOS_FS_HEADER_SIZE - 3 * IOS_FILE_ENTRY_SIZE - 120100);
  ASSERT_EQ(sHostText.size(), 1u);
  EXPECT_THAT(sHostText[0], HasSubstr("THREE.BIN"));
  EXPECT_THAT(sHostText[0], HasSubstr("Status=7"));  // disk full
}

TEST_F(FileSystem, AMissingListLeavesTheFileSystemEmpty) {
  // The file is there on the host, but without files.dir nothing names it: the list decides what
  // is loaded, not the folder's contents.
  HostFile("A.UIC", "x");
  Boot();
  EXPECT_TRUE(Directory().empty());
  EXPECT_EQ(IOS_GetFreeSpace(IOS_H_FLASH), kFlashSize - IOS_FS_HEADER_SIZE);
  EXPECT_EQ(IOS_GetLargestFreeBlock(IOS_H_FLASH), kFlashSize - IOS_FS_HEADER_SIZE);
}

TEST_F(FileSystem, TimeStampsComeFromTheHostFilesLocalModificationTime) {
  HostFile("A.UIC", "x");
  List({"A.UIC"});
  std::tm then{};
  then.tm_year = 120;  // 2020-01-15 12:34:56, local time
  then.tm_mon = 0;
  then.tm_mday = 15;
  then.tm_hour = 12;
  then.tm_min = 34;
  then.tm_sec = 56;
  // A negative value lets mktime work out whether daylight saving time applied on that date.
  then.tm_isdst = -1;
  std::tm epoch{};
  epoch.tm_year = 95;  // 1995-01-01 00:00, local time
  epoch.tm_mday = 1;
  epoch.tm_isdst = -1;
  const std::time_t mtime = std::mktime(&then);
  const ::utimbuf times{mtime, mtime};
  // Must come before Boot(), because the stamp is taken from the host file while it is loaded.
  ASSERT_EQ(::utime((root_ / "FLASH" / "A.UIC").c_str(), &times), 0);
  Boot();
  const LIB_TIME stamp = IOS_GetFileDateTime(IOS_GetFirstFileEntry(IOS_H_FLASH));
  // The stamp counts seconds from the start of 1995. With the same UTC offset on both dates that
  // is 9,145 days and 45,296 seconds, or 790,173,296.
  EXPECT_EQ(stamp.seconds, static_cast<std::uint32_t>(std::difftime(mtime, std::mktime(&epoch))));
  EXPECT_EQ(stamp.milliseconds, 0);
}

TEST_F(FileSystem, TheFileSystemIsReadOnlyAndItsFolderIsNotWritten) {
  HostFile("A.UIC", Bytes(60, 'a'));
  List({"a.uic"});
  // Taken before the start, so that a write to the list during loading would show up as well as
  // one caused by the calls below.
  const auto listTime = fs::last_write_time(root_ / "FLASH" / "files.dir");
  Boot();

  EXPECT_EQ(IOS_Open(IOS_H_FLASH, "a.uic", IOS_READ_WRITE), IOS_H_INVALID);
  // A failed open yields no file handle, so its reason is kept under the file system's handle.
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_IS_READ_ONLY);
  const IOS_HANDLE hFile = IOS_Open(IOS_H_FLASH, "a.uic", IOS_READ_ONLY);
  EXPECT_EQ(hFile, IOS_H_FILE_BASE);
  // A file that is already open cannot be opened a second time, not even for reading and under
  // another spelling of its name.
  EXPECT_EQ(IOS_Open(IOS_H_FLASH, "A.UIC", IOS_READ_ONLY), IOS_H_INVALID);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_OPEN_ERROR);

  EXPECT_EQ(IOS_Write(hFile, "zz", 2, 0), 0);
  EXPECT_EQ(IOS_GetLastStatus(hFile), IOS_S_WRITE_ERROR);
  EXPECT_EQ(IOS_SetFileAttributes(IOS_H_FLASH, IOS_GetFileEntry(hFile), IOS_READ_ONLY), 1);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_OPEN_ERROR);
  // With the file still open the answer is "open error". The same call after the close gives "read
  // only", so the open check comes before the check of the file system's attributes.
  EXPECT_EQ(IOS_Destroy(IOS_H_FLASH, "A.UIC"), 1);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_OPEN_ERROR);
  IOS_Close(hFile);
  EXPECT_EQ(IOS_Destroy(IOS_H_FLASH, "A.UIC"), 1);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_IS_READ_ONLY);
  EXPECT_EQ(IOS_Destroy(IOS_H_FLASH, "NONE.TXT"), 1);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_FILE_NOT_FOUND);

  EXPECT_THAT(Directory(), ElementsAre("A.UIC"));
  std::vector<std::string> hostFiles;
  for (const auto& entry : fs::directory_iterator(root_ / "FLASH")) {
    hostFiles.push_back(entry.path().filename().string());
  }
  // The iterator gives the entries in no fixed order, so they are sorted before the comparison.
  std::sort(hostFiles.begin(), hostFiles.end());
  EXPECT_THAT(hostFiles, ElementsAre("A.UIC", "files.dir"));
  EXPECT_EQ(fs::last_write_time(root_ / "FLASH" / "files.dir"), listTime);
}

TEST_F(FileSystem, CreatingOnTheReadOnlyFileSystemIsAnAssertion) {
  Boot();
  // The pattern is matched against the text the child prints, here the failed condition itself, so
  // rewording an assertion in the file system breaks these checks.
  EXPECT_EXIT(IOS_Create(IOS_H_FLASH, "NEW.TXT", 10, IOS_READ_WRITE), testing::ExitedWithCode(1),
              "pFileSystem->type & IOS_RAM");
  // Handle 10 fails on a missing file system, while handle 12 below is already refused by the
  // range check.
  EXPECT_EXIT(IOS_Open(10, "A.UIC", IOS_READ_ONLY), testing::ExitedWithCode(1),
              "pFileSystem != NULL");
  EXPECT_EXIT(IOS_Open(12, "A.UIC", IOS_READ_ONLY), testing::ExitedWithCode(1),
              "hDevice-IOS_H_FILE_SYSTEM_BASE < ios_NR_OF_FILE_SYSTEMS");
  EXPECT_EXIT(IOS_Open(IOS_H_FLASH, nullptr, IOS_READ_ONLY), testing::ExitedWithCode(1),
              "pFileName != NULL");
  // There are 20 file handles, so index 20 is the first one past the end.
  EXPECT_EXIT(IOS_Close(IOS_H_FILE_BASE + 20), testing::ExitedWithCode(1), "hFile-IOS_H_FILE_BASE");
  std::uint8_t byte = 0;
  // This handle is in range, but no file has been opened, so its slot is not in use.
  EXPECT_EXIT(IOS_Read(IOS_H_FILE_BASE, &byte, 1, 0), testing::ExitedWithCode(1),
              "ios_fileHandles\\[hFile-IOS_H_FILE_BASE\\].inUse");
}

TEST_F(FileSystem, ReadingStopsAtTheEndAndSeekingStaysInsideTheFile) {
  HostFile("A.UIC", Bytes(60, 'a'));
  List({"A.UIC"});
  Boot();
  const IOS_HANDLE h = IOS_Open(IOS_H_FLASH, "A.UIC", IOS_READ_ONLY);
  ASSERT_NE(h, IOS_H_INVALID);
  char buffer[100];
  EXPECT_EQ(IOS_Read(h, buffer, 100, 0), 60);
  EXPECT_EQ(IOS_GetLastStatus(h), IOS_S_NO_ERROR);
  // The read before came back short, 60 of 100 bytes, with no error. It left the end of file
  // marked, and this next read reports it.
  EXPECT_EQ(IOS_Read(h, buffer, 1, 0), 0);
  EXPECT_EQ(IOS_GetLastStatus(h), IOS_S_END_OF_FILE);
  EXPECT_EQ(IOS_GetLastStatus(h), IOS_S_NO_ERROR);  // the status is returned once

  EXPECT_EQ(IOS_Seek(h, 0, IOS_SEEK_SET), 0);  // clears the end of file
  EXPECT_EQ(IOS_Read(h, buffer, 10, 0), 10);
  EXPECT_EQ(std::string(buffer, 10), Bytes(10, 'a'));
  EXPECT_EQ(IOS_GetFilePosition(h), 10u);

  // A read that ends exactly at the end does not yet set the end of file.
  EXPECT_EQ(IOS_Seek(h, 10, IOS_SEEK_END), 0);
  // With IOS_SEEK_END the offset counts back from the end: 60 - 10 = 50.
  EXPECT_EQ(IOS_GetFilePosition(h), 50u);
  EXPECT_EQ(IOS_Read(h, buffer, 10, 0), 10);
  EXPECT_EQ(std::string(buffer, 10), Bytes(60, 'a').substr(50));
  // The file was read to its last byte without a short read, so this first empty read just marks
  // the end, and the one after it reports the status.
  EXPECT_EQ(IOS_Read(h, buffer, 10, 0), 0);
  EXPECT_EQ(IOS_GetLastStatus(h), IOS_S_NO_ERROR);
  EXPECT_EQ(IOS_Read(h, buffer, 10, 0), 0);
  EXPECT_EQ(IOS_GetLastStatus(h), IOS_S_END_OF_FILE);

  struct SeekCase {
    std::uint32_t offset;
    std::uint8_t mode;
    std::uint8_t result;
    std::uint32_t position;
  };
  // The rows run in order on one handle, each starting where the last one left the position. A
  // refused seek leaves it alone. From 60, adding 0xFFFFFFFF would wrap to 59 in 32 bits, a place
  // inside the file, so that row shows the wrap is caught.
  constexpr SeekCase kSeeks[] = {
      {0, IOS_SEEK_END, 0, 60},           {61, IOS_SEEK_END, 1, 60},
      {60, IOS_SEEK_END, 0, 0},           {61, IOS_SEEK_SET, 1, 0},
      {20, IOS_SEEK_SET, 0, 20},          {40, IOS_SEEK_CUR, 0, 60},
      {1, IOS_SEEK_CUR, 1, 60},           {0xFFFFFFFFu, IOS_SEEK_CUR, 1, 60},
      {0xFFFFFFFFu, IOS_SEEK_END, 1, 60},
  };
  for (const SeekCase& seek : kSeeks) {
    SCOPED_TRACE(testing::Message() << seek.offset << " mode " << int(seek.mode));
    EXPECT_EQ(IOS_Seek(h, seek.offset, seek.mode), seek.result);
    EXPECT_EQ(IOS_GetLastStatus(h), seek.result == 0 ? IOS_S_NO_ERROR : IOS_S_SEEK_ERROR);
    EXPECT_EQ(IOS_GetFilePosition(h), seek.position);
  }
  EXPECT_EXIT(IOS_Seek(h, 0, 3), testing::ExitedWithCode(1), "seekMode == IOS_SEEK_SET");
  IOS_Close(h);
}

TEST_F(FileSystem, TwentyFilesCanBeOpenAtOnce) {
  std::vector<std::string> names;
  // One file more than there are handles, so the last open fails for want of a handle and not of a
  // file.
  for (int i = 0; i < 21; ++i) {
    names.push_back("F" + std::to_string(i));
    HostFile(names.back(), "x");
  }
  List(names);
  Boot();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(IOS_Open(IOS_H_FLASH, names[i].c_str(), IOS_READ_ONLY), IOS_H_FILE_BASE + i);
  }
  EXPECT_EQ(IOS_Open(IOS_H_FLASH, names[20].c_str(), IOS_READ_ONLY), IOS_H_INVALID);
  EXPECT_EQ(IOS_GetLastStatus(IOS_H_FLASH), IOS_S_TOO_MANY_FILES_OPEN);
  IOS_Close(IOS_H_FILE_BASE + 7);
  // The freed slot is handed out again, so a handle number kept after its close can come to mean
  // another file.
  EXPECT_EQ(IOS_Open(IOS_H_FLASH, names[20].c_str(), IOS_READ_ONLY), IOS_H_FILE_BASE + 7);
}

TEST_F(FileSystem, FileSystemFiguresAndFreeSpace) {
  HostFile("A.UIC", Bytes(60, 'a'));
  HostFile("B.DAT", Bytes(1000, 'b'));
  HostFile("C", Bytes(13, 'c'));
  List({"A.UIC", "B.DAT", "C"});
  Boot();
  EXPECT_EQ(IOS_GetFirstFileSystem(), IOS_H_FLASH);
  EXPECT_EQ(IOS_GetNextFileSystem(IOS_H_FLASH), IOS_H_INVALID);
  char name[IOS_FS_NAME_SIZE];
  EXPECT_STREQ(IOS_GetFileSystemName(IOS_H_FLASH, name), "FLASH");
  EXPECT_EQ(IOS_GetFileSystemType(IOS_H_FLASH), IOS_FLASH | IOS_STATIC);
  EXPECT_EQ(IOS_GetFileSystemAttributes(IOS_H_FLASH), IOS_READ_ONLY);
  EXPECT_EQ(IOS_GetFileSystemSize(IOS_H_FLASH), kFlashSize);
  // Written with plain numbers to pin the layout: 133120 - 24 - 120 - 1073 = 131,903. The 13-byte
  // file shows that sizes are not rounded up.
  const std::uint32_t expected = kFlashSize - 24 - 3 * 40 - (60 + 1000 + 13);
  EXPECT_EQ(IOS_GetFreeSpace(IOS_H_FLASH), expected);
  EXPECT_EQ(IOS_GetLargestFreeBlock(IOS_H_FLASH), expected);
  // The read-only attribute belongs to the file system; the file's own attributes stay 0.
  EXPECT_EQ(IOS_GetFileAttributes(IOS_GetFirstFileEntry(IOS_H_FLASH)), 0);
}

TEST_F(FileSystem, EightThreeNames) {
  struct NameCase {
    const char* pName;
    const char* pExpected;  // null: no 8.3 name
  };
  // Characters fill eight name places and then three of the extension. A later dot is dropped, so
  // "abc.d.e" becomes "ABC.DE", and what exceeds the extension is cut off.
  constexpr NameCase kNames[] = {
      {"a.uic", "A.UIC"},
      {"README", "README"},
      {"ABCDEFGHIJ.TXT", "ABCDEFGH.IJT"},
      {"abc.d.e", "ABC.DE"},
      {"ABCDEFGH.TXTX", "ABCDEFGH.TXT"},
      {"x.", "X"},
      {"..", nullptr},
      {".uic", nullptr},
      {"", nullptr},
      {"a/b", nullptr},
      {"a\\b", nullptr},
      {"c:x", nullptr},
      {"a b", nullptr},
      {"a*", nullptr},
      {"abcdefghijkl/x", "ABCDEFGH.IJK"},  // only 12 characters are read
  };
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.pName);
    ios_FileName name{};
    const bool ok = ios_ParseFileName(c.pName, &name);
    ASSERT_EQ(ok, c.pExpected != nullptr);
    // A refused name has nothing to format, so such a row ends with the check of the result.
    if (!ok) continue;
    char text[IOS_FILE_NAME_SIZE];
    ios_FormatFileName(name, text);
    EXPECT_STREQ(text, c.pExpected);
  }
  // The parser accepts this very string above, because the slash lies beyond the 12 characters it
  // reads. A list line needs the stricter check, since it also becomes a host path.
  EXPECT_FALSE(ios_IsHostFileName("abcdefghijkl/x"));  // a list line is checked whole
  EXPECT_FALSE(ios_IsHostFileName("."));
  EXPECT_TRUE(ios_IsHostFileName("files.uic"));
}

TEST_F(FileSystem, HostPathsStayInTheFlashFolder) {
  // Under the root this start takes (an earlier start in the process took
  // another).
  Boot();
  // Removed after the start so that the call below has to make the folder itself.
  fs::remove_all(root_ / "FLASH");
  char path[512];
  EXPECT_EQ(IOS_GetHostFilePath(path, sizeof path, "kvx3sim.ini"), 0);
  EXPECT_EQ(fs::path(path), root_ / "FLASH" / "kvx3sim.ini");
  EXPECT_TRUE(fs::is_directory(root_ / "FLASH"));
  for (const char* pName : {"../x", "a/b", "..", "", "a\\b"}) {
    EXPECT_EQ(IOS_GetHostFilePath(path, sizeof path, pName), 1) << pName;
    EXPECT_STREQ(path, "");
  }
  // Eight bytes cannot hold the path. The call fails and leaves an empty string instead of a
  // shortened path that could name something else.
  EXPECT_EQ(IOS_GetHostFilePath(path, 8, "kvx3sim.ini"), 1);
  EXPECT_STREQ(path, "");
}

}  // namespace

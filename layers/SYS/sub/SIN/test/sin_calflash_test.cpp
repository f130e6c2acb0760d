// sin_calflash_test.cpp - the two calibration flash copies: which copy is
// read and which is overwritten, and the host file they live in.
#include "sin_calflash.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host_file_problems.h"
#include "host_files_testing.h"
#include "host_paths.h"
#include "lib_crc.h"
#include "test_data_root.h"

namespace {

constexpr std::size_t kImage = SIN_CAL_FLASH_IMAGE_SIZE;
// The image (16376), counter (4), CRC (2) and the two-byte gap put copy B at 16384.
constexpr std::size_t kCopyB = 16384;

// A data root of its own, with the host file of the calibration flash in it.
class TemporaryRoot : public krn_testing::TemporaryRoot {
 public:
  TemporaryRoot() : krn_testing::TemporaryRoot("kvx3sin") {}
  // Where the data root maps "c:\tmp\flash.bin": the drive letter becomes a folder.
  std::filesystem::path FlashFile() const { return Path() / "c" / "tmp" / "flash.bin"; }
};

// One copy as written into a test file: its image filled with `fill`, the
// counter, and a right or wrong CRC.
struct CopySpec {
  std::uint8_t fill;
  std::uint32_t counter;
  // When false, WriteFlashFile flips the lowest bit of the CRC, so it is certain not to match.
  bool crcRight;
};

// Writes in place, so `bytes` must already reach to at + size.
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

std::uint32_t GetLe(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    value |= std::uint32_t{bytes[at + i]} << (8 * i);
  }
  return value;
}

// Builds the file independently of the code under test, except for LIB_Crc16. The bytes start as
// zero, which leaves the gap after copy A zero.
void WriteFlashFile(const std::filesystem::path& path, CopySpec a, CopySpec b) {
  std::vector<std::uint8_t> bytes(SIN_CAL_FLASH_FILE_SIZE, 0);
  for (const auto& [spec, at] : {std::pair{a, std::size_t{0}}, std::pair{b, kCopyB}}) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kImage, spec.fill);
    // Taken after the fill, since it covers the image bytes just written.
    const std::uint16_t crc = LIB_Crc16(&bytes[at], kImage);
    PutLe(bytes, at + kImage, spec.counter, 4);
    PutLe(bytes, at + kImage + 4, spec.crcRight ? crc : crc ^ 1u, 2);
  }
  // A fresh root need not have the folders "c/tmp" yet.
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary, so it is closed at the end of this statement and the file is
  // complete before a test loads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// 'A' or 'B' by the image's fill, '-' for none.
char Which(const std::uint8_t* pImage) {
  if (pImage == nullptr) return '-';
  // Judges by the first byte only; an erased image (0xFF) gives '?'.
  return pImage[0] == 0xAA ? 'A' : pImage[0] == 0xBB ? 'B' : '?';
}

struct SelectionCase {
  const char* name;
  std::optional<std::pair<CopySpec, CopySpec>> file;  // none: no file
  char read;
  char write;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

// With equal counters 4 and 4, the read test a > b fails and gives B, while the write test a <= b
// holds and gives A, so the copy being read is not overwritten. In "BWrongCrc" the higher counter
// 8 does not help B, because validity is decided before counters are compared. The `write` of
// "NoFile" is not compared by letter.
const SelectionCase kSelectionCases[] = {
    {"BothValidBNewer", std::pair{CopySpec{0xAA, 5, true}, CopySpec{0xBB, 6, true}}, 'B', 'A'},
    {"BothValidANewer", std::pair{CopySpec{0xAA, 9, true}, CopySpec{0xBB, 2, true}}, 'A', 'B'},
    {"EqualCounters", std::pair{CopySpec{0xAA, 4, true}, CopySpec{0xBB, 4, true}}, 'B', 'A'},
    {"BWrongCrc", std::pair{CopySpec{0xAA, 7, true}, CopySpec{0xBB, 8, false}}, 'A', 'B'},
    {"ACounterAllOnes", std::pair{CopySpec{0xAA, 0xFFFFFFFF, true}, CopySpec{0xBB, 3, true}}, 'B',
     'A'},
    {"ACounterZeroBInvalid", std::pair{CopySpec{0xAA, 0, true}, CopySpec{0xBB, 3, false}}, '-',
     'A'},
    {"NoFile", std::nullopt, '-', 'A'},
};

class CalFlashSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(CalFlashSelection, ReadsTheNewestValidCopyAndOverwritesTheOther) {
  TemporaryRoot root;
  const SelectionCase& c = GetParam();
  if (c.file) {
    WriteFlashFile(root.FlashFile(), c.file->first, c.file->second);
  }
  // The copies are static and outlive each case; the load erases them first, so nothing of the
  // previous case remains even without a file.
  SIN_LoadCalFlashFile();
  EXPECT_EQ(Which(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ)), c.read);
  std::uint8_t* pWrite = SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE);
  if (c.file) {
    EXPECT_EQ(Which(pWrite), c.write);
  } else {
    // Erased copies: the write target is A, the first of the two.
    ASSERT_NE(pWrite, nullptr);
    // The fill cannot tell A from B here, so the erased contents are checked and then the
    // position.
    EXPECT_EQ(pWrite[0], 0xFF);
    EXPECT_EQ(*SIN_GetCalFlashCounterField(pWrite), 0xFFFFFFFFu);
    EXPECT_EQ(*SIN_GetCalFlashCrcField(pWrite), 0xFFFF);
    // Both copies lie in one array with A first, so the lower address identifies A.
    EXPECT_LT(pWrite, SIN_GetCalFlashOtherImage(pWrite));
  }
}

INSTANTIATE_TEST_SUITE_P(Sin, CalFlashSelection, testing::ValuesIn(kSelectionCases),
                         [](const testing::TestParamInfo<SelectionCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(info.param.name);
                         });

TEST(CalFlashFile, SavesBothCopiesInTheFileLayoutAndLoadsThemBack) {
  TemporaryRoot root;
  SIN_LoadCalFlashFile();
  // Without a file both copies are erased and therefore invalid, and A is chosen first.
  std::uint8_t* pA = SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE);
  std::uint8_t* pB = SIN_GetCalFlashOtherImage(pA);
  pA[0] = 0x11;
  // The first and last image bytes are marked to show where the image begins and ends in the file.
  // The counters and CRCs are arbitrary: saving does not check that a copy is valid.
  pA[kImage - 1] = 0x22;
  *SIN_GetCalFlashCounterField(pA) = 0x01020304;
  *SIN_GetCalFlashCrcField(pA) = 0xA1B2;
  pB[5] = 0x33;
  *SIN_GetCalFlashCounterField(pB) = 7;
  *SIN_GetCalFlashCrcField(pB) = 0x0C0D;
  ASSERT_EQ(SIN_SaveCalFlashFile(), OK);

  std::ifstream file(root.FlashFile(), std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  // Two copies of 16384 bytes less the gap of copy B, which is not written.
  ASSERT_EQ(bytes.size(), 32766u);
  EXPECT_EQ(bytes[0], 0x11);
  EXPECT_EQ(bytes[16375], 0x22);
  // Differing bytes prove the order: 0x01020304 must lie in the file as 04 03 02 01.
  EXPECT_EQ(GetLe(bytes, 16376, 4), 0x01020304u);
  EXPECT_EQ(GetLe(bytes, 16380, 2), 0xA1B2u);
  EXPECT_EQ(bytes[16384 + 5], 0x33);
  EXPECT_EQ(GetLe(bytes, 32760, 4), 7u);
  EXPECT_EQ(GetLe(bytes, 32764, 2), 0x0C0Du);

  // Changed in memory only, so the 0x11 expected below can come only from the file. pA and pB stay
  // usable because the load refills the same arrays.
  pA[0] = 0;
  SIN_LoadCalFlashFile();
  EXPECT_EQ(pA[0], 0x11);
  EXPECT_EQ(*SIN_GetCalFlashCounterField(pB), 7u);
  // Only the exact start of an image is recognized, not an address inside it.
  EXPECT_EQ(SIN_GetCalFlashCrcField(pA + 1), nullptr);
  EXPECT_EQ(SIN_GetCalFlashSize(), 16376u);
}

TEST(CalFlashFile, AFolderInTheFilesPlaceIsSetAsideAndTheSaveWrites) {
  TemporaryRoot root;
  // Creates "flash.bin" itself as a folder, not just its parents.
  std::filesystem::create_directories(root.FlashFile());
  testing::internal::CaptureStderr();
  SIN_LoadCalFlashFile();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(root.FlashFile().string() + " is a folder; it is set aside as " +
                      root.FlashFile().string() + ".bad, and the calibration flash starts erased"),
            std::string::npos)
      << said;
  EXPECT_TRUE(std::filesystem::is_directory(root.FlashFile().string() + ".bad"));
  // Setting the folder aside frees the name, so this save is not refused as it is after an
  // unreadable file.
  EXPECT_EQ(SIN_SaveCalFlashFile(), OK);
  EXPECT_EQ(ReadFile(root.FlashFile()).size(), SIN_CAL_FLASH_FILE_SIZE);
  EXPECT_EQ(SIN_GetCalFlashFailure(), "");
  (void)HOST_TakeFileProblems();
}

// As root reads through any mode, the open's failure is injected.
TEST(CalFlashFile, AFileThatCannotBeReadIsKeptNotWrittenOverAndNamed) {
  TemporaryRoot root;
  WriteFlashFile(root.FlashFile(), CopySpec{0xAA, 3, true}, CopySpec{0xBB, 4, true});
  const std::vector<std::uint8_t> before = ReadFile(root.FlashFile());
  // EACCES is what yields the "Permission denied" expected in the messages below.
  host_files_testing::FailNext(host_files_testing::Step::kOpen, EACCES, "/flash.bin");
  testing::internal::CaptureStderr();
  SIN_LoadCalFlashFile();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string cannot = "cannot read " + root.FlashFile().string() + ": Permission denied";
  EXPECT_NE(said.find(cannot + "; the calibration flash starts erased, and no save writes over "
                               "the file"),
            std::string::npos)
      << said;
  // Read as erased, as a flash that was never written.
  EXPECT_EQ(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ), nullptr);
  const std::string named =
      "the calibration flash was not saved: the file is kept as it was (at the start: " + cannot +
      ")";
  EXPECT_EQ(SIN_GetCalFlashFailure(), named);
  // Makes memory differ from the file, so a save that wrote after all would show up in the
  // comparison with `before`.
  SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE)[0] = 0x55;
  EXPECT_NE(SIN_SaveCalFlashFile(), OK);
  EXPECT_EQ(ReadFile(root.FlashFile()), before);
  // The refused save must not replace the reason recorded by the load.
  EXPECT_EQ(SIN_GetCalFlashFailure(), named);
  // Readable again, the next load has the copies and a save writes.
  SIN_LoadCalFlashFile();
  // The file still has counters 3 and 4, so B is the newest; the 0x55 set in memory is gone.
  EXPECT_EQ(Which(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ)), 'B');
  EXPECT_EQ(SIN_GetCalFlashFailure(), "");
  EXPECT_EQ(SIN_SaveCalFlashFile(), OK);
  // Leaves no injected failure behind for the tests that follow.
  host_files_testing::Reset();
  (void)HOST_TakeFileProblems();
}

TEST(CalFlashFile, AFailedWriteLeavesThePreviousFileWhole) {
  TemporaryRoot root;
  WriteFlashFile(root.FlashFile(), CopySpec{0xAA, 3, true}, CopySpec{0xBB, 4, true});
  const std::vector<std::uint8_t> before = ReadFile(root.FlashFile());
  SIN_LoadCalFlashFile();
  // Counters 3 and 4 make A the write target, so this byte is the first of the file, where it is
  // looked for after the successful save.
  SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE)[0] = 0x55;
  // A folder where the temporary goes: the write fails before the file is
  // touched (as root too, which a read-only folder would not stop).
  std::filesystem::path temporary = root.FlashFile();
  temporary += ".tmp";
  // Opening a folder for writing fails with "Is a directory", the reason expected in the message
  // below.
  std::filesystem::create_directory(temporary);
  EXPECT_NE(SIN_SaveCalFlashFile(), OK);
  EXPECT_EQ(ReadFile(root.FlashFile()), before);
  EXPECT_EQ(SIN_GetCalFlashFailure(), "the calibration flash was not saved: cannot create " +
                                          temporary.string() + ": Is a directory; " +
                                          root.FlashFile().string() + " is kept as it was");
  std::filesystem::remove(temporary);
  // Written, it leaves no temporary behind.
  EXPECT_EQ(SIN_SaveCalFlashFile(), OK);
  EXPECT_EQ(SIN_GetCalFlashFailure(), "");
  EXPECT_EQ(ReadFile(root.FlashFile())[0], 0x55);
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST(CalFlashFile, AShortFileLeavesTheCopyItDoesNotHoldErased) {
  TemporaryRoot root;
  WriteFlashFile(root.FlashFile(), CopySpec{0xAA, 3, true}, CopySpec{0xBB, 4, true});
  // Copy A needs 16382 bytes and is whole; copy B would need 16384 + 16382 = 32766.
  std::filesystem::resize_file(root.FlashFile(), 20000);
  SIN_LoadCalFlashFile();
  EXPECT_EQ(Which(SIN_GetCalFlashImage(SIN_CAL_FLASH_READ)), 'A');
  // B is invalid and so the write target. The shortened file still holds 3616 bytes of its 0xBB
  // image, so 0xFF shows that none of a partial copy is taken over.
  EXPECT_EQ(SIN_GetCalFlashImage(SIN_CAL_FLASH_WRITE)[0], 0xFF);
}

TEST(CalFlashFile, AnUnknownModeIsFatal) {
  // The call runs in a child process, which has to exit with code 1 and print the text on standard
  // error; the test program itself goes on.
  EXPECT_EXIT(SIN_GetCalFlashImage(2), testing::ExitedWithCode(1), "wrong parameter");
}

}  // namespace

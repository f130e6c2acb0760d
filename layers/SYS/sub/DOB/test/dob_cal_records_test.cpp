// dob_cal_records_test.cpp - the calibration records: each section handed
// out with its length word and state, and a received record written only
// when it arrived whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dob_testing.h"

namespace {

using testing::ElementsAre;

// Checks how calibration sections leave an object as records and how a received record replaces
// one. MakeObject builds an object with predictable sections, the function under test runs with
// Collect or Supply as its callback, and the outcome is compared as text or bytes. The callbacks
// take no context argument, so they share their data with the tests through globals that are set
// before each call. Objects are created and destroyed within the StartCore body.
class DobCalRecords : public dob_testing::CoreBoot {};

DOB_CALIBRATION_DATA_OBJECT* Cal(DOB_HANDLE h) {
  return reinterpret_cast<DOB_CALIBRATION_DATA_OBJECT*>(h);
}

// A calibration object of `count` sections 0x1100, 0x1101, ...: section i
// holds 4 + 4 i data bytes of value 0x10 + i, version i + 1.
DOB_HANDLE MakeObject(std::uint32_t count) {
  const DOB_HANDLE h = DOB_CreateCalibrationObject(CALIBRATION_OBJECT_SIZE);
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Sections lie back to back, each with an 8-byte header that its length includes. For three
    // sections the sizes are 4, 8 and 12, the lengths 12, 16 and 20, and the offsets 0, 12 and 28.
    const std::uint32_t size = 4 + 4 * i;
    const DOB_CAL_SECTION_HEADER header{DOB_CAL_SECTION_HEADER_SIZE + size,
                                        static_cast<std::uint16_t>(0x1100 + i),
                                        static_cast<std::uint16_t>(i + 1)};
    std::memcpy(&Cal(h)->sections[offset], &header, sizeof header);
    std::memset(&Cal(h)->sections[offset + sizeof header], 0x10 + static_cast<int>(i), size);
    offset += header.length;
  }
  // Walks over the object are bounded by this count, so it has to match the sections laid out
  // above.
  Cal(h)->nrOfSections = count;
  return h;
}

std::vector<std::string> gRecords;

// "id/length/state/span bytes in hex"
void Collect(std::uint16_t id, std::uint16_t length, const std::uint8_t* pData, std::uint8_t state) {
  std::string text = std::to_string(id) + "/" + std::to_string(length) + "/" + std::to_string(state) + "/";
  for (std::uint16_t i = 0; i < length; ++i) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += kHex[pData[i] >> 4];
    text += kHex[pData[i] & 15];
  }
  gRecords.push_back(text);
}

TEST_F(DobCalRecords, EveryRecordGoesOutWithItsLengthWordAndState) {
  StartCore([] {
    // A record is a length word, the version and the data. For section 0x1100 (4352) the word 0006
    // counts 2 version and 4 data bytes but not itself, giving a span of 8. The word is high byte
    // first, while version 1 appears as 0100, low byte first. State is 0 for the first record, 1
    // in between and 2 for the last, so a lone record gets 2. With no sections the callback is not
    // called.
    const struct {
      std::uint32_t sections;
      std::vector<std::string> expected;
    } cases[] = {
        {0, {}},
        {1, {"4352/8/2/0006010010101010"}},
        {2, {"4352/8/0/0006010010101010", "4353/12/2/000A02001111111111111111"}},
        {3,
         {"4352/8/0/0006010010101010", "4353/12/1/000A02001111111111111111",
          "4354/16/2/000E0300121212121212121212121212"}},
    };
    for (const auto& c : cases) {
      gRecords.clear();
      const DOB_HANDLE h = MakeObject(c.sections);
      DOB_ForEachCalibrationRecord(h, Collect);
      EXPECT_EQ(gRecords, c.expected) << c.sections;
      DOB_DestroyDataObject(h);
    }
  });
}

std::string gIncoming;
std::uint8_t gReadResult = 0;

// Hands out `gIncoming`, at most as much as asked for.
std::uint8_t Supply(std::uint8_t* pData, std::uint16_t* pLength) {
  // The length is read as the room available and written back as the bytes delivered: asked for 12
  // with 10 at hand, it reports 10.
  const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(*pLength, gIncoming.size()));
  std::memcpy(pData, gIncoming.data(), n);
  *pLength = n;
  // The bytes are copied whatever the result, so in the "read failed" case a complete record
  // arrives and the return code alone marks it as bad.
  return gReadResult;
}

TEST_F(DobCalRecords, ARecordIsWrittenOnlyWhenItArrivedWhole) {
  StartCore([] {
    // Section 0x1101: span 12 (length word 10, version and 8 data bytes).
    const std::string whole = std::string("\x00\x0A\x07\x00", 4) + "ABCDEFGH";
    // The byte strings carry explicit lengths because a std::string made from a plain literal ends
    // at the first zero byte. A shorter record is accepted and overwrites just its own bytes: "AB"
    // replaces two data bytes and the other six stay 0x11. An empty sectionAfter means the section
    // must be untouched.
    const struct {
      const char* name;
      std::uint16_t id;
      std::uint16_t length;
      std::string incoming;
      std::uint8_t readResult;
      std::uint8_t expected;
      std::string sectionAfter;  // version and data
    } cases[] = {
        {"whole", 0x1101, 12, whole, 0, 0, std::string("\x07\x00", 2) + "ABCDEFGH"},
        {"shorter record", 0x1101, 6, std::string("\x00\x04\x07\x00", 4) + "AB", 0, 0,
         std::string("\x07\x00", 2) + "AB" + std::string(6, '\x11')},
        {"no such record", 0x1199, 12, whole, 0, 1, ""},
        {"longer than the span", 0x1101, 13, whole + "I", 0, 1, ""},
        {"read failed", 0x1101, 12, whole, 4, 1, ""},
        {"fewer bytes than the word counts", 0x1101, 12, whole.substr(0, 10), 0, 1, ""},
        {"no length word", 0x1101, 12, "\x00", 0, 1, ""},
    };
    for (const auto& c : cases) {
      // A fresh object for each case keeps an accepted record from hiding a wrong write in a later
      // one.
      const DOB_HANDLE h = MakeObject(3);
      gIncoming = c.incoming;
      gReadResult = c.readResult;
      // A failing read gives 1 here, not the callback's own code 4.
      EXPECT_EQ(DOB_PutCalibrationRecord(h, c.id, c.length, Supply), c.expected) << c.name;
      std::uint16_t version = 0;
      const std::uint8_t* pData = DOB_ObtainCalSection(h, 0x1101, &version);
      ASSERT_NE(pData, nullptr);
      std::string after(2, '\0');
      std::memcpy(after.data(), &version, 2);
      after.append(reinterpret_cast<const char*>(pData), 8);
      // Section 0x1101 as MakeObject left it: version 2, low byte first, and eight bytes of 0x11.
      const std::string unchanged = std::string("\x02\x00", 2) + std::string(8, '\x11');
      EXPECT_EQ(after, c.sectionAfter.empty() ? unchanged : c.sectionAfter) << c.name;
      DOB_DestroyDataObject(h);
    }
  });
}

}  // namespace

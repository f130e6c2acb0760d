// sic_service_test.cpp - the rules behind the service commands: the memory
// window's range check, the contrast stepping, the frequency-reference
// adjustment against a fake counter, and the calibration records as one
// block sequence on the line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "dob.h"
#include "sic_line_testing.h"
#include "sic_memory.h"
#include "sic_service_local.h"

namespace {

// ---------------------------------------------------------------------------
// Memory window

constexpr std::uint32_t kBase = SIC_MEMORY_WINDOW_BASE;
// Exclusive end: the first address behind the window, so kEnd - 1 is the last byte that may be
// reached.
constexpr std::uint32_t kEnd = SIC_MEMORY_WINDOW_BASE + SIC_MEMORY_WINDOW_SIZE;

TEST(SicMemoryWindow, AnAccessIsInsideWholeOrRefused) {
  const struct {
    const char* name;
    std::uint32_t address;
    // Counts items, not bytes: the span covers count * itemSize bytes from the rounded address.
    std::uint32_t count;
    std::uint32_t itemSize;
    // Offset of the rounded address from the window's start, or nullopt for a refused access.
    // Rounding down to a multiple of itemSize comes before the range check: a long at kEnd - 2
    // starts at kEnd - 4 and just fits, while two longs from kEnd - 3 also start at kEnd - 4 but
    // end 4 bytes too far. Near the top of the address space the end passes 2^32, so a plain
    // 32-bit sum would come out small and could not be relied on for the check.
    std::optional<std::uint32_t> offset;
  } cases[] = {
      {"first byte", kBase, 1, 1, 0},
      {"last byte", kEnd - 1, 1, 1, SIC_MEMORY_WINDOW_SIZE - 1},
      {"one past the end", kEnd, 1, 1, std::nullopt},
      {"one below the start", kBase - 1, 1, 1, std::nullopt},
      {"last byte beyond the end", kEnd - 1, 2, 1, std::nullopt},
      {"odd word address rounds down", kBase + 1, 1, 2, 0},
      {"last word from its odd byte", kEnd - 1, 1, 2, SIC_MEMORY_WINDOW_SIZE - 2},
      {"unaligned long rounds down", kBase + 3, 1, 4, 0},
      {"last long from inside it", kEnd - 2, 1, 4, SIC_MEMORY_WINDOW_SIZE - 4},
      {"second long beyond the end", kEnd - 3, 2, 4, std::nullopt},
      {"the whole window in words", kBase, SIC_MEMORY_WINDOW_SIZE / 2, 2, 0},
      {"one word more than the window", kBase, SIC_MEMORY_WINDOW_SIZE / 2 + 1, 2, std::nullopt},
      {"count 0", kBase, 0, 1, std::nullopt},
      {"the top byte of the address space", 0xFFFFFFFFu, 1, 1, std::nullopt},
      {"a span that would wrap to 0", 0xFFFFFFFCu, 2, 4, std::nullopt},
      {"largest count near the top", 0xFFFF0000u, 0xFFFF, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SIC_FindMemorySpan(c.address, c.count, c.itemSize), c.offset) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Contrast stepping

TEST(SicContrast, StepsKeepTheOrderOfTheThreePoints) {
  constexpr bool kLower = false;
  constexpr bool kRaise = true;
  // The values stand in the order 0 %, 50 %, 100 % and must stay strictly falling within 0 to 255.
  // A step into a neighbour moves that neighbour by one too, and on along the chain: lowering 0 %
  // turns {12, 11, 10} into {11, 10, 9}. If the chain has reached 0 or 255, nothing moves at all,
  // as with {2, 1, 0}.
  const struct {
    const char* name;
    sic_CONTRAST before;
    sic_CONTRAST_POINT point;
    bool raise;
    sic_CONTRAST after;
  } cases[] = {
      {"50 % lowered with room", {200, 100, 50}, SIC_POINT_50, kLower, {200, 99, 50}},
      {"100 % raised into 50 % pushes it", {200, 51, 50}, SIC_POINT_100, kRaise, {200, 52, 51}},
      {"100 % at 0 stays", {200, 100, 0}, SIC_POINT_100, kLower, {200, 100, 0}},
      {"50 % on 100 % at 0 stays", {200, 1, 0}, SIC_POINT_50, kLower, {200, 1, 0}},
      {"50 % on 100 % pushes it down", {200, 6, 5}, SIC_POINT_50, kLower, {200, 5, 4}},
      {"0 % at 255 stays", {255, 100, 50}, SIC_POINT_0, kRaise, {255, 100, 50}},
      {"50 % under 0 % at 255 stays", {255, 254, 50}, SIC_POINT_50, kRaise, {255, 254, 50}},
      {"50 % under 0 % pushes it up", {120, 119, 50}, SIC_POINT_50, kRaise, {121, 120, 50}},
      {"0 % raised", {120, 100, 50}, SIC_POINT_0, kRaise, {121, 100, 50}},
      {"0 % lowered with room", {120, 100, 50}, SIC_POINT_0, kLower, {119, 100, 50}},
      {"0 % on 50 % pushes it", {101, 100, 50}, SIC_POINT_0, kLower, {100, 99, 50}},
      {"all three neighbours pushed down", {12, 11, 10}, SIC_POINT_0, kLower, {11, 10, 9}},
      {"all three neighbours on 0 stay", {2, 1, 0}, SIC_POINT_0, kLower, {2, 1, 0}},
      {"all three neighbours pushed up", {12, 11, 10}, SIC_POINT_100, kRaise, {13, 12, 11}},
      {"all three under 255 stay", {255, 254, 253}, SIC_POINT_100, kRaise, {255, 254, 253}},
      {"100 % raised with room", {200, 100, 50}, SIC_POINT_100, kRaise, {200, 100, 51}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sic_StepContrast(c.before, c.point, c.raise), c.after) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Frequency-reference adjustment

// The oscillator: 10 MHz plus 0.1 Hz for each DAC step below 2048.
double Oscillator(std::uint16_t dac) { return 10e6 + (2048.0 - dac) * 0.1; }

// The fake's callbacks take no context argument, so they share their state through these globals.
// The counter derives its reading from the last value written here.
std::uint16_t gDac = 0;
// Keeps the order of the writes, so a test can tell that the old value was set last, after the
// trial values.
std::vector<std::uint16_t> gDacWrites;
int gReadingsBeforeNoCount = -1;  // -1: always counts
std::uint32_t gSleptTicks = 0;
int gSleepsBeforeEnd = -1;  // -1: no wait is ended
int gSleeps = 0;

void SetDac(std::uint16_t value) {
  gDac = value;
  gDacWrites.push_back(value);
}
double ReadCounter() {
  // At 0 the counter stays without a count for each further reading, until SetUp sets it to -1
  // again. The adjustment has to take 1e33 as no count and not as a very high frequency.
  if (gReadingsBeforeNoCount == 0) return 1e33;
  if (gReadingsBeforeNoCount > 0) --gReadingsBeforeNoCount;
  return Oscillator(gDac);
}
bool Sleep(std::uint32_t ticks) {
  // Counted before the check, so the wait that is ended counts too: with 5 waits allowed, the
  // sixth returns false and gSleeps is 6.
  ++gSleeps;
  gSleptTicks += ticks;
  if (gSleepsBeforeEnd == 0) return false;
  if (gSleepsBeforeEnd > 0) --gSleepsBeforeEnd;
  return true;
}
// Differs from bit to bit: 100 ticks for bit 0, 320 for bit 11.
std::uint32_t Settling(std::uint32_t bit) { return 100 + 20 * bit; }

constexpr sic_FREQ_REF_IO kFake = {SetDac, ReadCounter, Sleep, Settling};

class SicFrequencyReference : public testing::Test {
 protected:
  // Also called by the tests inside their loops, so that no case inherits the countdowns or writes
  // of the one before.
  void SetUp() override {
    gDac = 777;
    gDacWrites.clear();
    gReadingsBeforeNoCount = -1;
    gSleptTicks = 0;
    gSleepsBeforeEnd = -1;
    gSleeps = 0;
  }
};

TEST_F(SicFrequencyReference, ConvergesOnTheDacValueOfTheTarget) {
  // Takes in both ends of the DAC range, 0 and 4095, and the values next to the upper end and at
  // the middle.
  for (const std::uint16_t wanted : {0, 1, 1234, 2048, 4094, 4095}) {
    // Slightly off the step, on either side: the nearest step wins.
    for (const double off : {-0.02, 0.0, 0.03}) {
      SetUp();
      // The offsets stay below half a step of 0.1 Hz. For 1234 the oscillator gives 10000081.4 Hz;
      // a target of 10000081.43 is 0.03 away from it but 0.07 from the 10000081.5 of 1233, so 1234
      // must win.
      const double target = Oscillator(wanted) + off;
      const sic_FREQ_REF_RESULT r = sic_AdjustFrequencyReference(kFake, target, 100, 777);
      ASSERT_TRUE(r.counted);
      EXPECT_EQ(r.dac, wanted) << wanted << " " << off;
      EXPECT_EQ(gDac, wanted);
      // The result reports the frequency read at the chosen DAC value, not the target, which may
      // lie up to 0.03 Hz beside it.
      EXPECT_DOUBLE_EQ(r.frequency, Oscillator(wanted));
      // Every reading waited for a sweep: 5 readings of 100 / 20 + 1 ticks.
      EXPECT_GT(gSleptTicks, 0u);
    }
  }
}

TEST_F(SicFrequencyReference, NoCountSetsTheOldValueAgain) {
  // The number of good readings before the counter fails: 0 fails the very first one, the others
  // fail later in the adjustment. The case of 70 holds because a full run takes more than 70
  // readings.
  for (const int readings : {0, 7, 62, 70}) {
    SetUp();
    gReadingsBeforeNoCount = readings;
    const sic_FREQ_REF_RESULT r = sic_AdjustFrequencyReference(kFake, Oscillator(1234), 0, 777);
    EXPECT_FALSE(r.counted) << readings;
    ASSERT_FALSE(gDacWrites.empty());
    EXPECT_EQ(gDacWrites.back(), 777) << readings;
  }
}

// A wait that was ended (the program's exit) ends the adjustment at once,
// in a settling time or between readings, with the old value set again.
TEST_F(SicFrequencyReference, AnEndedWaitEndsItWithTheOldValue) {
  for (const int sleeps : {0, 1, 5, 40}) {
    SetUp();
    gSleepsBeforeEnd = sleeps;
    const sic_FREQ_REF_RESULT r = sic_AdjustFrequencyReference(kFake, Oscillator(1234), 100, 777);
    EXPECT_FALSE(r.counted) << sleeps;
    // Exactly one wait beyond the allowed ones: after the ended wait the adjustment must not sleep
    // again, not even to let the restored value settle. The counter works throughout, so the
    // failure comes from the wait alone.
    EXPECT_EQ(gSleeps, sleeps + 1) << sleeps;
    ASSERT_FALSE(gDacWrites.empty());
    EXPECT_EQ(gDacWrites.back(), 777) << sleeps;
  }
}

// ---------------------------------------------------------------------------
// Calibration records on the line

class SicCalRecords : public sic_test::RemoteLine {};

// Gives direct access to the section bytes and the section count behind the handle.
DOB_CALIBRATION_DATA_OBJECT* Cal(DOB_HANDLE h) {
  return reinterpret_cast<DOB_CALIBRATION_DATA_OBJECT*>(h);
}

// Sections 0x6400, 0x6401, ...: 4 data bytes 0x10 + i, version 1.
DOB_HANDLE MakeObject(std::uint32_t count) {
  // Sections lie back to back, 12 bytes each: the header from byte 0, the data from byte 8, so
  // section 2 starts at byte 24. The length in the header covers both. The caller has to destroy
  // the object.
  const DOB_HANDLE h = DOB_CreateCalibrationObject(CALIBRATION_OBJECT_SIZE);
  for (std::uint32_t i = 0; i < count; ++i) {
    const DOB_CAL_SECTION_HEADER header{12, static_cast<std::uint16_t>(0x6400 + i), 1};
    std::memcpy(&Cal(h)->sections[12 * i], &header, sizeof header);
    std::memset(&Cal(h)->sections[12 * i + 8], 0x10 + static_cast<int>(i), 4);
  }
  Cal(h)->nrOfSections = count;
  return h;
}

// A block with a two-byte id: the record's length word 6, version 1 and
// its data.
std::string RecordBlock(std::uint32_t i, bool last) {
  // The explicit length of 4 is needed because the literal holds zero bytes, which would end it
  // early. The length word counts what follows it, 2 bytes of version and 4 of data, and not
  // itself.
  std::string data = std::string("\x00\x06\x01\x00", 4) + std::string(4, static_cast<char>(0x10 + i));
  std::string block;
  // High byte of the id first; its top bit marks the last block of the sequence, so 0x64 becomes
  // 0xE4 there.
  block += static_cast<char>(0x64 | (last ? 0x80 : 0));
  block += static_cast<char>(i);
  block += std::string("\x00\x08", 2) + data;
  std::uint8_t sum = 0;
  // The sum runs modulo 256 over the data alone, without id and length: for record 0 it is 6 + 1 +
  // 4 * 0x10 = 0x47.
  for (const char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  block += static_cast<char>(sum);
  return block;
}

TEST_F(SicCalRecords, TheRecordsGoOutAsOneSequenceEndedByCr) {
  // Count 0 must send nothing, not even "#0" or CR, and return false. With 1 the first block is
  // also the last, and 3 adds a block that is neither.
  for (std::uint32_t count = 0; count <= 3; ++count) {
    bool sent = false;
    const std::string line = RunInCommandTask([&] {
      const DOB_HANDLE h = MakeObject(count);
      sent = sic_SendCalibrationRecords(h);
      DOB_DestroyDataObject(h);
    });
    std::string expected;
    if (count > 0) {
      expected = "#0";
      for (std::uint32_t i = 0; i < count; ++i) expected += RecordBlock(i, i + 1 == count);
      // One CR closes the whole sequence; between the blocks there is none.
      expected += "\r";
    }
    EXPECT_EQ(sent, count > 0) << count;
    EXPECT_EQ(line, expected) << count;
  }
}

}  // namespace

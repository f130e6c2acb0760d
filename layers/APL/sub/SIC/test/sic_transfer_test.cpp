// sic_transfer_test.cpp - the checks of a received dataset header: the
// names stored, the dates taken, the types admitted.
#include <gtest/gtest.h>

#include <string>

#include "imc_setup.h"
#include "sic_transfer.h"

namespace {

// Runs rows of received header fields through three separate checks: the dataset name, the date
// and the dataset type. Accepted names must also come out in their stored form, and one date is
// converted to its exact second count. The tests share no state.
TEST(SicTransfer, ReceivedDatasetNamesAreStoredAsBodyAndThreeDigits) {
  struct Case {
    const char* received;
    const char* stored;  // null: refused
  };
  // The number of digits counts, not just the value: "RT.0001" is refused although it means 1,
  // while "rt.1" is padded to "rt.001" with its letter case kept.
  const Case cases[] = {
      {"RT.001", "RT.001"},
      {"rt.1", "rt.001"},
      {"Meas.999", "Meas.999"},
      {"ABCDEFGHIJKLMNO.0", "ABCDEFGHIJKLMNO.000"},  // a body of 15
      {"ABCDEFGHIJKLMNOP.0", nullptr},               // a body of 16
      {".001", nullptr},
      {"RT", nullptr},
      {"RT.", nullptr},
      {"RT.1000", nullptr},
      {"RT.0001", nullptr},
      {"RT.-1", nullptr},
      {"RT.1a", nullptr},
      {"RT.1.2", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::array<char, IMC_DATASET_NAME_SIZE> stored{};
    const bool made = SIC_MakeStoredDatasetName(c.received, stored);
    EXPECT_EQ(made, c.stored != nullptr) << c.received;
    // EXPECT_EQ above does not end the test on a mismatch, so both conditions are needed to keep a
    // null `stored` out of the string comparison.
    if (made && c.stored != nullptr) {
      EXPECT_EQ(std::string(stored.data()), c.stored) << c.received;
    }
  }
}

TEST(SicTransfer, HeaderDatesOutsideTheirRangesAreRefusedBeforeTheConversion) {
  struct Case {
    SIC_DATE_FIELDS fields;
    bool taken;
  };
  // 2^32 seconds are about 49710 days. 1 January 2131 is day 49673 after 1 January 1995 and 31
  // December 2131 is day 50037, so these two rows lie on either side of that count.
  const Case cases[] = {
      {{1995, 1, 1, 0, 0, 0}, true},
      {{2010, 6, 15, 23, 59, 59}, true},
      {{2131, 1, 1, 0, 0, 0}, true},
      {{1994, 12, 31, 0, 0, 0}, false},
      {{2132, 1, 1, 0, 0, 0}, false},
      {{2131, 12, 31, 0, 0, 0}, false},  // past the seconds since 1995
      {{2010, 0, 1, 0, 0, 0}, false},
      {{2010, 13, 1, 0, 0, 0}, false},
      {{2010, 1, 0, 0, 0, 0}, false},
      {{2010, 1, 32, 0, 0, 0}, false},
      {{2010, 1, 1, 24, 0, 0}, false},
      {{2010, 1, 1, 0, 60, 0}, false},
      {{2010, 1, 1, 0, 0, 60}, false},
  };
  for (const Case& c : cases) {
    LIB_TIME time{};
    EXPECT_EQ(SIC_DateFieldsToTime(c.fields, &time), c.taken)
        << c.fields.year << "-" << +c.fields.month << "-" << +c.fields.day << " "
        << +c.fields.hour << ":" << +c.fields.minute << ":" << +c.fields.second;
  }
  // One day and one second after the start of 1995: 86400 + 1 = 86401, which pins the zero point
  // of the count.
  LIB_TIME time{};
  ASSERT_TRUE(SIC_DateFieldsToTime({1995, 1, 2, 0, 0, 1}, &time));
  EXPECT_EQ(time.seconds, 86401u);
}

TEST(SicTransfer, TheTrackingGeneratorTypeNeedsTheTrackingGenerator) {
  for (std::uint8_t type = 0; type < 9; ++type) {
    const bool known = type < MEASUREMENT_MAX;
    EXPECT_EQ(SIC_IsDatasetTypeAllowed(type, true), known) << +type;
    // Only MEASUREMENT_TRG depends on the flag. The unary plus makes a failure print the 8-bit
    // type as a number, not as a character.
    EXPECT_EQ(SIC_IsDatasetTypeAllowed(type, false), known && type != MEASUREMENT_TRG) << +type;
  }
}

}  // namespace

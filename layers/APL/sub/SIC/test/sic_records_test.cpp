// sic_records_test.cpp - data-object transfer records over the line: sent
// and received again, the point formats, and the records refused.
#include <gtest/gtest.h>

#include <bit>

#include "dob.h"
#include "dob_marker.h"
#include "dob_trace.h"
#include "dob_testing.h"
#include "sic_dob.h"
#include "sic_line_testing.h"

namespace {

using sic_test::Block;

struct Received {
  std::uint8_t result = 9;
  std::uint16_t status = 0;
};

class SicRecords : public sic_test::RemoteLine {
 protected:
  void SetUp() override {
    RemoteLine::SetUp();
    RunInCommandTask([this] {
      mTrace = DOB_CreateDataObject(DOB_TRACE, 0);
      mMarker = DOB_CreateDataObject(DOB_MARKER, 0);
    });
    ASSERT_NE(mTrace, nullptr);
    ASSERT_NE(mMarker, nullptr);
  }

  // The block SIC_SendDataObject wrote for `hObject`.
  std::string Send(DOB_HANDLE hObject) {
    return RunInCommandTask([hObject] { SIC_SendDataObject(hObject); });
  }
  Received Receive(DOB_HANDLE hObject, DOB_OBJECT_TYPE type, const std::string& block) {
    Received received;
    RunInCommandTask(
        [&] {
          CPL_ClearStatusWord();
          received.result = SIC_ReceiveDataObject(hObject, type);
          received.status = CPL_QueryStatusWord();
        },
        block);
    return received;
  }
  void FillTrace(std::int32_t detector) {
    RunInCommandTask([this, detector] {
      dob_testing::ConsumerLock lock(mTrace);
      DOB_TrcSetDetector(mTrace, detector);
      DOB_TrcSetLinLog(mTrace, 2);
      DOB_TrcSetUnit(mTrace, 1);
      for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
        DOB_TrcSetMinValue(mTrace, -1000 * i, i);
        DOB_TrcSetMaxValue(mTrace, 1000 * i + 7, i);
      }
    });
  }
  // The record inside a "#0" block.
  static std::string RecordOf(const std::string& block) { return block.substr(5, block.size() - 6); }

  DOB_HANDLE mTrace = nullptr;
  DOB_HANDLE mMarker = nullptr;
};

TEST_F(SicRecords, TraceRecordsByPointFormatGoOutAndComeBack) {
  struct Format {
    std::int32_t detector;
    std::size_t length;
    std::uint8_t format;
  };
  for (const Format f : {Format{2, 2455, 0xC4}, Format{3, 1251, 0x84}}) {
    FillTrace(f.detector);
    const std::string block = Send(mTrace);
    const std::string record = RecordOf(block);
    ASSERT_EQ(record.size(), f.length);
    EXPECT_EQ(static_cast<std::uint8_t>(block[2]), TRACE_DOB_ID | 0x80);
    EXPECT_EQ(static_cast<std::uint8_t>(record[40]), f.format);
    EXPECT_EQ(record.substr(41, 6), std::string("\x7F\xFF\xFF\xFF\x01\x2D", 6));
    EXPECT_EQ(static_cast<std::uint8_t>(record[23]), 23);  // dBmV
    EXPECT_EQ(static_cast<std::uint8_t>(record[37]), 7);   // scale 2
    // Cleared, then received back.
    RunInCommandTask([this] {
      dob_testing::ConsumerLock lock(mTrace);
      DOB_TrcClearValues(mTrace);
      DOB_TrcSetLinLog(mTrace, 0);
    });
    EXPECT_EQ(Receive(mTrace, DOB_TRACE, block).result, 0);
    EXPECT_EQ(Send(mTrace), block);
  }
  // One value per point fills minimum and maximum alike.
  RunInCommandTask([this] {
    dob_testing::ConsumerLock lock(mTrace);
    EXPECT_EQ(DOB_TrcQueryMinValue(mTrace, 300), 300007);
    EXPECT_EQ(DOB_TrcQueryMaxValue(mTrace, 300), 300007);
    EXPECT_EQ(DOB_TrcQueryLinLog(mTrace), 2);
  });
}

TEST_F(SicRecords, MarkerFrequenciesComeBackBitForBit) {
  const double f1 = 1234567890.123456789;
  const double f2 = std::bit_cast<double>(std::uint64_t{0x41E1D4C3B2A19081});
  RunInCommandTask([&] {
    dob_testing::ConsumerLock lock(mMarker);
    DOB_MrkSetMarker1Frequency(mMarker, f1);
    DOB_MrkSetMarker2Frequency(mMarker, f2);
    DOB_MrkSetMarker1Active(mMarker, 1);
    DOB_MrkSetLinLog(mMarker, 3);
  });
  const std::string block = Send(mMarker);
  ASSERT_EQ(RecordOf(block).size(), SIC_MARKER_RECORD_SIZE);
  RunInCommandTask([this] {
    dob_testing::ConsumerLock lock(mMarker);
    DOB_MrkSetMarker1Frequency(mMarker, 0.0);
    DOB_MrkSetMarker2Frequency(mMarker, 0.0);
  });
  EXPECT_EQ(Receive(mMarker, DOB_MARKER, block).result, 0);
  RunInCommandTask([&] {
    dob_testing::ConsumerLock lock(mMarker);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(DOB_MrkQueryMarker1Frequency(mMarker)),
              std::bit_cast<std::uint64_t>(f1));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(DOB_MrkQueryMarker2Frequency(mMarker)),
              std::bit_cast<std::uint64_t>(f2));
    EXPECT_EQ(DOB_MrkQueryLinLog(mMarker), 3);
  });
}

TEST_F(SicRecords, RecordsOfTheWrongTypeLengthOrSizeAreRefused) {
  const std::string marker = RecordOf(Send(mMarker));
  // A marker offered where a trace is expected.
  EXPECT_EQ(Receive(mTrace, DOB_TRACE, "#0" + Block(MARKER_DOB_ID, marker, true)).result, 1);
  // A short marker record, and a trace id over a marker-sized record.
  EXPECT_EQ(Receive(mMarker, DOB_MARKER, "#0" + Block(MARKER_DOB_ID, marker.substr(0, 77), true))
                .result,
            1);
  EXPECT_EQ(Receive(mTrace, DOB_TRACE, "#0" + Block(TRACE_DOB_ID, marker, true)).result, 1);
  // A block larger than any command takes is none, not stored: its "#0"
  // was text, and the rest of the line up to its CR is the flush's.
  const Received big =
      Receive(mTrace, DOB_TRACE, "#0" + Block(TRACE_DOB_ID, std::string(2600, 'x'), true) + "\r");
  EXPECT_EQ(big.result, 1);
  EXPECT_EQ(big.status & CPL_ERR_WRONG_DATA_FORMAT, CPL_ERR_WRONG_DATA_FORMAT);
  // A length no trace record has, within what a command takes: skipped.
  const Received odd =
      Receive(mTrace, DOB_TRACE, "#0" + Block(TRACE_DOB_ID, std::string(2000, 'x'), true));
  EXPECT_EQ(odd.result, 1);
  EXPECT_EQ(odd.status & CPL_ERR_DATA_OUT_OF_RANGE, CPL_ERR_DATA_OUT_OF_RANGE);
  // A record whose time stamp is no date.
  std::string badDate = marker;
  badDate.replace(4, 2, "13");
  EXPECT_EQ(Receive(mMarker, DOB_MARKER, "#0" + Block(MARKER_DOB_ID, badDate, true)).result, 1);
  // A level-unit code no unit has (5): refused, not read as dBm.
  std::string badUnit = marker;
  badUnit[62] = 5;
  const Received unit = Receive(mMarker, DOB_MARKER, "#0" + Block(MARKER_DOB_ID, badUnit, true));
  EXPECT_EQ(unit.result, 1);
  EXPECT_EQ(unit.status & CPL_ERR_DATA_OUT_OF_RANGE, CPL_ERR_DATA_OUT_OF_RANGE);
  // The line is in step afterwards, and the right record is taken.
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
  EXPECT_EQ(Receive(mMarker, DOB_MARKER, "#0" + Block(MARKER_DOB_ID, marker, true)).result, 0);
}

// A record with one field beyond what the object may hold is refused whole:
// the object, its time stamp and status flag included, stays as it was.
TEST_F(SicRecords, ARecordWithAFieldOutOfRangeChangesNothing) {
  const std::string before = Send(mMarker);
  std::string record = RecordOf(before);
  record.replace(0, 4, "2010");  // another time stamp
  record[14] = 1;                // another status flag
  record[32] = 0x01;             // marker 1 at point 302
  record[33] = 0x2E;
  const Received received = Receive(mMarker, DOB_MARKER, "#0" + Block(MARKER_DOB_ID, record, true));
  EXPECT_EQ(received.result, 1);
  EXPECT_EQ(received.status & CPL_ERR_DATA_OUT_OF_RANGE, CPL_ERR_DATA_OUT_OF_RANGE);
  EXPECT_EQ(Send(mMarker), before);
}

// Bits 4 to 6 of the point format decide; with one value per point (the
// length of 1251 bytes) the other bits are not looked at.
TEST_F(SicRecords, ThePointFormatIsDecidedByBitsFourToSix) {
  FillTrace(3);
  const std::string block = Send(mTrace);
  for (const std::uint8_t format : {0x04, 0x80, 0x00, 0x8F}) {
    std::string record = RecordOf(block);
    record[40] = static_cast<char>(format);
    EXPECT_EQ(Receive(mTrace, DOB_TRACE, "#0" + Block(TRACE_DOB_ID, record, true)).result, 0)
        << int(format);
    EXPECT_EQ(Send(mTrace), block) << int(format);
  }
  for (const std::uint8_t format : {0x94, 0xC4, 0xF4}) {
    std::string record = RecordOf(block);
    record[40] = static_cast<char>(format);
    EXPECT_EQ(Receive(mTrace, DOB_TRACE, "#0" + Block(TRACE_DOB_ID, record, true)).result, 1)
        << int(format);
  }
}

}  // namespace

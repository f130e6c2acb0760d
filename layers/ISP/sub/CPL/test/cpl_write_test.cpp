// cpl_write_test.cpp - the writers of the remote-control framing against
// golden bytes, and the mnemonic rule.
#include <gtest/gtest.h>

#include <vector>

#include "cpl_port_testing.h"

namespace {

using cpl_test::RunReaders;
using cpl_test::Sent;

// Values are ints because a braced 0x8A would be a narrowing error for a signed char. Appending
// byte by byte also keeps zero bytes, where a string literal would be cut short.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(CplWrite, NumbersInEveryFormat) {
  RunReaders([] {
    struct Case {
      std::function<CPL_STATUS()> write;
      std::string golden;
    };
    // Hex and binary show the two's complement at the full width of the type: -5 as Int8 gives FB,
    // and 0x12AB as UInt32 is padded to 000012AB. CPL_RDS appends a comma, CPL_RMT a carriage
    // return and CPL_NOSEP nothing. Floats carry 9 and doubles 17 significant digits, enough to
    // read back the same value, which is why 0.1 ends in 01.
    const std::vector<Case> cases = {
        {[] { return CPL_WriteInt8(-5, CPL_HEX_NUM, CPL_NOSEP); }, "#HFB"},
        {[] { return CPL_WriteUInt8(165, CPL_BIN_NUM, CPL_NOSEP); }, "#B10100101"},
        {[] { return CPL_WriteInt16(-2, CPL_HEX_NUM, CPL_RDS); }, "#HFFFE,"},
        {[] { return CPL_WriteUInt32(0x12AB, CPL_HEX_NUM, CPL_RMT); }, "#H000012AB\r"},
        {[] { return CPL_WriteInt32(-2147483647, CPL_DEC_NUM, CPL_RMT); }, "-2147483647\r"},
        {[] { return CPL_WriteUInt16(0, CPL_DEC_NUM, CPL_NOSEP); }, "0"},
        {[] { return CPL_WriteInt8(-128, CPL_DEC_NUM, CPL_RDS); }, "-128,"},
        {[] { return CPL_WriteFloat32(1.5f, CPL_NOSEP); }, "1.50000000e+00"},
        {[] { return CPL_WriteFloat64(0.1, CPL_RDS); }, "1.0000000000000001e-01,"},
        {[] { return CPL_WriteFloat64(-2.5e-300, CPL_RMT); }, "-2.5000000000000000e-300\r"},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(c.write(), CPL_DONE) << c.golden;
      // Each golden holds one case only, so Sent() has to return just the bytes written since its
      // previous call.
      EXPECT_EQ(Sent(), c.golden);
    }
  });
}

TEST(CplWrite, TextSeparatorsAndAcknowledges) {
  RunReaders([] {
    EXPECT_EQ(CPL_WriteString(CPL_BLK_COMPL, "a\"b", 3, CPL_RDS), CPL_DONE);
    EXPECT_EQ(Sent(), "\"a\"\"b\",");
    CPL_WriteString(CPL_BLK_BEGIN, "ab", 2, CPL_NOSEP);
    CPL_WriteString(CPL_BLK_END, "cd", 2, CPL_RMT);
    EXPECT_EQ(Sent(), "\"abcd\"\r");
    // A long text in pieces, doubled quotes included.
    const std::string text(100, '"');
    CPL_WriteString(CPL_BLK_COMPL, text.data(), 100, CPL_NOSEP);
    EXPECT_EQ(Sent(), "\"" + std::string(200, '"') + "\"");
    // Only the separator of the END piece is written: the carriage return given with BEGIN does
    // not appear between "x," and "y".
    CPL_WriteUnquotedString(CPL_BLK_BEGIN, "x,", 2, CPL_RMT);
    CPL_WriteUnquotedString(CPL_BLK_END, "y", 1, CPL_RDS);
    EXPECT_EQ(Sent(), "x,y,");
    CPL_WriteMnemonic("#0", CPL_RMT);  // only the first character is tested for '_' and digits
    CPL_WriteSeparator(CPL_RDS);
    CPL_WriteSeparator(CPL_NOSEP);
    CPL_WriteAcknowledge(CPL_ACK_FULL_ERR);
    EXPECT_EQ(Sent(), "#0\r,3\r");
    const std::uint8_t ab = 0xAB;
    const std::uint8_t cd = 0xCD;
    // Unlike the strings above, the number ends with the separator given at BEGIN, so the comma
    // passed with END is not expected. The #H prefix appears once for both pieces.
    CPL_WriteNonDecimalNum(CPL_HEX_NUM, CPL_BLK_BEGIN, &ab, 1, CPL_RMT);
    CPL_WriteNonDecimalNum(CPL_HEX_NUM, CPL_BLK_END, &cd, 1, CPL_RDS);
    EXPECT_EQ(Sent(), "#HABCD\r");
  });
}

TEST(CplWrite, BlocksAndSequences) {
  RunReaders([] {
    const std::uint8_t data[] = {1, 2, 3};
    CPL_WriteBlockHeader(CPL_BLK_COMPL, CPL_BLOCK_ID_1BYTE, 10, 3, CPL_RMT);
    CPL_WriteBlockData(CPL_BLK_COMPL, data, 3);
    // The id byte is 0x80 + 10 = 0x8A, the length 3 is sent high byte first, and the checksum is 1
    // + 2 + 3 = 6.
    EXPECT_EQ(Sent(), Bytes({'#', '0', 0x8A, 0x00, 0x03, 1, 2, 3, 0x06, '\r'}));

    // Two blocks with two-byte ids, the data of the first in two pieces,
    // the second empty: its checksum and the sequence's separator follow.
    const std::uint8_t five[] = {5, 250};
    CPL_WriteBlockHeader(CPL_BLK_BEGIN, CPL_BLOCK_ID_2BYTE, 0x0123, 2, CPL_RDS);
    CPL_WriteBlockData(CPL_BLK_BEGIN, five, 1);
    CPL_WriteBlockData(CPL_BLK_END, five + 1, 1);
    CPL_WriteBlockHeader(CPL_BLK_END, CPL_BLOCK_ID_2BYTE, 2, 0, CPL_NOSEP);
    CPL_WriteBlockData(CPL_BLK_COMPL, nullptr, 0);
    // The top bit of the id marks the last block: 0x0123 goes out unchanged, while id 2 becomes
    // 0x80 0x02. The first checksum covers both pieces, 5 + 250 = 0xFF, and the second starts
    // again from 0. The closing comma comes from the first header's CPL_RDS.
    EXPECT_EQ(Sent(), Bytes({'#', '0', 0x01, 0x23, 0x00, 0x02, 5, 250, 0xFF, 0x80, 0x02, 0x00,
                             0x00, 0x00, ','}));
  });
}

TEST(CplWrite, MnemonicsAndPreconditions) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"A1_", true}, {"#0", true}, {"a", true},   {"_a", false},
                        {"1a", false}, {"", false},  {"a-b", false}, {"ab cd", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidMnemonic(c.text), c.valid) << c.text;

  // The threadsafe style runs each death statement in a freshly started test process, so the exit
  // does not end this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RunReaders([] {
    EXPECT_EXIT(CPL_WriteAcknowledge(10), testing::ExitedWithCode(1), "Invalid acknowledge");
    // The bound is exclusive, so 127 is already refused.
    EXPECT_EXIT(CPL_WriteBlockHeader(CPL_BLK_COMPL, CPL_BLOCK_ID_1BYTE, 127, 0, CPL_NOSEP),
                testing::ExitedWithCode(1), "blockId < BLOCK_ID_1BYTE_MAX");
    EXPECT_EXIT(CPL_WriteMnemonic("1a", CPL_NOSEP), testing::ExitedWithCode(1), "IsValidMnemonic");
    EXPECT_EXIT(CPL_WriteSeparator(CPL_PMT), testing::ExitedWithCode(1), "separator");
  });
}

}  // namespace

// cpl_read_test.cpp - the readers of the remote-control framing, one table
// of cases per reader: input, status, value, status word and what the next
// reader (CPL_ReadSeparator) sees.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cpl_local.h"
#include "cpl_port_testing.h"

namespace {

using cpl_test::Feed;
using cpl_test::RunReaders;

// A reader under test: returns its status and writes its value as text.
using Reader = std::function<CPL_STATUS(std::string*)>;

// One row of a reader's table. RunCases appends the CR, so an input without a comma ends at the
// message terminator, and the input "" is an empty element rather than silence on the port.
struct Case {
  std::string input;
  CPL_STATUS status;
  std::string value;  // checked when the status is CPL_DONE or CPL_MORE_AVAILABLE
  // Compared exactly, so 0 demands that no bit is set. A syntax error does not imply a bit: the
  // integer token of 64 characters is refused with a word of 0.
  std::uint16_t word;
  // Shows how far the failed read went. A value refused for its range leaves its comma or CR to be
  // read ("2147483648," gives CPL_PDS). A syntax error met in the middle of an element gives
  // CPL_NOSEP ("4 2"), while one found only at the terminator still gives CPL_PMT ("+").
  CPL_SEPARATOR next;
};

// T is deduced from the reader's signature, so one adapter serves the integer widths.
// std::to_string promotes the 8-bit types to int, which makes the byte 10 the text "10" and not a
// line feed.
template <typename T>
Reader Integer(CPL_STATUS (*read)(T*)) {
  return [read](std::string* pText) {
    T value{};
    const CPL_STATUS status = read(&value);
    *pText = std::to_string(value);
    return status;
  };
}

// The stream's default precision is six significant digits, so the tables compare the printed form
// and not the exact bits: 1.5e-3 becomes "0.0015" and 3.4e38 becomes "3.4e+38".
template <typename T>
Reader Float(CPL_STATUS (*read)(T*)) {
  return [read](std::string* pText) {
    T value{};
    const CPL_STATUS status = read(&value);
    std::ostringstream text;
    text << value;
    *pText = text.str();
    return status;
  };
}

// The lambda outlives this call, so it captures the function pointer and the capacity by value.
// The buffer has one character more than the reader is told about; it holds '@' and reveals a
// write past the capacity.
Reader Text(CPL_STATUS (*read)(char*, std::uint16_t*), std::uint16_t capacity) {
  return [read, capacity](std::string* pText) {
    std::vector<char> buffer(capacity + 1u, '@');
    // In and out: the reader takes the room from it and leaves the number of characters stored,
    // without the zero byte. It has to be set again before each call.
    std::uint16_t length = capacity;
    const CPL_STATUS status = read(buffer.data(), &length);
    *pText = std::string(buffer.data(), length);
    // Nothing beyond the capacity.
    EXPECT_EQ(buffer[capacity], '@');
    return status;
  };
}

// The counterpart of Text for binary data, with 0xEE as the guard byte. The bytes become decimal
// numbers with blanks between them, so 0A 0B 0C reads "10 11 12"; the cast to int keeps the stream
// from printing them as characters.
Reader Bytes(std::uint16_t capacity) {
  return [capacity](std::string* pText) {
    std::vector<std::uint8_t> buffer(capacity + 1u, 0xEE);
    std::uint16_t length = capacity;
    const CPL_STATUS status = CPL_ReadNonDecimalNumData(buffer.data(), &length);
    std::ostringstream text;
    for (std::uint16_t i = 0; i < length; ++i) text << (i ? " " : "") << int(buffer[i]);
    *pText = text.str();
    EXPECT_EQ(buffer[capacity], 0xEE);
    return status;
  };
}

// Runs a whole table in one firmware task on one kernel, so the rows share the framing state and
// the port. Capturing by reference works because RunReaders does not return before the body has
// finished or the time limit has ended the run.
void RunCases(const Reader& read, const std::vector<Case>& cases) {
  RunReaders([&] {
    for (const Case& c : cases) {
      // The framing keeps state of its own besides the receive ring, such as a separator already
      // taken from the port. Both are emptied before each row; otherwise a row that stopped early
      // would feed its leftovers to the next one.
      cpl_ResetFraming();
      IOS_ClearReceiveBuffer(IOS_H_UART_0);
      Feed(c.input + "\r");  // a CR after every input: a syntax error's flush ends there
      std::string value;
      const CPL_STATUS status = read(&value);
      EXPECT_EQ(status, c.status) << c.input;
      // After a refusal the value has no defined content for these tables, so their "" in such
      // rows is a filler and is not compared.
      if (status == CPL_DONE || status == CPL_MORE_AVAILABLE) {
        EXPECT_EQ(value, c.value) << c.input;
      }
      EXPECT_EQ(CPL_QueryStatusWord(), c.word) << c.input;
      // No row expects CPL_SEPARATOR_MAX, so a call that returns CPL_DONE without storing a
      // separator fails the comparison below. The separator is read last because reading it moves
      // the framing on.
      CPL_SEPARATOR next = CPL_SEPARATOR_MAX;
      EXPECT_EQ(CPL_ReadSeparator(&next), CPL_DONE) << c.input;
      EXPECT_EQ(next, c.next) << c.input;
    }
  });
}

// In these tables kRange goes with CPL_TYPE_MISMATCH, a well-formed element that the type does not
// take, and kFormat goes with CPL_SYNTAX_ERROR, an element that cannot be parsed.
constexpr std::uint16_t kRange = CPL_ERR_DATA_OUT_OF_RANGE;
constexpr std::uint16_t kFormat = CPL_ERR_WRONG_DATA_FORMAT;

// For binary input the number of digits counts, not the value: "#B000000001" is 1 but has nine
// digits and is out of range for eight bits. "#B10100101" is 128 + 32 + 4 + 1 = 165. A minus sign
// on an unsigned reader is a range error, not a format error.
TEST(CplReadInteger, DecimalBinaryAndHexadecimalByWidth) {
  RunCases(Integer(CPL_ReadUInt8), {
                                       {"#H0A,", CPL_DONE, "10", 0, CPL_PDS},
                                       {"#h0a ,", CPL_DONE, "10", 0, CPL_PDS},
                                       {"#B10100101", CPL_DONE, "165", 0, CPL_PMT},
                                       {"#B110100101", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {"#B000000001", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {"#H100", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {"256", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {"-1", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {"  7  ,", CPL_DONE, "7", 0, CPL_PDS},
                                       {"4 2", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                       {"#X1", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                       {"#B2", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                       {"", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                                   });
}

// The accepted range is symmetric: an Int8 takes -127 but not -128, although the type could hold
// it, and an Int32 stops at -2147483647. "#H0A" is refused as out of range even though 10 would
// fit, because signed readers take decimals only.
TEST(CplReadInteger, SignedWidthsRefuseTheMostNegativeValueAndNonDecimals) {
  RunCases(Integer(CPL_ReadInt8), {
                                      {"#H0A,", CPL_TYPE_MISMATCH, "", kRange, CPL_PDS},
                                      {"-128", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                      {"-127", CPL_DONE, "-127", 0, CPL_PMT},
                                      {"+12", CPL_DONE, "12", 0, CPL_PMT},
                                      {"+", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                                      {"1-", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                  });
  // The limits, and one beyond each; a refused value leaves its separator.
  RunCases(Integer(CPL_ReadInt32), {
                                       {"2147483647", CPL_DONE, "2147483647", 0, CPL_PMT},
                                       {"2147483648,", CPL_TYPE_MISMATCH, "", kRange, CPL_PDS},
                                       {"-2147483647", CPL_DONE, "-2147483647", 0, CPL_PMT},
                                       {"-2147483648,", CPL_TYPE_MISMATCH, "", kRange, CPL_PDS},
                                       {"-2147483649", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {"-99999999999", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                   });
  // Eight F digits fill the 32 bits exactly, giving 4294967295; the decimal number one higher is
  // the first that is refused.
  RunCases(Integer(CPL_ReadUInt32), {
                                        {"#HFFFFFFFF", CPL_DONE, "4294967295", 0, CPL_PMT},
                                        {"4294967296", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                    });
}

// The limit is on characters, whatever the value. Both inputs mean 1: 63 zeros and a "1" make 64
// characters and fail, 62 zeros and a "1" make 63 and pass. The float reader also refuses 64
// characters, but sets the format bit.
TEST(CplReadInteger, ATokenHoldsAtMost63Characters) {
  RunCases(Integer(CPL_ReadUInt32), {
                                        {std::string(63, '0') + "1", CPL_SYNTAX_ERROR, "", 0,
                                         CPL_NOSEP},
                                        {std::string(62, '0') + "1", CPL_DONE, "1", 0, CPL_PMT},
                                    });
}

// Digits may be missing on one side of the point but not on both, and an exponent letter needs
// digits after it. The range check is one-sided: 1e-999 underflows to 0 and is accepted, while
// 1e999 is refused.
TEST(CplReadFloat, DecimalFormsAndRanges) {
  RunCases(Float(CPL_ReadFloat64), {
                                       {"1.5e-3 ,", CPL_DONE, "0.0015", 0, CPL_PDS},
                                       {"1.e3", CPL_DONE, "1000", 0, CPL_PMT},
                                       {".5", CPL_DONE, "0.5", 0, CPL_PMT},
                                       {"+2.5E+1", CPL_DONE, "25", 0, CPL_PMT},
                                       {"-7", CPL_DONE, "-7", 0, CPL_PMT},
                                       {"1e-999", CPL_DONE, "0", 0, CPL_PMT},
                                       {"e3", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                       {"1.5e", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                                       {".", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                                       {"1e999", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                       {std::string(64, '1'), CPL_SYNTAX_ERROR, "", kFormat,
                                        CPL_NOSEP},
                                   });
  // The largest 32-bit float is about 3.4028e38, so 3.4e38 still fits and 1e39 does not, though a
  // Float64 would take it.
  RunCases(Float(CPL_ReadFloat32), {
                                       {"3.4e38", CPL_DONE, "3.4e+38", 0, CPL_PMT},
                                       {"1e39", CPL_TYPE_MISMATCH, "", kRange, CPL_PMT},
                                   });
}

// Either quote character may open a string, and only the same one closes it. Doubled inside, it
// stands for one character; the other kind is plain text. Hence "'abc\"" never closes and fails at
// the CR. After the closing quote only blanks may come before the separator, so "'a'b" fails.
TEST(CplReadText, QuotedStrings) {
  RunCases(Text(CPL_ReadString, 16), {
                                         {"'it''s',", CPL_DONE, "it's", 0, CPL_PDS},
                                         {" \"a\"\"b\"  ", CPL_DONE, "a\"b", 0, CPL_PMT},
                                         {"'say \"hi\"'", CPL_DONE, "say \"hi\"", 0, CPL_PMT},
                                         {"''", CPL_DONE, "", 0, CPL_PMT},
                                         {"'abc", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                                         {"'abc\"", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                                         {"abc", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                         {"'a'b", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                     });
}

// Blanks around the word are dropped, but a blank inside it is an error, and quotes are ordinary
// characters. An empty element is refused, yet its comma remains for the separator reader.
TEST(CplReadText, UnquotedStringsAndMnemonics) {
  RunCases(Text(CPL_ReadUnquotedString, 16), {
                                                 {"  word  ,", CPL_DONE, "word", 0, CPL_PDS},
                                                 {"a'b\"", CPL_DONE, "a'b\"", 0, CPL_PMT},
                                                 {",", CPL_SYNTAX_ERROR, "", kFormat, CPL_PDS},
                                                 {"a b", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                             });
  // A mnemonic is narrower than an unquoted string: it begins with a letter, so "1ab" and "_ab"
  // fail, while a digit or underscore is accepted further on, as in "ab_1".
  RunCases(Text(CPL_ReadMnemonic, 16), {
                                           {"ab_1", CPL_DONE, "ab_1", 0, CPL_PMT},
                                           {"1ab", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                           {"_ab", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                           {"a-b", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                                       });
}

// A capacity holds the text and its zero byte: a text that fills it is not
// complete, and the reader returns before it reads on.
TEST(CplReadText, ACapacityHoldsTheTextAndItsZeroByte) {
  struct CapacityCase {
    CPL_STATUS (*read)(char*, std::uint16_t*);
    std::string input;
    std::uint16_t capacity;
    CPL_STATUS status;
    std::string stored;
  };
  // "AB" in a capacity of 2 leaves no room for the zero byte, so the reader answers
  // CPL_MORE_AVAILABLE; a capacity of 3 completes it. A doubled quote takes one place, so A and
  // one quote fill 2. The empty string needs just 1, for its zero byte.
  const CapacityCase cases[] = {
      {CPL_ReadString, "'AB',", 2, CPL_MORE_AVAILABLE, "AB"},
      {CPL_ReadString, "'AB',", 3, CPL_DONE, "AB"},
      {CPL_ReadString, "\"A\"\"\",", 2, CPL_MORE_AVAILABLE, "A\""},
      {CPL_ReadString, "'',", 1, CPL_DONE, ""},
      {CPL_ReadUnquotedString, "AB,", 2, CPL_MORE_AVAILABLE, "AB"},
      {CPL_ReadUnquotedString, "AB,", 3, CPL_DONE, "AB"},
      {CPL_ReadMnemonic, "AB,", 2, CPL_MORE_AVAILABLE, "AB"},
      {CPL_ReadMnemonic, "AB,", 3, CPL_DONE, "AB"},
  };
  RunReaders([&] {
    for (const CapacityCase& c : cases) {
      cpl_ResetFraming();
      IOS_ClearReceiveBuffer(IOS_H_UART_0);
      Feed(c.input + "\r");
      std::vector<char> buffer(c.capacity + 1u, '@');
      std::uint16_t length = c.capacity;
      EXPECT_EQ(c.read(buffer.data(), &length), c.status) << c.input << " " << c.capacity;
      EXPECT_EQ(std::string(buffer.data(), length), c.stored) << c.input;
      EXPECT_EQ(buffer[c.capacity], '@') << c.input;
      if (c.status == CPL_DONE) {
        EXPECT_EQ(buffer[length], '\0') << c.input;
      } else {
        // The text goes on in the next call: only the end and its zero byte.
        length = c.capacity;
        EXPECT_EQ(c.read(buffer.data(), &length), CPL_DONE) << c.input;
        EXPECT_EQ(length, 0) << c.input;
        EXPECT_EQ(buffer[0], '\0') << c.input;
      }
      // Both paths must end at the comma. For a text read in two calls this proves that the second
      // call took what remained of the element, including a closing quote.
      CPL_SEPARATOR next = CPL_NOSEP;
      EXPECT_EQ(CPL_ReadSeparator(&next), CPL_DONE);
      EXPECT_EQ(next, CPL_PDS) << c.input;
      EXPECT_EQ(CPL_QueryStatusWord(), 0) << c.input;
    }
  });
}

// Hexadecimal digits are taken in pairs and binary digits in eights, with no filling up: "#H0A0"
// and "#B101" fail. The sixteen binary digits split into 00000001 and 11111111, giving 1 and 255.
TEST(CplReadText, NonDecimalNumberData) {
  RunCases(Bytes(8), {
                         {"#H0A0B0C,", CPL_DONE, "10 11 12", 0, CPL_PDS},
                         {"#B0000000111111111", CPL_DONE, "1 255", 0, CPL_PMT},
                         {"#H0A0", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                         {"#B101", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                         {"#H", CPL_SYNTAX_ERROR, "", kFormat, CPL_PMT},
                         {"#H0G", CPL_SYNTAX_ERROR, "", kFormat, CPL_NOSEP},
                     });
}

// Pieces: each call gets fresh room, the element goes on where it stopped.
TEST(CplReadText, SmallCapacitiesReadInPieces) {
  RunReaders([] {
    Feed("#H0A0B0C,");
    std::array<std::uint8_t, 3> bytes{};
    // Room for two of the three bytes. The third array element is spare, and the length must be
    // set again before the next call because the reader overwrites it with the count stored.
    std::uint16_t length = 2;
    EXPECT_EQ(CPL_ReadNonDecimalNumData(bytes.data(), &length), CPL_MORE_AVAILABLE);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x0B);
    length = 2;
    EXPECT_EQ(CPL_ReadNonDecimalNumData(bytes.data(), &length), CPL_DONE);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(bytes[0], 0x0C);
    CPL_SEPARATOR separator = CPL_NOSEP;
    CPL_ReadSeparator(&separator);
    EXPECT_EQ(separator, CPL_PDS);

    // A capacity of 0 stores nothing and leaves the text for the next call.
    Feed("'abcde'\r");
    std::array<char, 4> text{'@', '@', '@', '@'};
    length = 0;
    EXPECT_EQ(CPL_ReadString(text.data(), &length), CPL_MORE_AVAILABLE);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(text[0], '@');
    std::string whole;
    CPL_STATUS status = CPL_MORE_AVAILABLE;
    // With room for 3 the pieces are "abc", which fills the buffer and leaves no place for the
    // zero byte, and then "de" with it, which ends the loop. The pieces are joined by length,
    // since a full one has no zero byte.
    while (status == CPL_MORE_AVAILABLE) {
      length = 3;
      status = CPL_ReadString(text.data(), &length);
      whole.append(text.data(), length);
      EXPECT_EQ(text[3], '@');
    }
    EXPECT_EQ(status, CPL_DONE);
    EXPECT_EQ(whole, "abcde");
  });
}

// Builds one block without the leading "#0": id byte, length with the high byte first, data,
// checksum. Bit 7 of the id byte marks the last block. The checksum is the sum of the data bytes
// modulo 256 and leaves out id and length: Block(0x82, {1, 2}) gives 82 00 02 01 02 03.
std::string Block(std::uint8_t firstId, std::vector<std::uint8_t> data) {
  std::string bytes(1, static_cast<char>(firstId));
  bytes += static_cast<char>(data.size() >> 8);
  bytes += static_cast<char>(data.size() & 0xFF);
  std::uint8_t sum = 0;
  for (const std::uint8_t b : data) {
    bytes += static_cast<char>(b);
    sum = static_cast<std::uint8_t>(sum + b);
  }
  return bytes + static_cast<char>(sum);
}

TEST(CplReadBlock, SequencesOfBlocksWithTheirChecksums) {
  RunReaders([] {
    // Two blocks; the second is the last and is read in one-byte pieces.
    Feed("#0" + Block(0x01, {9, 27, 13}) + Block(0x82, {1, 2}) + "\r");
    std::uint16_t id = 0;
    std::uint16_t length = 0;
    // The header's status tells whether another block follows: CPL_MORE_AVAILABLE for id byte
    // 0x01, CPL_DONE for 0x82, whose id is reported as 2 without bit 7. "#0" stands once before
    // the sequence, not before each block.
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_MORE_AVAILABLE);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(length, 3);
    std::array<std::uint8_t, 8> data{};
    std::uint16_t got = 8;
    EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_DONE);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(data[1], 27);  // ESC is data inside a block
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_DONE);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(length, 2);
    // Here CPL_MORE_AVAILABLE concerns the data of this block, not further blocks. The checksum is
    // taken along with the last piece, so the CR is the next byte for the separator reader.
    got = 1;
    EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_MORE_AVAILABLE);
    EXPECT_EQ(data[0], 1);
    got = 1;
    EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_DONE);
    EXPECT_EQ(data[0], 2);
    CPL_SEPARATOR separator = CPL_NOSEP;
    CPL_ReadSeparator(&separator);
    EXPECT_EQ(separator, CPL_PMT);
    EXPECT_EQ(CPL_QueryStatusWord(), 0);

    // Two-byte ids, high byte first.
    Feed("#0" + std::string(1, '\x81') + Block(0x23, {5}) + "\r");
    // The extra byte 0x81 is the high half of the id and carries the last-block bit; Block's first
    // byte 0x23 is the low half. Without bit 7 they make 0x0123.
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_2BYTE, &id, &length), CPL_DONE);
    EXPECT_EQ(id, 0x0123);
    got = 8;
    EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_DONE);
    EXPECT_EQ(CPL_SkipBlockData(), CPL_DONE);  // nothing left: no effect
    CPL_ReadSeparator(&separator);
    EXPECT_EQ(separator, CPL_PMT);

    // A bad checksum: the bytes stay in the buffer, the bit is set.
    std::string bad = "#0" + Block(0x85, {7, 8});
    // The right checksum is 7 + 8 = 15, so 0 is wrong. The block's length is still honoured, which
    // is why the separator afterwards is the CR.
    bad.back() = 0;
    Feed(bad + "\r");
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_DONE);
    got = 8;
    EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_SYNTAX_ERROR);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(data[1], 8);
    EXPECT_EQ(CPL_QueryStatusWord(), CPL_ERR_CHECKSUM_ERROR);
    CPL_ReadSeparator(&separator);
    EXPECT_EQ(separator, CPL_PMT);
  });
}

TEST(CplReadBlock, EmptyBlocksCarryTheirChecksumAndSkippingReadsTheRest) {
  RunReaders([] {
    std::uint16_t id = 0;
    std::uint16_t length = 9;
    // An empty block first, then a skipped one.
    Feed("#0" + Block(0x03, {}) + Block(0x84, {1, 2, 3}) + "\r");
    // An empty block has no data call that could take its checksum, so the header reader takes it.
    // The next header can therefore be read at once, and a wrong checksum shows up as the header's
    // own status.
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_MORE_AVAILABLE);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_DONE);
    EXPECT_EQ(id, 4);
    // Takes the three data bytes and their checksum without storing them; otherwise the separator
    // reader would meet block data instead of the CR.
    EXPECT_EQ(CPL_SkipBlockData(), CPL_DONE);
    CPL_SEPARATOR separator = CPL_NOSEP;
    CPL_ReadSeparator(&separator);
    EXPECT_EQ(separator, CPL_PMT);

    // An empty last block whose checksum byte is not 0.
    Feed("#0" + std::string("\x85\x00\x00\x01", 4) + "\r");
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_SYNTAX_ERROR);
    EXPECT_EQ(CPL_QueryStatusWord(), CPL_ERR_CHECKSUM_ERROR);
    CPL_ReadSeparator(&separator);
    EXPECT_EQ(separator, CPL_PMT);

    // No "#0": a syntax error.
    Feed("#1\r");
    EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_SYNTAX_ERROR);
  });
}

TEST(CplReadAbort, ATimeOutAndAnEscapeAbandonTheElement) {
  RunReaders([] {
    std::uint16_t value = 0;
    const UNSIGNED start = KRN_RetrieveClock();
    EXPECT_EQ(CPL_ReadUInt16(&value), CPL_READ_ABORTED);
    // The clock counts ticks, so 500 of them in 10 s make a tick 20 ms. Nothing was fed, so the
    // whole wait is the reader's time-out.
    EXPECT_EQ(KRN_RetrieveClock() - start, 500u);  // 10 s
    Feed("12\x1b");
    EXPECT_EQ(CPL_ReadUInt16(&value), CPL_READ_ABORTED);
    // The next reader starts afresh.
    Feed("7\r");
    // The "12" before the ESC must be gone: a reader that kept it would give 127 here. The string
    // case below checks the same, where a kept "ab" would give "abc".
    EXPECT_EQ(CPL_ReadUInt16(&value), CPL_DONE);
    EXPECT_EQ(value, 7);
    CPL_SEPARATOR separator = CPL_NOSEP;
    CPL_ReadSeparator(&separator);
    // Half a string, then ESC.
    Feed("'ab\x1b");
    std::array<char, 8> text{};
    std::uint16_t length = 8;
    EXPECT_EQ(CPL_ReadString(text.data(), &length), CPL_READ_ABORTED);
    Feed("'c'\r");
    length = 8;
    EXPECT_EQ(CPL_ReadString(text.data(), &length), CPL_DONE);
    EXPECT_STREQ(text.data(), "c");
  });
}

TEST(CplReadHeader, LettersBlanksAndTheEmptyCommand) {
  RunReaders([] {
    struct HeaderCase {
      std::string input;
      std::uint16_t header;
    };
    // The first letter is in the low byte, so "ab" gives 65 + 256 * 66 = 16961 after folding to
    // capitals. Blanks alone count as an empty command, but a blank after the letters makes the
    // header invalid. An ESC between the letters is passed over, unlike in the data readers, which
    // abort on it.
    const HeaderCase cases[] = {
        {"\r", CPL_HEADER_EMPTY},  {"  \r", CPL_HEADER_EMPTY}, {"ab\r", 'A' + 256 * 'B'},
        {"XY \r", CPL_HEADER_INVALID}, {"1\r", CPL_HEADER_INVALID}, {"A1\r", CPL_HEADER_INVALID},
        {"S\x1bT\r", 'S' + 256 * 'T'},
    };
    for (const HeaderCase& c : cases) {
      IOS_ClearReceiveBuffer(IOS_H_UART_0);
      Feed(c.input);
      EXPECT_EQ(ReadCommandHeader(), c.header) << c.input;
    }
    // The invalid headers above must not have set a bit.
    EXPECT_EQ(CPL_QueryStatusWord(), 0);
  });
}

}  // namespace

// A start of the firmware in the same process reads only its own line,
// whatever a reader of the last run left half done when that run ended: a
// byte taken back, bytes a block header gave back, a block or a text part
// read.
TEST(CplInit, ANewStartReadsOnlyItsOwnBytesWhateverTheLastRunLeft) {
  // One way to end a run in the middle of an element. lastRun is the task body of the first run
  // and also checks that it reached the intended state.
  struct Cut {
    const char* what;
    std::function<void()> lastRun;
  };
  const Cut cuts[] = {
      {"a number ended at its comma",
       [] {
         Feed("5,");
         std::uint8_t value = 0;
         EXPECT_EQ(CPL_ReadUInt8(&value), CPL_DONE);
       }},
      {"a block header that gave back its CR and the byte after it",
       [] {
         // The literal is split because a hexadecimal escape takes all hexadecimal digits that
         // follow: unsplit, the A would become part of the escape for the CR.
         Feed(std::string("#0\x01\x0D" "A", 5));
         std::uint16_t id = 0;
         std::uint16_t length = 0;
         EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_SYNTAX_ERROR);
       }},
      {"inside a block's data",
       [] {
         // One of four data bytes is read, so three bytes and the checksum are still outstanding
         // when the run ends.
         Feed("#0" + Block(0x81, {1, 2, 3, 4}));
         std::uint16_t id = 0;
         std::uint16_t length = 0;
         EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length), CPL_DONE);
         std::array<std::uint8_t, 2> data{};
         std::uint16_t got = 1;
         EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_MORE_AVAILABLE);
       }},
      {"a text read in part",
       [] {
         Feed("'abcdef'");
         std::array<char, 3> text{};
         std::uint16_t length = 3;
         EXPECT_EQ(CPL_ReadString(text.data(), &length), CPL_MORE_AVAILABLE);
       }},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    // The two runs have separate kernels but share the process, and with it any static state of
    // the framing. Only the start-up in the hook lies between them; calling cpl_ResetFraming here
    // would hide what the test looks for.
    RunReaders(cut.lastRun);
    RunReaders([] {
      // A number, a string and a block on one line, so a leftover of each kind of reader has an
      // element it would disturb. A comma still held from "5,", for instance, would come before
      // the 7.
      Feed("7,'xy',#0" + Block(0x81, {9, 8}) + "\r");
      std::uint8_t value = 0;
      EXPECT_EQ(CPL_ReadUInt8(&value), CPL_DONE);
      EXPECT_EQ(value, 7);
      CPL_SEPARATOR separator = CPL_NOSEP;
      EXPECT_EQ(CPL_ReadSeparator(&separator), CPL_DONE);
      EXPECT_EQ(separator, CPL_PDS);
      std::array<char, 8> text{};
      std::uint16_t length = 8;
      EXPECT_EQ(CPL_ReadString(text.data(), &length), CPL_DONE);
      EXPECT_STREQ(text.data(), "xy");
      EXPECT_EQ(CPL_ReadSeparator(&separator), CPL_DONE);
      EXPECT_EQ(separator, CPL_PDS);
      std::uint16_t id = 0;
      std::uint16_t blockLength = 0;
      EXPECT_EQ(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &blockLength), CPL_DONE);
      EXPECT_EQ(id, 1);
      EXPECT_EQ(blockLength, 2);
      std::array<std::uint8_t, 4> data{};
      std::uint16_t got = 4;
      EXPECT_EQ(CPL_ReadBlockData(data.data(), &got), CPL_DONE);
      EXPECT_EQ(got, 2);
      EXPECT_EQ(data[0], 9);
      EXPECT_EQ(data[1], 8);
      EXPECT_EQ(CPL_ReadSeparator(&separator), CPL_DONE);
      EXPECT_EQ(separator, CPL_PMT);
      // Also covers the status word across the start: nothing from the previous run's refused
      // block header may remain.
      EXPECT_EQ(CPL_QueryStatusWord(), 0);
    });
  }
}

// cpl_task_test.cpp - the command loop of "CPLMTASK": empty, unknown and
// malformed headers, a missing table, and the hooks around a handler. The
// test thread puts bytes into the outside port's receive ring and reads its
// transmit ring while the firmware is parked.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cpl_port_testing.h"

namespace {

using cpl_test::Feed;
using cpl_test::Sent;

std::vector<std::string> gEvents;

std::string HeaderText(std::uint16_t header) {
  return {static_cast<char>(header & 0xFF), static_cast<char>(header >> 8)};
}
void Pre(std::uint16_t header) { gEvents.push_back("pre " + HeaderText(header)); }
void Post(std::uint16_t header) { gEvents.push_back("post " + HeaderText(header)); }
void Handler() {
  gEvents.push_back("AB");
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// A command whose answer no empty line gives: "0" and "7".
void AnswerSeven() {
  gEvents.push_back("QA");
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt8(7, CPL_DEC_NUM, CPL_RMT);
}

// A handler that gives up on a block sequence the way the record readers
// do: a sequence of several blocks is refused after its first block's
// header, a single block after its data (a checksum error); then the line
// is flushed and refused.
CPL_BLOCK_ID gIdType = CPL_BLOCK_ID_1BYTE;
void RefusingBlockReader() {
  gEvents.push_back("BR");
  std::uint16_t id = 0;
  std::uint16_t length = 0;
  const CPL_STATUS header = CPL_ReadBlockHeader(gIdType, &id, &length);
  if (header == CPL_MORE_AVAILABLE) {
    CPL_SkipBlockData();
  } else if (header == CPL_DONE) {
    std::array<std::uint8_t, 600> data{};
    std::uint16_t got = data.size();
    CPL_ReadBlockData(data.data(), &got);
  }
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

// A command refused before it reads its line (its state forbids it).
void RefusedAtOnce() {
  gEvents.push_back("RF");
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

// A command of two-byte-id blocks refused before it reads its line.
void RefusedTwoByteIds() {
  gEvents.push_back("RW");
  CPL_SetLineBlockIdType(CPL_BLOCK_ID_2BYTE);
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

// A command that takes a sequence and refuses every block of it by its id,
// as a setup transfer refuses a block that is no node: each is skipped, and
// "2" comes at the line's CR.
void SkippingBlockReader() {
  gEvents.push_back("SK");
  for (;;) {
    std::uint16_t id = 0;
    std::uint16_t length = 0;
    const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length);
    if (header != CPL_DONE && header != CPL_MORE_AVAILABLE) break;
    CPL_SkipBlockData();
    if (header == CPL_DONE) break;
  }
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadSeparator(&separator) == CPL_DONE && separator != CPL_PMT) {
    CPL_SkipToMessageTerminator();
  }
  CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
}

// A command whose header fields fail before its sequences: a name, then a
// number that does not read.
void RefusingHeaderReader() {
  gEvents.push_back("BH");
  std::array<char, 16> name{};
  std::uint16_t length = name.size();
  std::int8_t number = 0;
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadString(name.data(), &length) == CPL_DONE &&
      CPL_ReadSeparator(&separator) == CPL_DONE) {
    CPL_ReadInt8(&number);
  }
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

// A command of a long line of numbers that refuses the line at its first
// value that does not read, as a feed of trace points does.
void RefusingNumberReader() {
  gEvents.push_back("NR");
  std::int32_t value = 0;
  CPL_SEPARATOR separator = CPL_PDS;
  while (separator == CPL_PDS && CPL_ReadInt32(&value) == CPL_DONE &&
         CPL_ReadSeparator(&separator) == CPL_DONE) {
  }
  if (separator == CPL_PMT) {
    CPL_WriteAcknowledge(CPL_ACK_OK);
    return;
  }
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

constexpr std::array<CPL_COMM_DEF_ENTRY, 9> kTable = {{
    {'N' + 256 * 'R', RefusingNumberReader},
    {'R' + 256 * 'W', RefusedTwoByteIds},
    {'S' + 256 * 'K', SkippingBlockReader},
    {'Q' + 256 * 'A', AnswerSeven},
    {'A' + 256 * 'B', Handler},
    {'B' + 256 * 'R', RefusingBlockReader},
    {'R' + 256 * 'F', RefusedAtOnce},
    {'B' + 256 * 'H', RefusingHeaderReader},
    {CPL_TABLE_END, nullptr},
}};

// One block of a sequence, without "#0": id (bit 7 of the first byte marks
// the last block), length, data, checksum (`badChecksum`: off by one).
std::string Block(std::uint16_t id, const std::string& data, bool last, CPL_BLOCK_ID idType,
                  bool badChecksum = false) {
  std::string bytes;
  const std::uint8_t lastBit = last ? 0x80 : 0;
  if (idType == CPL_BLOCK_ID_2BYTE) {
    bytes += static_cast<char>((id >> 8) | lastBit);
    bytes += static_cast<char>(id & 0xFF);
  } else {
    bytes += static_cast<char>(id | lastBit);
  }
  bytes += static_cast<char>(data.size() >> 8);
  bytes += static_cast<char>(data.size() & 0xFF);
  bytes += data;
  std::uint8_t sum = 0;
  for (const char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  bytes += static_cast<char>(badChecksum ? sum + 1 : sum);
  return bytes;
}

class CplLoop : public testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    cpl_test::gStartTask = true;
    mKernel = std::make_unique<krn_testing::VirtualKernel>(cpl_test::Hook);
    mKernel->RunFor(100);
  }
  void TearDown() override { mKernel.reset(); }

  // Sends `bytes` and collects the answer until it ends with `end` (or
  // `maxMs` of firmware time have passed).
  std::string Exchange(const std::string& bytes, const std::string& end = "\r",
                       std::uint32_t maxMs = 60000) {
    Feed(bytes);
    std::string answer;
    mKernel->RunUntil(
        [&] {
          answer += Sent();
          return answer.size() >= end.size() &&
                 answer.compare(answer.size() - end.size(), end.size(), end) == 0;
        },
        maxMs);
    return answer;
  }

  // Links the test table; the port has started once an empty line is
  // answered.
  void LinkTableAndSync() {
    {
      KRN_OutsideSection hold;
      CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
    }
    ASSERT_EQ(Exchange("\r"), "0\r");
  }

  // Sends `line`, then one CR every 100 ms, as a client that syncs, until
  // the answer holds a "0" (at most 50 CRs): the answer, and in *pCrs the
  // CRs it took.
  std::string SyncAfter(const std::string& line, int* pCrs) {
    Feed(line);
    mKernel->RunFor(100);
    std::string answer = Sent();
    *pCrs = 0;
    while (answer.find("0\r") == std::string::npos && *pCrs < 50) {
      Feed("\r");
      ++*pCrs;
      mKernel->RunFor(100);
      answer += Sent();
    }
    return answer;
  }

  krn_testing::TemporaryRoot mRoot;
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

TEST_F(CplLoop, AnEmptyCommandIsAnsweredAtOnce) {
  EXPECT_EQ(Exchange("\r"), "0\r");
  EXPECT_EQ(Exchange("  \r"), "0\r");
}

TEST_F(CplLoop, AnUnknownHeaderIsAnsweredAfterTheNextLineWithItsBit) {
  {
    KRN_OutsideSection hold;
    CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
  }
  Feed("ZZ\r");
  mKernel->RunFor(1000);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Exchange("1,2,3\r"), "1\r");
  EXPECT_EQ(CPL_QueryStatusWord(), CPL_ERR_ILLEGAL_COMMAND);
  // Nothing follows: the flush ends with the read's time-out, 10 s.
  CPL_ClearStatusWord();
  Feed("YY\r");
  const std::uint64_t start = mKernel->NowMs();
  EXPECT_EQ(Exchange("", "\r", 9000), "");
  EXPECT_EQ(Exchange("", "\r", 20000), "1\r");
  EXPECT_GE(mKernel->NowMs() - start, 10000u);
  EXPECT_EQ(CPL_QueryStatusWord(), CPL_ERR_ILLEGAL_COMMAND);
}

TEST_F(CplLoop, AMalformedHeaderIsAnsweredWithoutABit) {
  {
    KRN_OutsideSection hold;
    CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
  }
  EXPECT_EQ(Exchange("AB \r"), "1\r");
  EXPECT_EQ(CPL_QueryStatusWord(), 0);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(CplLoop, WithoutATableEveryHeaderIsUnknown) {
  EXPECT_EQ(Exchange("AB\r\r"), "1\r");
  EXPECT_EQ(CPL_QueryStatusWord(), CPL_ERR_ILLEGAL_COMMAND);
  EXPECT_EQ(Exchange("\r"), "0\r");  // the loop goes on
}

TEST_F(CplLoop, TheHooksRunAroundTheHandlerWithItsHeader) {
  {
    KRN_OutsideSection hold;
    CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
    CPL_SetPreCommandFunction(Pre);
    CPL_SetPostCommandFunction(Post);
  }
  EXPECT_EQ(Exchange("ab\r"), "0\r");
  mKernel->RunFor(100);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"pre AB", "AB", "post AB"}));
}

// Data that read as command lines: a CR, a command, a CR.
const std::string kCommandInData = std::string("xx\rAB\r", 6) + std::string(40, '\r') + "AB\r";

TEST_F(CplLoop, TheFlushSkipsBlockDataByTheirLengthsAndRunsNoneOfThem) {
  struct Case {
    const char* name;
    const char* header;  // the refusing command
    CPL_BLOCK_ID idType;
    std::string line;  // after the header's CR
  };
  const auto one = CPL_BLOCK_ID_1BYTE;
  const auto two = CPL_BLOCK_ID_2BYTE;
  const std::string sequence = "#0" + Block(10, kCommandInData, false, one) +
                               Block(11, "", false, one) + Block(12, kCommandInData, true, one);
  const std::string last = ",#0" + Block(13, kCommandInData, true, one) + "\r";
  const std::vector<Case> cases = {
      {"the rest of a sequence left after its first block", "BR", one,
       "#0" + Block(1, "abc", false, one) + Block(2, kCommandInData, false, one) +
           Block(3, "", false, one) + Block(4, kCommandInData, true, one) + "\r"},
      {"two-byte ids", "BR", two,
       "#0" + Block(300, "abc", false, two) + Block(301, kCommandInData, true, two) + "\r"},
      {"a further sequence of the line after a bad checksum", "BR", one,
       "#0" + Block(10, "abc", true, one, true) + ",#0" + Block(11, kCommandInData, true, one) +
           ",#0" + Block(12, kCommandInData, false, one) + Block(13, "\r", true, one) + "\r"},
      {"refused before its line was read", "RF", one, "'RT.001',3, " + sequence + last},
      {"a sequence first on the line", "RF", one, sequence + last},
      {"a header field that fails before the sequences", "BH", one,
       "'RT.001',x9," + sequence + last},
      {"a number reader that met the sequence", "BH", one, "'RT.001'," + sequence + last},
      {"a name too long for its field", "BH", one, "'RT.001 and on, #0 and on'," + sequence + last},
      // Texts and elements that hold "#0" are no sequences: the line ends
      // at its CR (else the skip would wait for blocks until the time-out).
      {"'#0' inside quoted texts", "RF", one, "'a,#0',\"#0\",'it''s, #0','say \"#0',\"x'#0\"\r"},
      {"'#0' inside an element", "RF", one, "12#0,abc#0, #B0,\r"},
  };
  {
    KRN_OutsideSection hold;
    CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    gIdType = c.idType;
    // One refusal, well within the read's time-out; the loop then reads
    // the next command, and no "AB" ran.
    EXPECT_EQ(Exchange(c.header + std::string("\r") + c.line, "\r", 5000), "1\r");
    EXPECT_EQ(Exchange("\r"), "0\r");
    mKernel->RunFor(1000);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(gEvents, std::vector<std::string>{c.header});
  }
}

// What looks like a sequence and is none ("#0" as text, lengths no command
// takes, a line that stops or is aborted inside one) ends the skip: the
// refusal comes at once and the line's next command runs, whole. A CR
// among the id and length bytes of a "header" that is none ends the line:
// the bytes read after it are the next line's first ones.
TEST_F(CplLoop, TheFlushSkipsNoMoreThanASequenceCanHold) {
  struct Case {
    const char* name;
    std::string line;
    const char* answer;
    std::vector<std::string> events;  // the handlers that ran
    CPL_BLOCK_ID idType = CPL_BLOCK_ID_1BYTE;
  };
  const std::string id255 = "#0\xff\xff\xff";
  const std::string qa = "0\r7\r";
  const std::vector<Case> cases = {
      {"'#0' text whose 'length' holds the line's CR", "ZZ\r#0AB\rQA\r", "1\r0\r7\r", {"QA"}},
      {"a length no command takes, on an unknown header", "ZZ\r#0\x7f\xff\xff\rQA\r",
       "1\r0\r7\r", {"QA"}},
      {"a length no command takes, on a refused command", "RF\r" + id255 + "\rQA\r",
       "1\r0\r7\r", {"RF", "QA"}},
      {"after a malformed header", "#\r" + id255 + "\rQA\r", "1\r1\r0\r7\r", {"QA"}},
      {"the second block's length",
       "RF\r#0" + Block(1, "ab", false, CPL_BLOCK_ID_1BYTE) + "\x02\x10\x01rest\rQA\r",
       "1\r0\r7\r", {"RF", "QA"}},
      // Binary data hold ESC like any byte: it ends nothing there.
      {"ESC inside a block's data",
       "RF\r#0" + Block(1, "a\x1b" "AB\r", true, CPL_BLOCK_ID_1BYTE) + "\rQA\r", "1\r0\r7\r",
       {"RF", "QA"}},
      // A stray "#0" right before a CR: the "id" is that CR, the "length"
      // the next line's first two bytes.
      {"a stray '#0' before the CR", "#0\rQA\r", "1\r0\r7\r", {"QA"}},
      {"a stray '#0' on the line after an unknown header", "ZZ\r#0\rQA\r", "1\r0\r7\r", {"QA"}},
      {"a stray '#0' and a blank before the CR", "#0 \rQA\r", "1\r0\r7\r", {"QA"}},
      {"a stray '#0' and a letter before the CR", "#0X\rQA\r", "1\r0\r7\r", {"QA"}},
      {"the CR as the last length byte", "#0XY\rQA\r", "1\r0\r7\r", {"QA"}},
      {"empty lines after a stray '#0'", "#0\r\r\r\rQA\r", "1\r0\r0\r0\r0\r7\r", {"QA"}},
      {"a stray '#0' twice", "#0\r#0\rQA\r", "1\r1\r0\r7\r", {"QA"}},
      {"a stray '#0' where a block reader reads its header", "BR\r#0\rQA\r", "1\r0\r7\r",
       {"BR", "QA"}},
      {"a stray '#0' where two-byte ids are read", "BR\r#0\rQA\r", "1\r0\r7\r", {"BR", "QA"},
       CPL_BLOCK_ID_2BYTE},
      // Where a command reads its blocks, a length no command takes is no
      // block either: the "#0" was text and the line ends at its CR.
      {"'#0' text where a block reader reads its header", "BR\r#0ABC\rQA\r", "1\r0\r7\r",
       {"BR", "QA"}},
      {"'#0' text where two-byte ids are read", "BR\r#0ABCD\rQA\r", "1\r0\r7\r",
       {"BR", "QA"}, CPL_BLOCK_ID_2BYTE},
      {"'#0' text and more text before the CR", "BR\r#0ABC and on\rQA\r", "1\r0\r7\r",
       {"BR", "QA"}},
      {"'#0' text where every block is skipped", "SK\r#0ABC\rQA\r", "2\r0\r7\r",
       {"SK", "QA"}},
      {"'#0' text in the second block's header",
       "SK\r#0" + Block(1, "ab", false, CPL_BLOCK_ID_1BYTE) + "ABC\rQA\r", "2\r0\r7\r",
       {"SK", "QA"}},
  };
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    gIdType = c.idType;
    const std::uint64_t start = mKernel->NowMs();
    EXPECT_EQ(Exchange(c.line, qa, 5000), c.answer);
    EXPECT_LT(mKernel->NowMs() - start, 1000u);
    mKernel->RunFor(1000);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(gEvents, c.events);
  }
}

// A block glued to the header's two letters is a block sequence too: its
// data are skipped by their lengths, never run as commands.
TEST_F(CplLoop, ABlockGluedToAHeaderIsSkippedByItsLength) {
  struct Case {
    const char* name;
    std::string line;
  };
  const std::string block = Block(1, "a\rQA\r", true, CPL_BLOCK_ID_1BYTE);
  const std::vector<Case> cases = {
      {"an unknown header", "ZZ#0" + block + "\r"},
      {"a known header", "QA#0" + block + "\r"},
      {"a blank between", "QA #0" + block + "\r"},
  };
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    const std::uint64_t start = mKernel->NowMs();
    EXPECT_EQ(Exchange(c.line, "\r", 5000), "1\r");
    EXPECT_LT(mKernel->NowMs() - start, 1000u);
    mKernel->RunFor(1000);
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(gEvents.empty());
  }
}

// A block ends after its length's data and its checksum, wherever the
// client pauses inside it: its rest, which holds a command line, runs
// nothing, and one answer comes for the line, whether the line is refused
// unread, refused by its handler at a block or its blocks skipped one by
// one.
TEST_F(CplLoop, APauseInsideABlockDoesNotEndIt) {
  struct Case {
    const char* name;
    const char* header;
    std::string first;  // before the pause
    std::string rest;   // after it
    const char* answer;
    CPL_BLOCK_ID idType = CPL_BLOCK_ID_1BYTE;
  };
  const auto one = CPL_BLOCK_ID_1BYTE;
  const auto two = CPL_BLOCK_ID_2BYTE;
  const std::string single = "#0" + Block(1, "ab\rQA\rcd", true, one) + "\r";
  const std::string pair =
      "#0" + Block(1, "ab\rQA\r", false, one) + Block(2, "\rQA\r", true, one) + "\r";
  const std::string wide = "#0" + Block(300, "ab\rQA\rcd", true, two) + "\r";
  const std::vector<Case> cases = {
      {"inside the data of a refused line's block", "RF", single.substr(0, 7), single.substr(7),
       "1\r"},
      {"inside an unknown header's block", "ZZ", single.substr(0, 7), single.substr(7), "1\r"},
      {"before the checksum", "RF", single.substr(0, single.size() - 2),
       single.substr(single.size() - 2), "1\r"},
      {"between two blocks", "RF", pair.substr(0, 13), pair.substr(13), "1\r"},
      {"inside the second block's header", "RF", pair.substr(0, 15), pair.substr(15), "1\r"},
      {"inside a block its handler refuses", "BR", pair.substr(0, 8), pair.substr(8), "1\r"},
      {"inside a block its handler skips", "SK", single.substr(0, 7), single.substr(7), "2\r"},
      {"inside a block of two-byte ids", "RW", wide.substr(0, 8), wide.substr(8), "1\r"},
  };
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    gIdType = c.idType;
    Feed(c.header + std::string("\r") + c.first);
    mKernel->RunFor(300);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Exchange(c.rest, "\r", 5000), c.answer);
    mKernel->RunFor(1000);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Exchange("\r"), "0\r");
    // An unknown header runs no handler.
    const bool known = std::string(c.header) != "ZZ";
    EXPECT_EQ(gEvents, known ? std::vector<std::string>{c.header} : std::vector<std::string>{});
  }
}

// A line that stops inside a block: the read's time-out (10 s without a
// byte) ends the block and the line; a handler that read the block then
// flushes its line as after any time-out, another 10 s for its CR. The next
// CR is an empty command.
TEST_F(CplLoop, ALineThatStopsInsideABlockEndsAtTheReadsTimeOut) {
  struct Case {
    const char* name;
    std::string line;
    std::uint32_t timeOuts;  // of 10 s before the answer
    CPL_BLOCK_ID idType = CPL_BLOCK_ID_1BYTE;
  };
  const std::vector<Case> cases = {
      {"the longest length a command takes", "ZZ\r#0\x8a\x09\xc4" "abc", 1},
      {"a block glued to a header", std::string("QA#0\x01\x00\x10" "abcde", 12), 1},
      {"a header without its data", "RF\r#0\x0a\x00\x08", 1},
      {"a header cut short", "RF\r#0\x0a\x00", 1},
      {"refused by its handler", "BR\r#0\x0a\x09\xc4", 2},
      {"two-byte ids", "BR\r#0\x01\x2c\x09\xc4", 2, CPL_BLOCK_ID_2BYTE},
  };
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gIdType = c.idType;
    const std::uint64_t start = mKernel->NowMs();
    Feed(c.line);
    mKernel->RunFor(c.timeOuts * 10000 - 1000);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Exchange("", "\r", 5000), "1\r");
    EXPECT_GE(mKernel->NowMs() - start, c.timeOuts * 10000);
    EXPECT_EQ(Exchange("\r"), "0\r");
  }
}

// A client that sent a line and went: a line break after its bytes ends
// the command it was in at once, as the read's time-out would have after
// 10 s, with the answer the time-out gives, and every further read of that
// command with it, so that the next client's first CR, right after the
// break, is an empty command of its own and not the end of the cut line.
// A break between commands or inside a header cuts nothing but the header:
// no answer.
TEST_F(CplLoop, ALineBreakEndsTheCommandItCuts) {
  struct Case {
    const char* name;
    std::string line;
    const char* answer;  // of the cut command
  };
  const auto one = CPL_BLOCK_ID_1BYTE;
  const std::string pair = "#0" + Block(1, "ab\rQA\r", false, one) + Block(2, "\rQA\r", true, one);
  const std::vector<Case> cases = {
      {"inside the data of an unknown header's block", "ZZ\r#0\x8a\x09\xc4" "abc", "1\r"},
      {"inside a block its handler refuses", "BR\r#0\x0a\x09\xc4", "1\r"},
      {"inside a block its handler skips", "SK\r" + pair.substr(0, 7), "2\r"},
      {"between the blocks of a refused line", "RF\r" + pair.substr(0, 13), "1\r"},
      {"a header cut short", "RF\r#0\x0a\x00", "1\r"},
      {"inside a number", "NR\r12,3", "1\r"},
      {"between commands", "", ""},
      {"inside a header", "Q", ""},
  };
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Feed(c.line);
    mKernel->RunFor(300);
    EXPECT_EQ(Sent(), "");
    {
      KRN_OutsideSection hold;
      IOS_PutLineBreakInReceiveBuffer(IOS_H_UART_0);
    }
    const std::uint64_t start = mKernel->NowMs();
    EXPECT_EQ(Exchange("\r", "0\r", 5000), c.answer + std::string("0\r"));
    EXPECT_LT(mKernel->NowMs() - start, 1000u);
    EXPECT_EQ(Exchange("QA\r", "7\r"), "0\r7\r");
  }
}

// A length no command takes is no block: a client that syncs after such a
// "header" (one CR every 100 ms) has its first CR end the line.
TEST_F(CplLoop, NoBlockLengthHoldsTheLine) {
  struct Case {
    const char* name;
    std::string header;  // after "BR" CR, "#0"
    CPL_BLOCK_ID idType;
  };
  const std::vector<Case> cases = {
      {"a length no command takes", "\x0a\x0b\xb8", CPL_BLOCK_ID_1BYTE},
      {"one more than the longest a command takes", "\x0a\x09\xc5", CPL_BLOCK_ID_1BYTE},
      {"two-byte ids", "\x01\x2c\x09\xc5", CPL_BLOCK_ID_2BYTE},
      {"two-byte ids, the longest length", "\x01\x2c\xff\xff", CPL_BLOCK_ID_2BYTE},
  };
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gEvents.clear();
    gIdType = c.idType;
    int crs = 0;
    const std::string answer = SyncAfter("BR\r#0" + c.header, &crs);
    EXPECT_EQ(answer, "1\r0\r");
    EXPECT_EQ(crs, 2);
    EXPECT_EQ(gEvents, std::vector<std::string>{"BR"});
  }
}

// The flush skips a line's further sequences by the width of its command's
// ids, and each command header starts again at one byte.
TEST_F(CplLoop, ARefusedLinesBlocksAreSkippedByTheirOwnIdWidth) {
  const auto one = CPL_BLOCK_ID_1BYTE;
  const auto two = CPL_BLOCK_ID_2BYTE;
  const std::string data = "a\rQA\r";
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  // Read as one-byte ids, the first block would end inside its data.
  EXPECT_EQ(Exchange("RW\r#0" + Block(0x0100, data, true, two) + "\r", "\r", 5000), "1\r");
  EXPECT_EQ(Exchange("RF\r#0" + Block(1, data, true, one) + "\r", "\r", 5000), "1\r");
  // A handler that read two-byte ids: its line's further sequence too.
  gIdType = two;
  EXPECT_EQ(Exchange("BR\r#0" + Block(300, "x", true, two, true) + ",#0" +
                         Block(0x0100, data, true, two) + "\r",
                     "\r", 5000),
            "1\r");
  EXPECT_EQ(Exchange("RF\r#0" + Block(1, data, true, one) + "\r", "\r", 5000), "1\r");
  mKernel->RunFor(1000);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Exchange("\r"), "0\r");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"RW", "RF", "BR", "RF"}));
}

TEST_F(CplLoop, ALongRefusedLineIsAnsweredAsSoonAsItHasArrived) {
  {
    KRN_OutsideSection hold;
    CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
  }
  std::string rest;
  for (int i = 0; i < 150; ++i) rest += ",0,-1";  // within the receive ring
  for (const char* first : {"2147483647", "-2147483647"}) {
    EXPECT_EQ(Exchange(std::string("NR\r") + first + rest + "\r", "\r", 2000), "0\r");
  }
  // Hundreds of bytes after the refused value: the client waits for the
  // answer, not the flush for a tick after every byte.
  for (const char* first : {"-2147483648", "2147483648", "-2147483649", "1x"}) {
    SCOPED_TRACE(first);
    EXPECT_EQ(Exchange(std::string("NR\r") + first + rest + "\r", "\r", 2000), "1\r");
    EXPECT_EQ(Exchange("\r", "\r", 2000), "0\r");
  }
}

TEST(CplTables, MisuseIsAnAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  cpl_test::RunReaders([] {
    EXPECT_EXIT(CPL_LinkCommDefTable(nullptr), testing::ExitedWithCode(1), "commDefTbl != NULL");
    EXPECT_EQ(CPL_LinkCommDefTable(kTable.data()), 1);
    EXPECT_EXIT(CPL_LinkCommDefTable(kTable.data()), testing::ExitedWithCode(1),
                "CPL_COMM_DEF_TBL_FULL");
    EXPECT_EXIT(CPL_SelectCommDefTable(2), testing::ExitedWithCode(1),
                "\\(hCommDefTbl >= 1\\) && \\(hCommDefTbl <= MAX_COMM_DEF_TBLS\\)");
    EXPECT_EXIT(CPL_ControlPort(static_cast<CONTROL_TYPE>(3)), testing::ExitedWithCode(1),
                "\\(control == ENABLE\\) \\|\\| \\(control == DISABLE\\)");
    CPL_UnLinkCommDefTable(1);
    EXPECT_EQ(CPL_LinkCommDefTable(kTable.data()), 1);
  });
}

}  // namespace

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

constexpr std::array<CPL_COMM_DEF_ENTRY, 7> kTable = {{
    {'N' + 256 * 'R', RefusingNumberReader},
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
// data are skipped by their lengths, never run as commands, and a block cut
// short ends at the line's pause.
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
      {"cut short", std::string("QA#0\x01\x00\x10" "abcde", 12)},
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

// A client that syncs after a line that stopped inside a block (one CR
// every 100 ms) is answered "1", then "0" to its first CR, not after the
// block's 2,500 bytes.
TEST_F(CplLoop, APauseInsideABlockEndsTheFlush) {
  ASSERT_NO_FATAL_FAILURE(LinkTableAndSync());
  for (const char* header : {"ZZ", "RF"}) {
    SCOPED_TRACE(header);
    int crs = 0;
    const std::string answer = SyncAfter(header + std::string("\r#0\x8a\x09\xc4" "abc"), &crs);
    EXPECT_EQ(answer, "1\r0\r");
    EXPECT_EQ(crs, 1);
  }
}

// A block reader that refuses a block at its header (the first of several)
// and skips it, its data missing, and a client that then syncs: the skip
// ends at the line's pause, not after the CRs its length could swallow.
TEST_F(CplLoop, NoBlockLengthHoldsTheLine) {
  struct Case {
    const char* name;
    std::string header;  // after "BR" CR, "#0"
    CPL_BLOCK_ID idType;
  };
  const std::vector<Case> cases = {
      {"a length no command takes", "\x0a\x0b\xb8", CPL_BLOCK_ID_1BYTE},
      {"the longest length a command takes", "\x0a\x09\xc4", CPL_BLOCK_ID_1BYTE},
      {"two-byte ids", "\x01\x2c\x09\xc4", CPL_BLOCK_ID_2BYTE},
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
    EXPECT_LE(crs, 3);
    EXPECT_EQ(gEvents, std::vector<std::string>{"BR"});
  }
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

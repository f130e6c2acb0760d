// cpl_task_test.cpp - the command loop of "CPLMTASK": empty, unknown and
// malformed headers, a missing table, and the hooks around a handler. The
// test thread puts bytes into the outside port's receive ring and reads its
// transmit ring while the firmware is parked.
#include <gtest/gtest.h>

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

constexpr std::array<CPL_COMM_DEF_ENTRY, 2> kTable = {{
    {'A' + 256 * 'B', Handler},
    {CPL_TABLE_END, nullptr},
}};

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

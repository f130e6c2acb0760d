// sic_line_testing.h - the whole firmware switched on, with the PC end of
// its remote-control line in memory: bytes go into UART_0's receive ring
// and come out of its transmit ring. A test body can also run inside
// "CPLMTASK", as a command's handler does: the command table is the
// instrument's, with one more row "XX" that runs the body.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "cpl.h"
#include "imc_settings.h"
#include "ios_uart.h"
#include "sic_local.h"
#include "uim_testing.h"

namespace sic_test {

inline std::function<void()> gBody;
inline bool gBodyDone = false;

inline void RunBody() {
  gBody();
  gBodyDone = true;
}

inline std::array<CPL_COMM_DEF_ENTRY, SIC_NR_OF_COMMANDS + 2> gTable{};

class RemoteLine : public testing::Test {
 protected:
  void SetUp() override {
    mUi = std::make_unique<uim_testing::UiHarness>();
    const CPL_COMM_DEF_ENTRY* pRows = sic_GetCommandTable();
    for (std::size_t i = 0; i < SIC_NR_OF_COMMANDS; ++i) gTable[i] = pRows[i];
    gTable[SIC_NR_OF_COMMANDS] = {static_cast<std::uint16_t>('X' + 256 * 'X'), RunBody};
    gTable[SIC_NR_OF_COMMANDS + 1] = {CPL_TABLE_END, nullptr};
    CPL_UnLinkCommDefTable(1);
    CPL_SelectCommDefTable(CPL_LinkCommDefTable(gTable.data()));
  }
  void TearDown() override { mUi.reset(); }

  // Bytes arriving at the port; while the receive ring is full the
  // firmware runs and reads.
  void Feed(const std::string& bytes) {
    for (const char c : bytes) {
      while (IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c)) ==
             IOS_RECEIVE_BUFFER_FULL) {
        mUi->Kernel().RunFor(5);
        mPendingOutput += Sent();
      }
    }
  }
  static std::string Sent() {
    std::string bytes;
    std::uint8_t b = 0;
    while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &b) == OK) bytes += static_cast<char>(b);
    return bytes;
  }

  // Sends `bytes` and collects the answer until it holds `lines` CRs (or 30
  // s of firmware time have passed).
  std::string Exchange(const std::string& bytes, int lines) {
    Feed(bytes);
    std::string answer = std::move(mPendingOutput);
    mPendingOutput.clear();
    mUi->Kernel().RunUntil(
        [&] {
          answer += Sent();
          return std::count(answer.begin(), answer.end(), '\r') >= lines;
        },
        30000);
    return answer;
  }

  // Runs `body` in "CPLMTASK" with `input` on the line after the header;
  // what the body wrote to the line.
  std::string RunInCommandTask(std::function<void()> body, const std::string& input = "") {
    gBody = std::move(body);
    gBodyDone = false;
    Feed("XX\r" + input);
    std::string answer = std::move(mPendingOutput);
    mPendingOutput.clear();
    EXPECT_TRUE(mUi->Kernel().RunUntil(
        [&] {
          answer += Sent();
          return gBodyDone;
        },
        60000));
    mUi->Kernel().RunFor(20);
    answer += Sent();
    return answer;
  }

  // The sweep time, set by hand; 0: the automatic one.
  void SetSweepTime(double seconds) {
    mUi->Call([seconds] {
      if (seconds == 0.0) {
        IMC_msSetAutoSweepTimeIsActive(1);
        return;
      }
      IMC_msSetAutoSweepTimeIsActive(0);
      ASSERT_EQ(IMC_msSetSweepTime(seconds), IMC_SET_OK);
    });
  }

  struct TraceAnswer {
    bool whole = false;
    std::uint8_t id = 0;
    std::uint16_t position = 0;
  };

  // QW 'A' and its whole answer: "0" CR "0" CR, "#0", one block (id,
  // length, record, checksum), CR.
  TraceAnswer QueryLiveTrace() {
    Feed("QW\r'A'\r");
    std::string answer = std::move(mPendingOutput);
    mPendingOutput.clear();
    TraceAnswer result;
    const auto whole = [&answer] {
      constexpr std::size_t kHeader = 4 + 2 + 3;  // the acknowledges, "#0", id and length
      if (answer.size() < kHeader) return false;
      const std::size_t length = static_cast<std::uint8_t>(answer[7]) * 256u +
                                 static_cast<std::uint8_t>(answer[8]);
      return answer.size() >= kHeader + length + 2;
    };
    mUi->Kernel().RunUntil(
        [&] {
          answer += Sent();
          return whole();
        },
        30000);
    if (!whole() || answer.substr(0, 6) != "0\r0\r#0") return result;
    result.whole = true;
    result.id = static_cast<std::uint8_t>(answer[6]) & 0x7F;
    const std::string record = answer.substr(9);
    // The trace record: the time stamp and status flag, the scale fields,
    // then the sweep position (points updated; 301 complete).
    constexpr std::size_t kSweepPositionAt = 38;
    if (record.size() < kSweepPositionAt + 2) return result;
    result.position = static_cast<std::uint16_t>(
        static_cast<std::uint8_t>(record[kSweepPositionAt]) * 256u +
        static_cast<std::uint8_t>(record[kSweepPositionAt + 1]));
    return result;
  }

  std::unique_ptr<uim_testing::UiHarness> mUi;
  // What the firmware wrote while a feed waited for room.
  std::string mPendingOutput;
};

// One block of a sequence (without "#0"): id (with the last-block bit),
// length, data and checksum.
inline std::string Block(std::uint8_t id, const std::string& data, bool last) {
  std::string block;
  block += static_cast<char>(id | (last ? 0x80 : 0));
  block += static_cast<char>(data.size() >> 8);
  block += static_cast<char>(data.size() & 0xFF);
  block += data;
  std::uint8_t sum = 0;
  for (const char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  block += static_cast<char>(sum);
  return block;
}

}  // namespace sic_test

// sic_setup_put_line.h - a PC on the remote line that reads the setup as
// QS sends it (the 22 nodes by id) and writes nodes back with PS, over the
// whole firmware switched on; keys go through the panel's key ring.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>

#include "sic_line_testing.h"

namespace sic_test {

// A setup as its nodes: id -> the node's bytes.
using SetupNodes = std::map<std::uint8_t, std::string>;

// Node ids and the offsets of the fields the tests read.
inline constexpr std::uint8_t kNodeStart = 10;
inline constexpr std::uint8_t kNodeStop = 11;
inline constexpr std::uint8_t kNodeSweep = 13;  // instrument mode, sweep mode, auto, time
inline constexpr std::uint8_t kNodeRbw = 15;
inline constexpr std::uint8_t kNodeVbw = 16;
inline constexpr std::uint8_t kNodeMarker1 = 17;
inline constexpr std::uint8_t kNodeMarker2 = 18;
inline constexpr std::uint8_t kNodeMarkerMode = 19;  // noise, counter
inline constexpr std::uint8_t kNodeDemod = 20;       // on, type, time, volume
inline constexpr std::uint8_t kNodeType = 25;
inline constexpr std::uint8_t kNodeDtf = 30;  // cable name (16 bytes), mode, ...
inline constexpr std::uint8_t kFirstNode = 10;
inline constexpr std::uint8_t kLastNode = 31;
inline constexpr std::size_t kDtfModeAt = 16;

inline std::string BigEndian(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::string bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
  return bytes;
}

inline double DoubleAt(const std::string& bytes, std::size_t at) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    bits = (bits << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
  }
  return std::bit_cast<double>(bits);
}

inline std::uint8_t ByteAt(const SetupNodes& nodes, std::uint8_t id, std::size_t at) {
  return static_cast<std::uint8_t>(nodes.at(id).at(at));
}

class SetupPutLine : public RemoteLine {
 protected:
  void SetUp() override {
    RemoteLine::SetUp();
    ASSERT_EQ(Exchange("\r", 1), "0\r");  // the line answers
  }

  // QS: the nodes, or none when the answer is not a whole setup.
  SetupNodes QuerySetup() {
    Feed("QS\r");
    std::string answer = std::move(mPendingOutput);
    mPendingOutput.clear();
    SetupNodes nodes;
    mUi->Kernel().RunUntil(
        [&] {
          answer += Sent();
          return Parse(answer, nodes);
        },
        30000);
    EXPECT_EQ(nodes.size(), 22u) << "QS answered " << answer.size() << " bytes";
    return nodes;
  }

  // PS of `nodes`: the answer after the "0" ("0\r" taken, "2\r" refused).
  std::string PutSetup(const SetupNodes& nodes) {
    std::string image = "#0";
    std::size_t i = 0;
    for (const auto& [id, data] : nodes) image += Block(id, data, ++i == nodes.size());
    const std::string answer = Exchange("PS\r" + image + "\r", 2);
    EXPECT_EQ(answer.substr(0, 2), "0\r");
    return answer.size() >= 4 ? answer.substr(2) : answer;
  }

  void Press(std::uint8_t key) { mUi->Press(key); }
  // Firmware time passes; nothing is sent unasked.
  void Run(std::uint32_t ms) {
    mUi->Advance(ms);
    mPendingOutput += Sent();
    EXPECT_EQ(mPendingOutput, "");
    mPendingOutput.clear();
  }

 private:
  // "0" CR, "#0", the blocks up to the last-block bit, CR.
  static bool Parse(const std::string& answer, SetupNodes& nodes) {
    nodes.clear();
    if (answer.size() < 4 || answer.compare(0, 4, "0\r#0") != 0) return false;
    std::size_t at = 4;
    for (;;) {
      if (at + 3 > answer.size()) return false;
      const auto id = static_cast<std::uint8_t>(answer[at]);
      const std::size_t length = (static_cast<std::uint8_t>(answer[at + 1]) << 8) |
                                 static_cast<std::uint8_t>(answer[at + 2]);
      if (at + 3 + length + 1 > answer.size()) return false;
      nodes[static_cast<std::uint8_t>(id & 0x7F)] = answer.substr(at + 3, length);
      at += 3 + length + 1;
      if ((id & 0x80) != 0) break;
    }
    return at < answer.size() && answer[at] == '\r';
  }
};

}  // namespace sic_test

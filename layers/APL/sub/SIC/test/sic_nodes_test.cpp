// sic_nodes_test.cpp - the measurement setup as a sequence of setup nodes
// over the line: the 22 blocks sent, nodes received into the restore copy,
// and received setups the instrument could not run refused whole.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "imc_setup_node.h"
#include "lib_unit.h"
#include "sic_line_testing.h"

namespace {

using sic_test::Block;

constexpr std::uint16_t kLengths[SIC_NR_OF_SETUP_NODES] = {8,  8, 9, 11, 11, 2, 2,  25, 25, 2, 12,
                                                           18, 1, 2, 1,  1,  2, 10, 10, 26, 35, 1};

std::string BigEndian(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::string bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
  return bytes;
}

// The blocks of a sequence image, by id: (offset of the data, length).
struct Node {
  std::uint8_t id;
  std::string data;
};
std::vector<Node> SplitSequence(const std::string& image) {
  std::vector<Node> nodes;
  std::size_t at = 2;
  while (at + 3 <= image.size()) {
    const auto id = static_cast<std::uint8_t>(image[at]);
    const std::size_t length = (static_cast<std::uint8_t>(image[at + 1]) << 8) |
                               static_cast<std::uint8_t>(image[at + 2]);
    nodes.push_back({id, image.substr(at + 3, length)});
    at += 3 + length + 1;
    if ((id & 0x80) != 0) break;
  }
  return nodes;
}

// The sequence of the nodes given (the last one marked).
std::string Sequence(const std::vector<Node>& nodes) {
  std::string image = "#0";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    image += Block(nodes[i].id & 0x7F, nodes[i].data, i + 1 == nodes.size());
  }
  return image;
}

bool SameSetup(const IMC_SETUP& a, const IMC_SETUP& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

class SicSetupNodes : public sic_test::RemoteLine {
 protected:
  // The restore copy starts as a copy of the live setup, as the receiving
  // commands make it.
  void SetUp() override {
    RemoteLine::SetUp();
    mUi->Call([] {
      IMC_SETUP live{};
      IMC_GetMeasureSetup(&live);
      IMC_PutSetup(IMC_SETUP_RESTORE, &live);
    });
  }
  std::string SendSetup(IMC_SETUP_INDEX st) {
    return RunInCommandTask([st] { sic_WriteSetupNodes(st); });
  }
  // Reads `image` into the restore copy; whether the transfer failed, and
  // the status word it left.
  bool Receive(const std::string& image, std::uint16_t* pStatus = nullptr) {
    bool failed = false;
    std::uint16_t status = 0;
    RunInCommandTask(
        [&] {
          CPL_ClearStatusWord();
          failed = sic_ReadSetupNodes(IMC_SETUP_RESTORE);
          status = CPL_QueryStatusWord();
        },
        image);
    if (pStatus != nullptr) *pStatus = status;
    return failed;
  }
  IMC_SETUP Restore() {
    IMC_SETUP setup{};
    IMC_GetRestoreSetup(&setup);
    return setup;
  }
  IMC_SETUP Live() {
    IMC_SETUP setup{};
    IMC_GetMeasureSetup(&setup);
    return setup;
  }
};

TEST_F(SicSetupNodes, TheSetupGoesOutAs22BlocksOf312Bytes) {
  const std::string image = SendSetup(IMC_SETUP_MEASURE);
  ASSERT_EQ(image.size(), 312u);
  EXPECT_EQ(image.substr(0, 2), "#0");
  const std::vector<Node> nodes = SplitSequence(image);
  ASSERT_EQ(nodes.size(), SIC_NR_OF_SETUP_NODES);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int expectedId = 10 + static_cast<int>(i) + (i + 1 == nodes.size() ? 0x80 : 0);
    EXPECT_EQ(nodes[i].id, expectedId);
    EXPECT_EQ(nodes[i].data.size(), kLengths[i]) << "node " << 10 + i;
  }
  // The default trigger level 50, high byte first; the stop frequency.
  EXPECT_EQ(nodes[4].data.substr(1, 2), std::string("\x00\x32", 2));
  EXPECT_EQ(nodes[1].data, BigEndian(3e9));
  // dBm on the wire.
  EXPECT_EQ(static_cast<std::uint8_t>(nodes[11].data[0]), 22);
}

TEST_F(SicSetupNodes, NodesChangeOnlyTheirFieldsOfTheRestoreCopy) {
  IMC_SETUP before = Restore();
  EXPECT_FALSE(Receive(Sequence({{10, BigEndian(1e6)}})));
  IMC_SETUP after = Restore();
  const double start = after.StartFreq;
  EXPECT_EQ(start, 1e6);
  after.StartFreq = before.StartFreq;
  EXPECT_TRUE(SameSetup(after, before));

  // The trigger level comes back as it went.
  EXPECT_FALSE(Receive(Sequence({{14, std::string("\x01\x00\x32", 3) + BigEndian(0.0)}})));
  const IMC_SETUP triggered = Restore();
  EXPECT_EQ(triggered.TriggerLevel, 50);
  EXPECT_EQ(triggered.TriggerMode, TRIGGER_VIDEO);
}

// Replaces the node of `id` in the instrument's own sequence.
std::vector<Node> WithNode(std::vector<Node> nodes, std::uint8_t id, const std::string& data) {
  for (Node& node : nodes) {
    if ((node.id & 0x7F) == id) node.data = data;
  }
  return nodes;
}

TEST_F(SicSetupNodes, ABadBlockFailsTheTransfer) {
  const IMC_SETUP before = Restore();
  std::uint16_t status = 0;
  // An id that is no node's.
  EXPECT_TRUE(Receive(Sequence({{40, "x"}, {10, BigEndian(5e6)}}), &status));
  EXPECT_EQ(status & CPL_ERR_DATA_OUT_OF_RANGE, CPL_ERR_DATA_OUT_OF_RANGE);
  // A node 10 of four bytes.
  EXPECT_TRUE(Receive(Sequence({{10, BigEndian(5e6).substr(0, 4)}})));
  // A padded node whose checksum does not cover its padding.
  std::string badSum = Sequence({{10, BigEndian(5e6) + "pad"}});
  badSum.back() = static_cast<char>(badSum.back() - 'p');
  EXPECT_TRUE(Receive(badSum));
  EXPECT_TRUE(SameSetup(Restore(), before));
  // The line is in step afterwards.
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

// A node block longer than its node is read whole and its node's fields
// taken; the bytes beyond them are not used. A PC may pad its nodes.
TEST_F(SicSetupNodes, ANodeLongerThanItsNodeIsTakenWithoutItsPadding) {
  const std::vector<Node> good = SplitSequence(SendSetup(IMC_SETUP_MEASURE));
  struct Case {
    const char* name;
    std::vector<Node> nodes;
  };
  std::vector<Node> padded = good;
  for (Node& node : padded) node.data += std::string(3, '\xff');
  const std::vector<Case> cases = {
      {"node 10 with two bytes more", {{10, BigEndian(5e6) + "\r\r"}}},
      {"the instrument's own setup, node 31 one byte longer",
       WithNode(good, 31, good.back().data + '\x01')},
      {"every node padded", padded},
      {"padded to the longest block a command takes",
       {{10, BigEndian(5e6) + std::string(CPL_MAX_BLOCK_LENGTH - 8, '\r')}}},
  };
  const auto startFromDefaults = [this] {
    mUi->Call([] {
      IMC_SETUP setup = IMC_MakeDefaultSetup();
      IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Node> unpadded = c.nodes;
    for (Node& node : unpadded) node.data.resize(SIC_GetSetupNodeLength(node.id & 0x7F));
    startFromDefaults();
    EXPECT_FALSE(Receive(Sequence(unpadded)));
    const IMC_SETUP expected = Restore();
    startFromDefaults();
    std::uint16_t status = 0;
    EXPECT_FALSE(Receive(Sequence(c.nodes), &status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(SameSetup(Restore(), expected));
    EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
  }
  const double start = Restore().StartFreq;
  EXPECT_EQ(start, 5e6);
  // Through PS, as a PC sends it.
  EXPECT_EQ(Exchange("PS\r" + Sequence(WithNode(good, 31, good.back().data + '\x01')) + "\r", 2),
            "0\r0\r");
  EXPECT_EQ(Exchange("ST\r", 2), "0\r0\r");
}

// A "header" of a length no command takes is none: the "#0" was text. PS
// answers "2" at the line's CR with the format bit, and the next line runs
// (ST, which reports it).
TEST_F(SicSetupNodes, ALengthNoCommandTakesIsText) {
  const IMC_SETUP live = Live();
  struct Case {
    const char* name;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"text", "#0ABC\r"},
      {"text on after it", "#0ABC and more\r"},
      {"a node one byte longer than the longest block",
       Sequence({{10, BigEndian(5e6) + std::string(CPL_MAX_BLOCK_LENGTH - 7, '\x01')}}) + "\r"},
      {"the CR among its length bytes", "#0A\r"},
      {"a second block's header", "#0" + Block(10, BigEndian(5e6), false) + "ABC\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Exchange("PS\r" + c.line + "ST\r", 4), "0\r2\r0\r2\r");
    EXPECT_TRUE(SameSetup(Live(), live));
  }
}

TEST_F(SicSetupNodes, ASetupTheInstrumentCouldNotRunIsRefusedWhole) {
  const std::vector<Node> good = SplitSequence(SendSetup(IMC_SETUP_MEASURE));
  const IMC_SETUP live = Live();
  const std::string node21Tail = std::string("\x00", 1) + BigEndian(-20.0) + BigEndian(0.0);
  std::string cable = good[20].data;
  std::memset(cable.data(), 'A', 16);
  struct Invalid {
    const char* name;
    std::uint8_t id;
    std::string data;
    std::uint8_t id2 = 0;  // a second node, when one is not enough
    std::string data2 = {};
  };
  const Invalid kInvalid[] = {
      {"start above stop", 10, BigEndian(2e9), 11, BigEndian(1e9)},
      {"start beyond the top frequency", 10, BigEndian(3e9 + 1)},
      {"NaN", 10, BigEndian(std::numeric_limits<double>::quiet_NaN())},
      {"noise and counter on", 19, std::string("\x01\x01", 2)},
      {"unit code 99", 21, std::string("\x63", 1) + node21Tail},
      {"reference level beyond its limit", 21,
       std::string("\x16\x00", 2) + BigEndian(21.0) + BigEndian(0.0)},
      {"trigger level beyond 8 bits", 14, std::string("\x00\x01\x32", 3) + BigEndian(0.0)},
      {"unterminated cable name", 30, cable},
  };
  for (const Invalid& c : kInvalid) {
    std::uint16_t status = 0;
    std::vector<Node> nodes = WithNode(good, c.id, c.data);
    if (c.id2 != 0) nodes = WithNode(nodes, c.id2, c.data2);
    EXPECT_TRUE(Receive(Sequence(nodes), &status)) << c.name;
    EXPECT_EQ(status & CPL_ERR_DATA_OUT_OF_RANGE, CPL_ERR_DATA_OUT_OF_RANGE) << c.name;
    EXPECT_TRUE(SameSetup(Live(), live)) << c.name;
  }
  // The instrument's own sequence is taken.
  EXPECT_FALSE(Receive(Sequence(good)));
}

TEST_F(SicSetupNodes, ASetupAt75OhmReadsBackTheSameWhenReceivedAt50Ohm) {
  mUi->Call([] {
    IMC_SETUP setup = IMC_MakeDefaultSetup();
    setup.Unit = UNIT_DBMV;
    setup.RfInput = 1;
    setup.RefLevelDbm = -37.5;
    setup.RefOffset = 3.0;
    IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
  });
  const std::string image = SendSetup(IMC_SETUP_RESTORE);
  mUi->Call([] {
    IMC_SETUP setup = IMC_MakeDefaultSetup();
    IMC_PutSetup(IMC_SETUP_RESTORE, &setup);
  });
  EXPECT_FALSE(Receive(image));
  EXPECT_EQ(SendSetup(IMC_SETUP_RESTORE), image);
  const double level = Restore().RefLevelDbm;
  EXPECT_NEAR(level, -37.5, 1e-9);
}

}  // namespace

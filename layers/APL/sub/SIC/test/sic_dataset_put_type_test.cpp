// sic_dataset_put_type_test.cpp - PD of a dataset without a name makes it
// the live measurement without the type's adaptation: what the type keeps
// off stays off there too. The live measurement is read with QD, a node of
// its setup changed, and the dataset sent back; a sweep follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sic_setup_put_line.h"

namespace {

namespace n = sic_test;

constexpr std::uint8_t kSpectrum = 1;
constexpr std::uint8_t kChannelPower = 4;
constexpr std::uint8_t kDistance = 6;

// A dataset as QD sends it: the header text, the setup's blocks, the
// records (each with its "#0"), split where the answer puts ','.
struct Dataset {
  std::string header;
  n::SetupNodes nodes;
  std::vector<std::string> records;
};

// One block at `at` (id, two length bytes, data, checksum): its end, or 0
// when the answer does not hold it whole.
std::size_t BlockEnd(const std::string& answer, std::size_t at) {
  if (at + 3 > answer.size()) return 0;
  const std::size_t length =
      (static_cast<std::uint8_t>(answer[at + 1]) << 8) | static_cast<std::uint8_t>(answer[at + 2]);
  const std::size_t end = at + 3 + length + 1;
  return end <= answer.size() ? end : 0;
}

bool ParseDataset(const std::string& answer, Dataset& dataset) {
  dataset = Dataset{};
  if (answer.compare(0, 4, "0\r0\r") != 0) return false;
  const std::size_t nodesAt = answer.find(",#0", 4);
  if (nodesAt == std::string::npos) return false;
  dataset.header = answer.substr(4, nodesAt - 4);
  std::size_t at = nodesAt + 3;
  for (;;) {
    const std::size_t end = BlockEnd(answer, at);
    if (end == 0) return false;
    const auto id = static_cast<std::uint8_t>(answer[at]);
    dataset.nodes[static_cast<std::uint8_t>(id & 0x7F)] = answer.substr(at + 3, end - at - 4);
    at = end;
    if ((id & 0x80) != 0) break;
  }
  for (;;) {
    if (at >= answer.size() || answer[at] != ',') return false;
    const std::size_t end = BlockEnd(answer, at + 3);
    if (end == 0 || end >= answer.size()) return false;
    dataset.records.push_back(answer.substr(at + 1, end - at - 1));
    at = end;
    if (answer[at] == '\r') return true;
  }
}

class SicDatasetPutType : public n::SetupPutLine {
 protected:
  Dataset QueryLiveDataset() {
    Sent();
    Feed("QD\r''\r");
    std::string answer = std::move(mPendingOutput);
    mPendingOutput.clear();
    Dataset dataset;
    mUi->Kernel().RunUntil(
        [&] {
          answer += Sent();
          return ParseDataset(answer, dataset);
        },
        30000);
    EXPECT_EQ(dataset.nodes.size(), 22u);
    return dataset;
  }

  std::string PutDataset(const Dataset& dataset) {
    std::string line = "PD\r" + dataset.header + ",#0";
    std::size_t i = 0;
    for (const auto& [id, data] : dataset.nodes) {
      line += n::Block(id, data, ++i == dataset.nodes.size());
    }
    for (const std::string& record : dataset.records) line += "," + record;
    return Exchange(line + "\r", 2);
  }
};

struct Row {
  const char* name;
  std::uint8_t type;
  std::uint8_t node;
  std::string data;
};

const std::vector<Row> kRows = {
    {"DistanceCounter", kDistance, n::kNodeMarkerMode, std::string("\x00\x01", 2)},
    {"DistanceAm", kDistance, n::kNodeDemod,
     std::string("\x01\x01", 2) + n::BigEndian(1.0) + std::string("\x00\x32", 2)},
    {"DistanceStartZero", kDistance, n::kNodeStart, n::BigEndian(0.0)},
    {"ChannelPowerMarkers", kChannelPower, n::kNodeMarker1,
     std::string(1, '\x01') + n::BigEndian(1.0e9) + n::BigEndian(0.0) + n::BigEndian(0.0)},
};

class SicDatasetPutTypeRows : public SicDatasetPutType, public testing::WithParamInterface<Row> {};

TEST_P(SicDatasetPutTypeRows, WhatTheTypeKeepsOffStaysOffAndTheSweepRunsOn) {
  const Row& row = GetParam();
  ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(row.type))}}), "0\r");
  if (row.type == kDistance) {
    ASSERT_EQ(Exchange("EX\r1990,8\r", 2), "0\r0\r");  // MKR
  }
  Run(1200);
  Dataset dataset = QueryLiveDataset();
  ASSERT_EQ(dataset.nodes.size(), 22u);
  dataset.nodes[row.node] = row.data;
  EXPECT_EQ(PutDataset(dataset), "0\r0\r");
  Run(3600);
  const n::SetupNodes after = QuerySetup();
  ASSERT_EQ(after.size(), 22u);
  EXPECT_EQ(n::ByteAt(after, n::kNodeType, 0), row.type);
  EXPECT_EQ(after.at(n::kNodeMarkerMode), std::string("\x00\x00", 2));
  EXPECT_EQ(n::ByteAt(after, n::kNodeDemod, 0), 0);
  if (row.type == kChannelPower) {
    EXPECT_EQ(n::ByteAt(after, n::kNodeMarker1, 0), 0);
  }
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Rows, SicDatasetPutTypeRows, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

// The spectrum keeps a dataset's counter: its panel offers it.
TEST_F(SicDatasetPutType, TheSpectrumTakesTheCounterOfADataset) {
  ASSERT_EQ(Exchange("EX\r1990,8\r", 2), "0\r0\r");  // MKR
  Run(1200);
  Dataset dataset = QueryLiveDataset();
  ASSERT_EQ(dataset.nodes.size(), 22u);
  ASSERT_EQ(n::ByteAt(dataset.nodes, n::kNodeType, 0), kSpectrum);
  dataset.nodes[n::kNodeMarkerMode] = std::string("\x00\x01", 2);
  EXPECT_EQ(PutDataset(dataset), "0\r0\r");
  Run(1200);
  EXPECT_EQ(QuerySetup().at(n::kNodeMarkerMode), std::string("\x00\x01", 2));
}

// A dataset made live as its header's type: a setup of another type (the
// live one's, its node 25 not sent or another) is refused, and the
// measurement runs on as it was.
struct HeaderRow {
  const char* name;
  std::uint8_t setupType;   // the live type QD sends the dataset of
  std::uint8_t headerType;  // with objects of the same kinds
};

const std::vector<HeaderRow> kHeaderRows = {
    {"SpectrumAsTrackingGenerator", kSpectrum, 2},
    {"SpectrumAsDistanceToFault", kSpectrum, kDistance},
    {"DistanceToFaultAsSpectrum", kDistance, kSpectrum},
    {"ChannelPowerAsTdmaPower", kChannelPower, 5},
};

class SicDatasetPutHeaderType : public SicDatasetPutType,
                                public testing::WithParamInterface<HeaderRow> {};

TEST_P(SicDatasetPutHeaderType, ASetupOfAnotherTypeIsRefused) {
  const HeaderRow& row = GetParam();
  if (row.setupType != kSpectrum) {
    ASSERT_EQ(PutSetup({{n::kNodeType, std::string(1, static_cast<char>(row.setupType))}}), "0\r");
  }
  Run(1200);
  Dataset dataset = QueryLiveDataset();
  ASSERT_EQ(dataset.nodes.size(), 22u);
  const std::size_t typeAt = dataset.header.rfind(',');
  ASSERT_NE(typeAt, std::string::npos);
  dataset.header = dataset.header.substr(0, typeAt + 1) + std::to_string(row.headerType);
  const n::SetupNodes before = QuerySetup();
  EXPECT_EQ(PutDataset(dataset), "0\r2\r");
  // Nor with node 25 left out: the live type is not the header's either.
  dataset.nodes.erase(n::kNodeType);
  EXPECT_EQ(PutDataset(dataset), "0\r2\r");
  Run(2400);
  const n::SetupNodes after = QuerySetup();
  EXPECT_EQ(after.at(n::kNodeType), before.at(n::kNodeType));
  EXPECT_EQ(after.at(21), before.at(21));
  EXPECT_EQ(Exchange("CV\r", 1), "1993.0\r");
}

INSTANTIATE_TEST_SUITE_P(Rows, SicDatasetPutHeaderType, testing::ValuesIn(kHeaderRows),
                         [](const testing::TestParamInfo<HeaderRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

// monkey_blocks.cpp - the blocks and datasets of monkey_blocks.h.
#include "monkey_blocks.h"

#include <array>
#include <numeric>

namespace monkey {
namespace {

constexpr std::uint8_t kLastBlock = 0x80;
constexpr std::uint8_t kForeignNodeId = 40;

// Reads one block at `at` (after its "#0"), moving `at` past it.
std::optional<Block> ReadBlock(std::string_view bytes, std::size_t& at, bool& last) {
  if (at + 3 > bytes.size()) return std::nullopt;
  const auto head = static_cast<std::uint8_t>(bytes[at]);
  const std::size_t length = static_cast<std::uint8_t>(bytes[at + 1]) * 256u +
                             static_cast<std::uint8_t>(bytes[at + 2]);
  if (at + 3 + length + 1 > bytes.size()) return std::nullopt;
  Block block{static_cast<std::uint8_t>(head & ~kLastBlock),
              std::string(bytes.substr(at + 3, length))};
  last = (head & kLastBlock) != 0;
  at += 3 + length + 1;
  return block;
}

std::optional<std::vector<Block>> ReadSequence(std::string_view bytes, std::size_t& at) {
  if (bytes.substr(at, 2) != "#0") return std::nullopt;
  at += 2;
  std::vector<Block> blocks;
  bool last = false;
  while (!last) {
    std::optional<Block> block = ReadBlock(bytes, at, last);
    if (!block) return std::nullopt;
    blocks.push_back(std::move(*block));
  }
  return blocks;
}

}  // namespace

std::string BlockBytes(const Block& block, bool last, std::uint8_t checksumError) {
  std::string bytes;
  bytes += static_cast<char>(block.id | (last ? kLastBlock : 0));
  bytes += static_cast<char>(block.data.size() >> 8);
  bytes += static_cast<char>(block.data.size() & 0xFF);
  bytes += block.data;
  const unsigned sum = std::accumulate(block.data.begin(), block.data.end(), 0u,
                                       [](unsigned s, char c) { return s + static_cast<std::uint8_t>(c); });
  bytes += static_cast<char>((sum + checksumError) & 0xFF);
  return bytes;
}

std::string SequenceBytes(const std::vector<Block>& blocks) {
  std::string bytes = "#0";
  for (std::size_t i = 0; i < blocks.size(); ++i) bytes += BlockBytes(blocks[i], i + 1 == blocks.size());
  return bytes;
}

std::optional<DatasetTemplate> DatasetTemplate::FromAnswer(std::string_view answer) {
  // The header: the empty name '""' and its fields up to the nodes.
  const std::size_t nodesAt = answer.find(",#0");
  if (answer.rfind("\"\",", 0) != 0 || nodesAt == std::string_view::npos) return std::nullopt;
  DatasetTemplate dataset;
  dataset.mHeaderAfterName = std::string(answer.substr(2, nodesAt - 2));
  std::size_t at = nodesAt + 1;
  std::optional<std::vector<Block>> nodes = ReadSequence(answer, at);
  if (!nodes) return std::nullopt;
  dataset.mNodes = std::move(*nodes);
  while (at < answer.size() && answer[at] == ',') {
    ++at;
    std::optional<std::vector<Block>> record = ReadSequence(answer, at);
    if (!record || record->size() != 1) return std::nullopt;
    dataset.mRecords.push_back(std::move(record->front()));
  }
  if (at >= answer.size() || answer[at] != '\r' || dataset.mRecords.empty()) return std::nullopt;
  return dataset;
}

std::string DatasetTemplate::PutLine(std::string_view name, Damage damage, Random& random) const {
  std::vector<Block> nodes = mNodes;
  std::vector<Block> records = mRecords;
  std::uint8_t checksumError = 0;
  std::size_t damagedRecord = records.size();
  switch (damage) {
    case Damage::kNone:
      break;
    case Damage::kChecksum:
      checksumError = static_cast<std::uint8_t>(random.Uniform(1, 255));
      damagedRecord = static_cast<std::size_t>(random.Uniform(0, static_cast<int>(records.size()) - 1));
      break;
    case Damage::kWrongKind:
      records.front().id = records.back().id == records.front().id
                               ? static_cast<std::uint8_t>(records.front().id + 1)
                               : records.back().id;
      break;
    case Damage::kForeignNode:
      nodes[static_cast<std::size_t>(random.Uniform(0, static_cast<int>(nodes.size()) - 1))].id =
          kForeignNodeId;
      break;
    case Damage::kFieldOutOfRange: {
      // A 32-bit or 64-bit field at a 4-byte boundary of one record takes
      // an extreme integer or double; the block stays well formed.
      Block& record = records[static_cast<std::size_t>(random.Uniform(0, static_cast<int>(records.size()) - 1))];
      static constexpr std::array<std::uint64_t, 10> kExtremes{
          0x7FFFFFFF00000000, 0x8000000000000000, 0x7735940000000000 /* 2e9 as int32 */,
          0x88CA6C0000000000 /* -2e9 as int32 */, 0x7FF8000000000000 /* NaN */, 0xFFF0000000000000 /* -inf */,
          0x7FEFFFFFFFFFFFFF /* largest double */, 0x41DDCD6500000000 /* 2e9 */, 0xC1DDCD6500000000 /* -2e9 */,
          0xFFFFFFFFFFFFFFFF};
      const std::uint64_t value = random.Pick(kExtremes);
      const int width = random.Percent(50) ? 4 : 8;
      if (static_cast<int>(record.data.size()) < width) break;
      const int slots = (static_cast<int>(record.data.size()) - width) / 4;
      const std::size_t at = static_cast<std::size_t>(4 * random.Uniform(0, slots));
      for (int i = 0; i < width; ++i) {
        record.data[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (56 - 8 * i));
      }
      break;
    }
  }
  std::string line = "PD\r\"" + std::string(name) + "\"" + mHeaderAfterName + "," + SequenceBytes(nodes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    line += ",#0" + BlockBytes(records[i], true, i == damagedRecord ? checksumError : 0);
  }
  return line + "\r";
}

}  // namespace monkey

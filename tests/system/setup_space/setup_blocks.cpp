// setup_blocks.cpp - the blocks of setup_blocks.h.
#include "setup_blocks.h"

#include <numeric>

namespace setup_space {
namespace {

// Writes and reads the binary blocks of the remote line. BlockBytes makes one block and
// SequenceBytes joins several behind "#0"; in the other direction ReadSequence calls ReadBlock
// until a block carries this bit. ReadDatasetAnswer uses ReadSequence for the nodes and for each
// record. The readers share one position, `at`, which each moves on past what it has taken, so
// they must be called in the order of the bytes.
constexpr std::uint8_t kLastBlock = 0x80;

// Reads one block at `at` (after its "#0"), moving `at` past it.
std::optional<Block> ReadBlock(std::string_view bytes, std::size_t& at, bool& last) {
  if (at + 3 > bytes.size()) return std::nullopt;
  const auto head = static_cast<std::uint8_t>(bytes[at]);
  // Big-endian, through unsigned bytes: 0x01 0x02 gives 258.
  const std::size_t length = static_cast<std::uint8_t>(bytes[at + 1]) * 256u +
                             static_cast<std::uint8_t>(bytes[at + 2]);
  // The last 1 is the sum byte, which has to be there too. `at` and `last` stay untouched when the
  // block is not whole.
  if (at + 3 + length + 1 > bytes.size()) return std::nullopt;
  Block block{static_cast<std::uint8_t>(head & ~kLastBlock), std::string(bytes.substr(at + 3, length))};
  last = (head & kLastBlock) != 0;
  at += 3 + length + 1;
  return block;
}

}  // namespace

// The sum covers the data alone, not the id or the length. Block 25 with the data "AB", marked
// last, becomes 0x99 0x00 0x02 0x41 0x42 0x83. The data must fit a 16-bit length.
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

// `at` must not lie beyond the end of `bytes`, or substr throws. After a failure it may stand
// inside the sequence.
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

std::optional<DatasetAnswer> ReadDatasetAnswer(std::string_view answer) {
  // The header: the empty name '""' and its fields up to the nodes.
  const std::size_t nodesAt = answer.find(",#0");
  if (answer.rfind("\"\",", 0) != 0 || nodesAt == std::string_view::npos) return std::nullopt;
  DatasetAnswer dataset;
  // Skips the two quotes; the ',' behind them stays in the text.
  dataset.headerAfterName = std::string(answer.substr(2, nodesAt - 2));
  std::size_t at = nodesAt + 1;
  std::optional<std::vector<Block>> nodes = ReadSequence(answer, at);
  if (!nodes) return std::nullopt;
  dataset.nodes = std::move(*nodes);
  while (at < answer.size() && answer[at] == ',') {
    ++at;
    std::optional<std::vector<Block>> record = ReadSequence(answer, at);
    if (!record || record->size() != 1) return std::nullopt;
    dataset.records.push_back(std::move(record->front()));
  }
  // A dataset ends in a CR and has at least one record.
  if (at >= answer.size() || answer[at] != '\r' || dataset.records.empty()) return std::nullopt;
  return dataset;
}

}  // namespace setup_space

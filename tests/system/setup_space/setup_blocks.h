// setup_blocks.h - binary blocks of the remote line as a PC writes and
// reads them: "#0", then blocks of an id (bit 7 on the last of a
// sequence), a big-endian length, the data and their 8-bit sum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup_space {

struct Block {
  std::uint8_t id = 0;
  std::string data;
};

// One block; `checksumError` is added to its sum.
std::string BlockBytes(const Block& block, bool last, std::uint8_t checksumError = 0);
// "#0" and the blocks, the last one marked.
std::string SequenceBytes(const std::vector<Block>& blocks);
// The sequence at `at` ("#0" and its blocks up to the marked one), moving
// `at` past it; nothing when the bytes do not hold one whole.
std::optional<std::vector<Block>> ReadSequence(std::string_view bytes, std::size_t& at);

// A dataset as QD sends it after its acknowledges: the header's fields
// after the name (from the ',' behind it, up to the nodes), the setup's
// nodes and the object records, one sequence of one block each.
struct DatasetAnswer {
  std::string headerAfterName;
  std::vector<Block> nodes;
  std::vector<Block> records;
};
// Nothing when `answer` is not one whole dataset of the empty name.
std::optional<DatasetAnswer> ReadDatasetAnswer(std::string_view answer);

}  // namespace setup_space

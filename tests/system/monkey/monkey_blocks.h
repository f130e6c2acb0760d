// monkey_blocks.h - binary blocks of the remote line as a PC writes them,
// and the dataset the monkey sends with PD: the live measurement as QD ''
// answered it at the start of the run, renamed, whole or damaged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monkey_random.h"

namespace monkey {

struct Block {
  std::uint8_t id = 0;
  std::string data;
};

// One block: id (bit 7 on the last of a sequence), big-endian length, the
// data and their 8-bit sum; `checksumError` is added to that sum.
std::string BlockBytes(const Block& block, bool last, std::uint8_t checksumError = 0);
// "#0" and the blocks, the last one marked.
std::string SequenceBytes(const std::vector<Block>& blocks);

// How a PD goes wrong on purpose.
enum class Damage : std::uint8_t {
  kNone,
  kChecksum,    // one block's sum is off
  kWrongKind,   // the first record carries the id of another object type
  kForeignNode,    // a setup node with an id no node has
  kFieldOutOfRange  // a record's field (its block whole) holds a value out of every range
};

class DatasetTemplate {
 public:
  // The answer of QD with an empty name after its two acknowledges, or
  // nothing when it is not a whole dataset.
  static std::optional<DatasetTemplate> FromAnswer(std::string_view answer);

  // The PD line that stores it under `name`.
  std::string PutLine(std::string_view name, Damage damage, Random& random) const;

 private:
  std::string mHeaderAfterName;  // from the ',' after the empty name
  std::vector<Block> mNodes;
  std::vector<Block> mRecords;
};

}  // namespace monkey

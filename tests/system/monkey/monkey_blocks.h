// monkey_blocks.h - the dataset the monkey sends with PD: the live
// measurement as QD '' answered it at the start of the run, renamed, whole or
// damaged, its setup nodes replaced by generated ones now and then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monkey_random.h"
#include "setup_blocks.h"

namespace monkey {

using setup_space::Block;
using setup_space::BlockBytes;
using setup_space::SequenceBytes;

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

  // The PD line that stores it under `name`; with `pNodes`, those in place
  // of its setup's.
  std::string PutLine(std::string_view name, Damage damage, Random& random,
                      const std::vector<Block>* pNodes = nullptr) const;

 private:
  std::string mHeaderAfterName;  // from the ',' after the empty name
  std::vector<Block> mNodes;
  std::vector<Block> mRecords;
};

}  // namespace monkey

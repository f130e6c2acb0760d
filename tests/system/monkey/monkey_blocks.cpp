// monkey_blocks.cpp - the blocks and datasets of monkey_blocks.h.
#include "monkey_blocks.h"

#include <array>

namespace monkey {
namespace {

constexpr std::uint8_t kForeignNodeId = 40;

}  // namespace

// The parsed parts are moved, not copied, into the template; PutLine later joins them again around
// a new name.
std::optional<DatasetTemplate> DatasetTemplate::FromAnswer(std::string_view answer) {
  std::optional<setup_space::DatasetAnswer> read = setup_space::ReadDatasetAnswer(answer);
  if (!read) return std::nullopt;
  DatasetTemplate dataset;
  dataset.mHeaderAfterName = std::move(read->headerAfterName);
  dataset.mNodes = std::move(read->nodes);
  dataset.mRecords = std::move(read->records);
  return dataset;
}

std::string DatasetTemplate::PutLine(std::string_view name, Damage damage, Random& random,
                                     const std::vector<Block>* pNodes) const {
  // Damage is done to copies, so the template stays whole for the next line. Replacement nodes are
  // chosen first, so a foreign id can land in them too.
  std::vector<Block> nodes = pNodes != nullptr ? *pNodes : mNodes;
  std::vector<Block> records = mRecords;
  std::uint8_t checksumError = 0;
  // One past the last index: no record matches it in the loop below unless the checksum case picks
  // one.
  std::size_t damagedRecord = records.size();
  switch (damage) {
    case Damage::kNone:
      break;
    case Damage::kChecksum:
      // Starts at 1, because 0 is what the undamaged blocks get. The draw of a record needs at
      // least one to exist.
      checksumError = static_cast<std::uint8_t>(random.Uniform(1, 255));
      damagedRecord = static_cast<std::size_t>(random.Uniform(0, static_cast<int>(records.size()) - 1));
      break;
    case Damage::kWrongKind:
      // Records with ids 5 and 9 send 9 first; a lone record with id 5 sends 6. The data is left
      // as it was.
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
      // The 32-bit values sit in the upper half, because a 4-byte field takes only the top four
      // bytes: the NaN pattern then writes 7F F8 00 00.
      static constexpr std::array<std::uint64_t, 10> kExtremes{
          0x7FFFFFFF00000000, 0x8000000000000000, 0x7735940000000000 /* 2e9 as int32 */,
          0x88CA6C0000000000 /* -2e9 as int32 */, 0x7FF8000000000000 /* NaN */, 0xFFF0000000000000 /* -inf */,
          0x7FEFFFFFFFFFFFFF /* largest double */, 0x41DDCD6500000000 /* 2e9 */, 0xC1DDCD6500000000 /* -2e9 */,
          0xFFFFFFFFFFFFFFFF};
      const std::uint64_t value = random.Pick(kExtremes);
      const int width = random.Percent(50) ? 4 : 8;
      // A record shorter than the field goes out unchanged, which also keeps `slots` from being
      // negative.
      if (static_cast<int>(record.data.size()) < width) break;
      // With 20 bytes and a width of 8, `slots` is 3: the offsets are 0, 4, 8 or 12, and the last
      // field ends exactly at byte 20.
      const int slots = (static_cast<int>(record.data.size()) - width) / 4;
      const std::size_t at = static_cast<std::size_t>(4 * random.Uniform(0, slots));
      for (int i = 0; i < width; ++i) {
        // Highest byte first: the shifts run 56, 48, 40 and so on.
        record.data[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (56 - 8 * i));
      }
      break;
    }
  }
  std::string line = "PD\r\"" + std::string(name) + "\"" + mHeaderAfterName + "," + SequenceBytes(nodes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Blocks are built only here, after the damage, so a changed id or field is already in the
    // bytes.
    line += ",#0" + BlockBytes(records[i], true, i == damagedRecord ? checksumError : 0);
  }
  return line + "\r";
}

}  // namespace monkey

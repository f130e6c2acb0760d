// setup_space.h - a generator of setups over every node of the setup
// (the 22 nodes 10 to 31 that PS, QS and PD carry) and each field's whole
// domain: every wire code of an enumeration, its edges and beyond, flags
// beyond 0 and 1, numbers of every measurement type's scale, their edges,
// non-finite and extreme values and any 64 bits, the cable name with and
// without its terminator, and now and then every byte of a node at random.
// A PS that sets the measurement type often carries the nodes of that
// type's display modes too (the distance to fault's reflection, distance
// and spectrum displays, the tracking generator's calibrations, channel and
// TDMA power with their standards, the power sensor).
//
// A sequence is 1 to 4 steps: a PS, a PD of a dataset into the pool (now
// and then recalled on the panel) or made live (the empty name), each
// followed by 0 to 3 keys (every key but ON/OFF, the knob, ENTER) and a
// sweep's time. The CTest run, the long run
// (scripts/setup_space.sh), the monkey and the remote_setup fuzz target all
// draw from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "setup_blocks.h"
#include "setup_chooser.h"

namespace setup_space {

inline constexpr std::uint8_t kFirstNode = 10;
inline constexpr std::uint8_t kLastNode = 31;
inline constexpr int kNodeCount = 22;
// The measurement types' wire codes run 0 (none) to 6 (distance to fault).
inline constexpr int kTypeCount = 7;

// The kinds of field a node holds, in their wire form.
enum class FieldKind : std::uint8_t {
  kCode,    // one byte: a wire code of an enumeration
  kFlag,    // one byte: 0 or 1
  kNumber,  // eight bytes: an IEEE double, big-endian
  kSmall,   // two bytes: an 8-bit value as a big-endian 16-bit word
  kByte,    // one byte of bits
  kName,    // sixteen bytes: a text and its terminator
};

// The scale a number field's meaningful values lie on.
enum class Scale : std::uint8_t { kNone, kFrequency, kTime, kLevel, kDistance, kThreshold, kBandwidth };

struct Field {
  const char* pName;
  FieldKind kind;
  std::span<const std::uint8_t> codes;  // kCode: the wire codes the firmware knows
  Scale scale = Scale::kNone;
};

struct NodeShape {
  std::uint8_t id;
  const char* pName;
  std::span<const Field> fields;
};

// The 22 nodes, 10 first.
std::span<const NodeShape> Nodes();
const NodeShape& NodeOf(std::uint8_t id);
// The bytes a field takes, and a node's fields together.
std::uint16_t FieldLength(const Field& field);
std::uint16_t NodeLength(const NodeShape& node);

enum class StepKind : std::uint8_t { kPs, kPdPool, kPdLive };

struct Step {
  StepKind kind = StepKind::kPs;
  std::vector<Block> nodes;
  // A PD's header: the name (empty: made live), the lock flag and the
  // measurement type it names, which picks the records that follow.
  std::string name;
  bool locked = false;
  int headerType = 1;
  // After the answer: keys (a knob step is LEFT or RIGHT) and the time
  // the sweep gets before the next step.
  std::vector<std::uint8_t> keys;
  std::uint32_t sweepMs = 0;
};
using Sequence = std::vector<Step>;

// The measurement type a step's node 25 sets (its wire code, which may be
// one no type has), or nothing when it carries none.
std::optional<int> TypeSet(const std::vector<Block>& nodes);
inline std::optional<int> TypeSet(const Step& step) { return TypeSet(step.nodes); }

// The object records a PD of each header type carries, from the
// instrument's own QD (types without records of their own take the
// spectrum's).
struct DatasetRecords {
  std::array<std::vector<Block>, kTypeCount> byType;
  const std::vector<Block>& For(int type) const;
};

// The line a step sends: "PS\r#0...\r" or "PD\r\"NAME\",...\r".
std::string StepLine(const Step& step, const DatasetRecords& records);

// Limits on what is drawn, for a run that must keep to what passes.
struct Domain {
  // Nodes that may be drawn: bit (id - 10).
  std::uint32_t nodes = (1u << kNodeCount) - 1;
  // Measurement types node 25 and a PD's header may set: bit (wire code).
  std::uint32_t types = (1u << kTypeCount) - 1;
  // Values outside every field's codes and scales: beyond the codes,
  // flags beyond 1, non-finite and extreme numbers, random bytes, names
  // without their terminator (in two steps of five).
  bool beyond = true;
  // PD steps beside PS.
  bool datasets = true;
  // A PD's header may name another measurement type than its setup's.
  bool foreignHeaderTypes = true;
};

class Generator {
 public:
  explicit Generator(Chooser& chooser, Domain domain = {})
      : mChooser(chooser), mDomain(domain), mBeyond(domain.beyond) {}

  // One node's bytes, its fields drawn from their domains.
  std::string NodeData(const NodeShape& node);
  // The nodes of one PS or PD.
  std::vector<Block> SetupNodes();
  // A PS's nodes that set the measurement type `type` (a wire code) and,
  // often, fields of its display modes.
  std::vector<Block> TypeNodes(int type);
  // A PS's nodes: a fourth of them set the measurement type, two in five
  // go beyond the domains.
  std::vector<Block> PsNodes();
  Step NextStep();
  Sequence NextSequence();

 private:
  std::uint8_t Code(const Field& field);
  std::uint8_t Flag();
  double Number(Scale scale);
  std::uint16_t Small();
  std::string Name();
  void AddNode(std::vector<Block>& nodes, std::uint8_t id);
  void AddKeys(Step& step);
  int DrawType();

  Chooser& mChooser;
  Domain mDomain;
  // Whether the step being drawn goes beyond the domains.
  bool mBeyond;
};

}  // namespace setup_space

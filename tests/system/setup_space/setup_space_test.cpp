// setup_space_test.cpp - the generator of setup_space.h: its nodes against
// the firmware's own coding, what a run of it reaches, the text form and
// the choices a fuzz input makes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string_view>

#include "sic_def.h"
#include "sic_node.h"
#include "setup_counts.h"
#include "setup_space.h"
#include "setup_text.h"

namespace setup_space {
namespace {

using namespace std::string_view_literals;

// Sets only the kind and the nodes. The name stays empty, the lock off and headerType 1, with no
// keys and no sweep time, so a test that needs another PD header changes the step afterwards.
Step StepOf(StepKind kind, std::vector<Block> nodes) {
  Step step;
  step.kind = kind;
  step.nodes = std::move(nodes);
  return step;
}

// Each code field's table in the firmware, by the generator's field name.
const std::map<std::string_view, const SIC_DEFINITION*> kTables{
    {"step mode", &SIC_DEF_STEP_MODE},
    {"instrument mode", &SIC_DEF_INSTRUMENT_MODE},
    {"sweep mode", &SIC_DEF_SWEEP_MODE},
    {"trigger mode", &SIC_DEF_TRIGGER_MODE},
    {"RBW", &SIC_DEF_RBW},
    {"VBW", &SIC_DEF_VBW},
    {"demodulation type", &SIC_DEF_DEMOD_TYPE},
    {"unit", &SIC_DEF_LEVEL_UNIT},
    {"sensor unit", &SIC_DEF_LEVEL_UNIT},
    {"display range", &SIC_DEF_RANGE},
    {"RF input", &SIC_DEF_RF_INPUT},
    {"trace mode", &SIC_DEF_TRACE_MODE},
    {"detector", &SIC_DEF_DETECTOR},
    {"measurement type", &SIC_DEF_MEASUREMENT_TYPE},
    {"transmission calibration", &SIC_DEF_CAL_STATE},
    {"reflection calibration", &SIC_DEF_CAL_STATE},
    {"DTF calibration", &SIC_DEF_CAL_STATE},
    {"channel power standard", &SIC_DEF_CHP_STANDARD},
    {"TDMA standard", &SIC_DEF_TDMA_STANDARD},
    {"sensor time", &SIC_DEF_POWER_MEAS_TIME},
    {"DTF display mode", &SIC_DEF_DTF_MEAS_MODE},
};

// Walks the generator's nodes in step with the firmware's: the ids must follow
// SIC_FIRST_SETUP_NODE without a gap, and each node's length must equal the firmware's own.
TEST(SetupSpaceNodes, AreTheFirmwaresNodesWithItsLengthsAndCodes) {
  ASSERT_EQ(Nodes().size(), static_cast<std::size_t>(SIC_NR_OF_SETUP_NODES));
  for (std::size_t i = 0; i < Nodes().size(); ++i) {
    const NodeShape& node = Nodes()[i];
    SCOPED_TRACE(node.pName);
    EXPECT_EQ(node.id, SIC_FIRST_SETUP_NODE + i);
    EXPECT_EQ(NodeLength(node), SIC_GetSetupNodeLength(node.id));
    for (const Field& field : node.fields) {
      if (field.kind != FieldKind::kCode && field.kind != FieldKind::kFlag) continue;
      SCOPED_TRACE(field.pName);
      // Flags share one table, while code fields are looked up by name. at() throws for a name
      // that kTables lacks, so a new or renamed code field fails here instead of going unchecked.
      const SIC_DEFINITION* pTable = field.kind == FieldKind::kFlag ? &SIC_DEF_BOOLEAN : kTables.at(field.pName);
      const std::set<std::uint8_t> codes(field.codes.begin(), field.codes.end());
      // Trying all 256 byte values checks both directions: the firmware must take each code the
      // field lists and refuse every other one. Flag fields need their codes filled in too for
      // this.
      for (int wire = 0; wire < 256; ++wire) {
        std::uint8_t internal = 0;
        EXPECT_EQ(SIC_TryDefFromWire(static_cast<std::uint32_t>(wire), pTable, &internal), codes.count(wire) == 1)
            << "wire code " << wire;
      }
    }
  }
}

// What the first bytes of a node's field hold in `sequence`, per node and
// field.
using Seen = std::map<std::pair<int, std::size_t>, std::set<std::string>>;

// Adds to the map it is given and returns it, so a caller can gather values over many sequences by
// passing the last result back in.
Seen FieldValues(const Sequence& sequence, Seen seen) {
  for (const Step& step : sequence) {
    for (const Block& node : step.nodes) {
      // A node is cut into fields only when its length is exactly that of its shape; otherwise the
      // offsets below would be wrong. The range test comes first, so NodeOf is asked only for ids
      // 10 to 31.
      if (node.id < kFirstNode || node.id > kLastNode || node.data.size() != NodeLength(NodeOf(node.id))) continue;
      // Fields lie back to back without padding. In node 21 the unit is at 0, the display range at
      // 1, and the two numbers at 2 and 10, which makes 18 bytes.
      std::size_t at = 0;
      const std::span<const Field> fields = NodeOf(node.id).fields;
      for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::size_t width = FieldLength(fields[f]);
        seen[{node.id, f}].insert(node.data.substr(at, width));
        at += width;
      }
    }
  }
  return seen;
}

// Puts the big-endian bytes together, first byte highest. The cast to an unsigned byte matters:
// where char is signed, a byte of 0x80 or more would extend its sign and set all the higher bits.
double AsNumber(const std::string& bytes) {
  std::uint64_t bits = 0;
  for (const char c : bytes) bits = bits << 8 | static_cast<std::uint8_t>(c);
  return std::bit_cast<double>(bits);
}

// The CTest run's seed and length reach every node, every code of every
// enumeration and values beyond each, and non-finite numbers in every
// number field.
TEST(SetupSpaceGenerator, ABoundedRunCoversEveryNodesWholeDomain) {
  // What 600 sequences reach depends on this seed and on the order of the generator's draws, so a
  // change in either can make a rare value go missing here.
  SeededChooser chooser(89);
  Generator generator(chooser);
  Seen seen;
  std::set<StepKind> kinds;
  for (int i = 0; i < 600; ++i) {
    const Sequence sequence = generator.NextSequence();
    seen = FieldValues(sequence, std::move(seen));
    for (const Step& step : sequence) kinds.insert(step.kind);
  }
  EXPECT_EQ(kinds.size(), 3u);
  for (const NodeShape& node : Nodes()) {
    for (std::size_t f = 0; f < node.fields.size(); ++f) {
      const Field& field = node.fields[f];
      SCOPED_TRACE(std::string(node.pName) + ": " + field.pName);
      // The index operator creates an empty set for a field that was never drawn, and the
      // assertion below then reports it.
      const std::set<std::string>& values = seen[{node.id, f}];
      ASSERT_FALSE(values.empty());
      if (field.kind == FieldKind::kCode || field.kind == FieldKind::kFlag) {
        for (const std::uint8_t code : field.codes) EXPECT_EQ(values.count(std::string(1, static_cast<char>(code))), 1u) << int(code);
        // With every listed code already found, one more distinct value must lie outside them: a
        // flag needs a third value besides 0 and 1.
        EXPECT_GT(values.size(), field.codes.size()) << "no value beyond the codes";
      }
      if (field.kind == FieldKind::kNumber) {
        EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](const std::string& v) { return !std::isfinite(AsNumber(v)); }));
      }
    }
  }
}

TEST(SetupSpaceGenerator, WithinTheDomainKeepsToCodesScalesAndTheNodesAsked) {
  SeededChooser chooser(7);
  Domain domain;
  domain.beyond = false;
  domain.datasets = false;
  // Bits 11, 20 and 15, counted from node 10, which is the mask 108800 in hex; the types below
  // give 42.
  domain.nodes = 1u << (21 - kFirstNode) | 1u << (30 - kFirstNode) | 1u << (25 - kFirstNode);
  domain.types = 1u << 6 | 1u << 1;
  Generator generator(chooser, domain);
  for (int i = 0; i < 300; ++i) {
    for (const Step& step : generator.NextSequence()) {
      EXPECT_EQ(step.kind, StepKind::kPs);
      for (const Block& node : step.nodes) {
        ASSERT_TRUE(node.id == 21 || node.id == 25 || node.id == 30) << int(node.id);
        // Must hold before the fields are looked at: FieldValues skips a node of the wrong length,
        // and the checks below would then pass without testing anything.
        ASSERT_EQ(node.data.size(), NodeLength(NodeOf(node.id)));
        // Wraps the single node in a step of its own and starts from an empty map, so each value
        // checked belongs to this node. The key is the node's id and the field's index.
        for (const auto& [key, values] : FieldValues({StepOf(StepKind::kPs, {node})}, {})) {
          const Field& field = NodeOf(static_cast<std::uint8_t>(key.first)).fields[key.second];
          for (const std::string& value : values) {
            if (field.kind == FieldKind::kCode || field.kind == FieldKind::kFlag) {
              EXPECT_NE(std::find(field.codes.begin(), field.codes.end(), static_cast<std::uint8_t>(value[0])),
                        field.codes.end());
            }
            if (field.kind == FieldKind::kNumber) {
              EXPECT_TRUE(std::isfinite(AsNumber(value)));
            }
          }
        }
      }
      // A step without node 25 sets no type and is not checked.
      const std::optional<int> type = TypeSet(step);
      if (type) {
        EXPECT_TRUE(*type == 1 || *type == 6) << *type;
      }
    }
  }
}

bool SameSequence(const Sequence& a, const Sequence& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A PS sends no header, so its headerType is compared for PD steps only. The node counts are
    // compared here first, which keeps the loop below inside both lists.
    if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].locked != b[i].locked ||
        a[i].keys != b[i].keys || a[i].sweepMs != b[i].sweepMs || a[i].nodes.size() != b[i].nodes.size() ||
        (a[i].kind != StepKind::kPs && a[i].headerType != b[i].headerType)) {
      return false;
    }
    for (std::size_t n = 0; n < a[i].nodes.size(); ++n) {
      if (a[i].nodes[n].id != b[i].nodes[n].id || a[i].nodes[n].data != b[i].nodes[n].data) return false;
    }
  }
  return true;
}

// The default domain is used, so the text form must also carry values beyond the codes, random
// bytes and names without a terminator.
TEST(SetupSpaceText, ReadsBackEverySequenceItWrites) {
  SeededChooser chooser(3);
  Generator generator(chooser);
  for (int i = 0; i < 200; ++i) {
    const Sequence sequence = generator.NextSequence();
    std::string error;
    const std::optional<Sequence> read = ReadSequenceText(SequenceText(sequence), error);
    ASSERT_TRUE(read) << error << "\n" << SequenceText(sequence);
    EXPECT_TRUE(SameSequence(*read, sequence)) << SequenceText(sequence);
  }
}

TEST(SetupSpaceText, RefusesWhatIsNoStep) {
  // Among these are an empty text, keys before any step, a step without nodes, a byte of one
  // digit, an id that is no number, an unknown key and a sweep without its time.
  for (const char* pText : {"", "keys MKR\n", "ps\n", "ps 21:1\n", "ps x:00\n", "pd SPACE 1 N 25:01\n",
                            "ps 25:06\nkeys NOKEY\n", "ps 25:06\nsweep\n", "jump 3\n"}) {
    std::string error;
    EXPECT_FALSE(ReadSequenceText(pText, error)) << pText;
    EXPECT_FALSE(error.empty()) << pText;
  }
}

TEST(SetupSpaceText, ShowsTheFieldsOfANode) {
  // The unit's byte is hex 19 in the step's line and decimal 25 in the readable one. The sixteen
  // zero bytes are two doubles of 0.
  const Sequence sequence{StepOf(StepKind::kPs, {Block{21, std::string("\x19\x05", 2) + std::string(16, '\0')}})};
  const std::string text = SequenceText(sequence);
  EXPECT_NE(text.find("ps 21:19.05.0000000000000000.0000000000000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("unit=25 display range=5 reference level=0 reference offset=0"), std::string::npos) << text;
}

// A fuzz input's bytes choose the sequence: the same bytes the same one,
// and any bytes (none at all too) a sequence of whole, well-formed steps.
TEST(SetupSpaceChooser, TheInputsBytesChooseTheSequence) {
  const std::vector<std::uint8_t> bytes{7, 200, 3, 99, 25, 6, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255, 254};
  // Each generator gets its own chooser, since drawing uses up the input; a shared one would give
  // the second generator what the first had left.
  ByteChooser first(bytes);
  ByteChooser second(bytes);
  Generator a(first);
  Generator b(second);
  EXPECT_TRUE(SameSequence(a.NextSequence(), b.NextSequence()));
  ByteChooser empty({});
  const Sequence none = Generator(empty).NextSequence();
  ASSERT_FALSE(none.empty());
  for (const Step& step : none) EXPECT_FALSE(step.nodes.empty());
  EXPECT_TRUE(empty.Exhausted());
}

TEST(SetupSpaceLines, FrameEachStepWithItsChecksums) {
  DatasetRecords records;
  // Only type 1, the spectrum, has records here, so the PD of type 6 below has to fall back on
  // them.
  records.byType[1] = {Block{10, std::string(3, '\x01')}, Block{11, std::string(2, '\x02')}};
  Step ps = StepOf(StepKind::kPs, {Block{25, std::string(1, '\x06')}});
  // A block is #0, the id plus 0x80 (25 gives 0x99), a two-byte length with the high byte first,
  // the data and the sum of its bytes. The expected text is a string_view because it contains zero
  // bytes, at which a plain C string would end.
  EXPECT_EQ(StepLine(ps, records), "PS\r#0\x99\x00\x01\x06\x06\r"sv);
  Step pd = StepOf(StepKind::kPdLive, {Block{25, std::string(1, '\x06')}});
  pd.headerType = 6;
  // The setup's node comes first, then the records: three bytes of 1 sum to 3, two bytes of 2 to
  // 4. The date and time are constants, so the same step gives the same line on every run.
  EXPECT_EQ(StepLine(pd, records),
            "PD\r\"\",1,2010,6,15,12,30,45,\"N\",6,#0\x99\x00\x01\x06\x06,#0\x8a\x00\x03\x01\x01\x01\x03"
            ",#0\x8b\x00\x02\x02\x02\x04\r"sv);
}

// The PS counts as dtf because its node 25 sets type 6, although its headerType is still 1. The PD
// has no node 25 and counts as spectrum; its node 9 lies below the setup nodes and goes under
// other.
TEST(SetupSpaceCounts, CountPerKindTypeAndNode) {
  Counts counts;
  Step ps = StepOf(StepKind::kPs, {Block{25, std::string(1, '\x06')}, Block{21, std::string(18, '\0')}});
  Step pd = StepOf(StepKind::kPdPool, {Block{9, "x"}});
  counts.Sent(ps, 1);
  counts.Sent(pd, 1);
  counts.Answered("0");
  counts.Answered("7");
  counts.Reached(StateName(6, 1, 0, 0));
  counts.SequenceDone();
  const std::string report = counts.Report("r: ");
  // Each expected text runs to the line's end, so an additional count at the end of a line fails
  // as well.
  EXPECT_NE(report.find("r: sent: PD-pool=1 PS=1 sequences=1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("r: answers: 0=1 other=1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("r: per type: dtf=1 spectrum=1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("r: per node: other=1 21=1 25=1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("r: reached: dtf/reflection=1\n"), std::string::npos) << report;
}

}  // namespace
}  // namespace setup_space

// setup_space.cpp - the nodes, their domains and the steps of
// setup_space.h.
#include "setup_space.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "ios_kbd.h"
#include "setup_keys.h"

namespace setup_space {
namespace {

// Describes the setup's nodes as ordered lists of typed fields, draws values for them and writes
// the result as a PS or PD line. NextSequence calls NextStep, which gets its nodes from PsNodes
// and adds the dataset header's values, the keys and the sweep time; StepLine turns the step into
// bytes afterwards. PsNodes sets mBeyond, which the draws after it read, so it has to run first in
// a step. Random choices go through mChooser, so equal choices give equal steps. Codes fills a
// domain with 0 up to N - 1.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> Codes() {
  std::array<std::uint8_t, N> codes{};
  for (std::size_t i = 0; i < N; ++i) codes[i] = static_cast<std::uint8_t>(i);
  return codes;
}

// The domains need static storage, because a Field refers to its codes through a span and does not
// own them.
constexpr auto kFlag = Codes<2>();
constexpr auto kStepMode = Codes<2>();
constexpr auto kInstrumentMode = Codes<9>();
constexpr auto kSweepMode = Codes<3>();
constexpr auto kTriggerMode = Codes<4>();
constexpr auto kRbw = Codes<7>();
constexpr auto kVbw = Codes<12>();
constexpr auto kDemodType = Codes<3>();
// dBm, dBmV, dBuV, V, W, dB, VSWR.
constexpr std::array<std::uint8_t, 7> kLevelUnit{22, 23, 24, 1, 4, 25, 26};
constexpr auto kRange = Codes<7>();
constexpr auto kRfInput = Codes<2>();
constexpr auto kTraceMode = Codes<3>();
constexpr auto kDetector = Codes<5>();
constexpr auto kMeasurementType = Codes<kTypeCount>();
constexpr auto kCalState = Codes<3>();
constexpr auto kChpStandard = Codes<4>();
constexpr auto kTdmaStandard = Codes<2>();
constexpr auto kPowerMeasTime = Codes<3>();
constexpr auto kDtfMeasMode = Codes<3>();

// These four helpers share their names with methods of Generator: here they describe a field,
// there they draw a value for one.
constexpr Field Code(const char* pName, std::span<const std::uint8_t> codes) {
  return {pName, FieldKind::kCode, codes};
}
constexpr Field Flag(const char* pName) { return {pName, FieldKind::kFlag, kFlag}; }
// The scale selects the row of kScales that the number is drawn from.
constexpr Field Number(const char* pName, Scale scale) { return {pName, FieldKind::kNumber, {}, scale}; }
constexpr Field Small(const char* pName) { return {pName, FieldKind::kSmall, {}}; }

// In the node tables the order of the fields is the order of their bytes, as NodeData appends them
// one after the other.
constexpr std::array kStart{Number("start frequency", Scale::kFrequency)};
constexpr std::array kStop{Number("stop frequency", Scale::kFrequency)};
constexpr std::array kStep{Code("step mode", kStepMode), Number("step size", Scale::kFrequency)};
// Takes 1 + 1 + 1 + 8 = 11 bytes.
constexpr std::array kSweep{Code("instrument mode", kInstrumentMode), Code("sweep mode", kSweepMode),
                            Flag("auto sweep time"), Number("sweep time", Scale::kTime)};
constexpr std::array kTrigger{Code("trigger mode", kTriggerMode), Small("trigger level"),
                              Number("trigger delay", Scale::kTime)};
constexpr std::array kRbwNode{Flag("auto RBW"), Code("RBW", kRbw)};
constexpr std::array kVbwNode{Flag("auto VBW"), Code("VBW", kVbw)};
constexpr std::array kMarker{Flag("marker on"), Number("marker frequency", Scale::kFrequency),
                             Number("marker time", Scale::kTime), Number("marker distance", Scale::kDistance)};
constexpr std::array kNoise{Flag("noise marker"), Flag("counter")};
constexpr std::array kDemod{Flag("demodulation"), Code("demodulation type", kDemodType),
                            Number("demodulation time", Scale::kTime), Small("volume")};
constexpr std::array kLevel{Code("unit", kLevelUnit), Code("display range", kRange),
                            Number("reference level", Scale::kLevel), Number("reference offset", Scale::kLevel)};
constexpr std::array kInput{Code("RF input", kRfInput)};
constexpr std::array kTrace{Code("trace mode", kTraceMode), Flag("memory trace")};
constexpr std::array kDetectorNode{Code("detector", kDetector)};
constexpr std::array kType{Code("measurement type", kMeasurementType)};
constexpr std::array kCal{Code("transmission calibration", kCalState), Code("reflection calibration", kCalState)};
constexpr std::array kChp{Number("channel bandwidth", Scale::kBandwidth), Flag("channel power display"),
                          Code("channel power standard", kChpStandard)};
constexpr std::array kTdma{Number("TDMA measurement time", Scale::kTime), Flag("TDMA display"),
                           Code("TDMA standard", kTdmaStandard)};
constexpr std::array kSensor{Number("sensor frequency", Scale::kFrequency), Code("sensor unit", kLevelUnit),
                             Number("sensor reference", Scale::kLevel), Code("sensor time", kPowerMeasTime),
                             Number("sensor offset", Scale::kLevel)};
// The longest node: 16 + 1 + 1 + 1 + 8 + 8 = 35 bytes.
constexpr std::array kDtf{Field{"cable model", FieldKind::kName, {}}, Code("DTF display mode", kDtfMeasMode),
                          Code("DTF calibration", kCalState), Flag("threshold shown"),
                          Number("threshold", Scale::kThreshold), Number("cable length", Scale::kDistance)};
constexpr std::array kIndicators{Field{"indicator bits", FieldKind::kByte, {}}};

// The ids must rise by one without a gap from kFirstNode: NodeOf finds a node by its position.
// Both markers share one list of fields.
constexpr std::array<NodeShape, kNodeCount> kNodes{{
    {10, "start", kStart},        {11, "stop", kStop},         {12, "step", kStep},
    {13, "sweep", kSweep},        {14, "trigger", kTrigger},   {15, "RBW", kRbwNode},
    {16, "VBW", kVbwNode},        {17, "marker 1", kMarker},   {18, "marker 2", kMarker},
    {19, "noise/counter", kNoise}, {20, "demodulation", kDemod}, {21, "level", kLevel},
    {22, "RF input", kInput},     {23, "trace", kTrace},       {24, "detector", kDetectorNode},
    {25, "type", kType},          {26, "calibration", kCal},   {27, "channel power", kChp},
    {28, "TDMA power", kTdma},    {29, "power sensor", kSensor}, {30, "distance to fault", kDtf},
    {31, "indicators", kIndicators},
}};

// Each scale's meaningful span and the values the panel and the types
// use on it, a few just outside among them.
struct ScaleValues {
  // Both ends count as inside when a mark is checked; they also bound the evenly spread draws.
  double low;
  double high;
  // All 14 places should be given, since one left out becomes 0.0 and is drawn like the others.
  std::array<double, 14> marks;
};
// Number indexes this by the value of Scale, so the rows must keep the order of its enumerators.
constexpr ScaleValues kScales[] = {
    /* kNone */ {0.0, 0.0, {}},
    /* kFrequency */
    {0.0, 3.3e9, {0.0, 9e3, 1e5, 1e6, 1e8, 1e9, 1.5e9, 2e9, 2.9999e9, 3e9, 3.0000001e9, 3.3e9, -1.0, -1e6}},
    /* kTime */ {0.0, 1000.0, {0.0, 1e-6, 4.7e-4, 1e-3, 0.01, 0.1, 0.5, 1.0, 2.0, 10.0, 100.0, 1000.0, -1.0, -0.5}},
    /* kLevel */
    {-200.0, 100.0, {-150.0, -130.0, -120.0, -100.0, -80.0, -20.0, -10.0, 0.0, 10.0, 20.0, 30.0, 50.0, 100.0, -200.0}},
    /* kDistance */ {0.0, 2000.0, {0.0, 0.5, 1.0, 3.0, 10.0, 20.0, 100.0, 500.0, 1000.0, 1500.0, 2000.0, 5000.0, -1.0, -20.0}},
    /* kThreshold */ {-300.0, 300.0, {-300.0, -100.0, -60.0, -40.0, -25.0, -20.0, -10.0, 0.0, 10.0, 60.0, 300.0, 301.0, -301.0, 5.0}},
    /* kBandwidth */
    {0.0, 1e8, {0.0, 1e3, 3e4, 2e5, 1.2288e6, 3.84e6, 5e6, 1e7, 2e7, 1e8, 3e9, -1.0, 1.0, 100.0}},
};

// Drawn only beyond the domain. Listing NaN and infinity again raises their share: 3 of the 18
// places are NaNs. The last four are 2^63 with either sign, 2^32 and 2^31, where conversions to
// integers reach their limits.
constexpr double kExtremes[] = {
    std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),  -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -0.0,                                     std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),      std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), 1e300,
    -1e300,                                   1e-300,
    9.2233720368547758e18,                    -9.2233720368547758e18,
    4294967296.0,                             2147483648.0,
};

// Generator::Name copies these into 16 bytes, so a name may not be longer than that.
constexpr std::array<const char*, 6> kCableNames{"<none>", "RG-58", "RG-213", "LMR-400", "M1", ""};
// With only four names a longer run soon sends a name again.
constexpr std::array<const char*, 4> kPoolNames{"SPACE.001", "SPACE.002", "SPACE.003", "DATASET.000"};

// A type's display modes live in these nodes, the level node beside them.
struct TypeCompanion {
  std::uint8_t node;
  // The chance that this node goes with the type. Each companion is drawn on its own, so none or
  // all four may come.
  int percent;
};
// The rows are indexed by the measurement type. None of them holds node 25, which TypeNodes adds
// itself.
constexpr std::array<std::array<TypeCompanion, 4>, kTypeCount> kCompanions{{
    /* none */ {{{19, 30}, {20, 30}, {21, 30}, {17, 20}}},
    /* spectrum */ {{{21, 40}, {19, 30}, {20, 30}, {15, 20}}},
    /* tracking */ {{{26, 60}, {21, 50}, {17, 20}, {12, 10}}},
    /* sensor */ {{{29, 70}, {21, 20}, {19, 20}, {10, 10}}},
    /* channel power */ {{{27, 70}, {21, 30}, {17, 20}, {11, 20}}},
    /* TDMA power */ {{{28, 70}, {21, 30}, {18, 20}, {13, 20}}},
    /* distance to fault */ {{{30, 70}, {21, 50}, {17, 20}, {11, 20}}},
}};

// Highest byte first: 1.0 becomes 0x3F 0xF0 and six zero bytes.
void PutDouble(std::string& data, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 7; i >= 0; --i) data += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

std::span<const NodeShape> Nodes() { return kNodes; }

// Gives a shape for every id: one below the range gets the first node's, one above it the last
// node's.
const NodeShape& NodeOf(std::uint8_t id) {
  return kNodes[std::clamp<std::size_t>(id, kFirstNode, kLastNode) - kFirstNode];
}

// Must agree with what NodeData writes for each kind. The default covers codes, flags and plain
// bytes.
std::uint16_t FieldLength(const Field& field) {
  switch (field.kind) {
    case FieldKind::kSmall: return 2;
    case FieldKind::kNumber: return 8;
    case FieldKind::kName: return 16;
    default: return 1;
  }
}

std::uint16_t NodeLength(const NodeShape& node) {
  std::uint16_t length = 0;
  for (const Field& field : node.fields) length = static_cast<std::uint16_t>(length + FieldLength(field));
  return length;
}

// The byte is read as unsigned, so 0xFF is the type 255 and not -1. A node 25 without data sets no
// type.
std::optional<int> TypeSet(const std::vector<Block>& nodes) {
  for (const Block& node : nodes) {
    if (node.id == 25 && !node.data.empty()) return static_cast<std::uint8_t>(node.data[0]);
  }
  return std::nullopt;
}

// A type beyond the known ones, or one without records, gets those of type 1, so a PD for it can
// still carry records.
const std::vector<Block>& DatasetRecords::For(int type) const {
  if (type >= 0 && type < kTypeCount && !byType[static_cast<std::size_t>(type)].empty()) {
    return byType[static_cast<std::size_t>(type)];
  }
  return byType[1];
}

std::string StepLine(const Step& step, const DatasetRecords& records) {
  // A PS is its nodes alone; name, lock and header type are used only by a PD.
  if (step.kind == StepKind::kPs) return "PS\r" + SequenceBytes(step.nodes) + "\r";
  // A locked dataset SPACE.001 of type 2 begins "SPACE.001",1,2010,6,15,12,30,45,"Y",2 and then
  // has its nodes. The date and time are constant, so the same step gives the same line.
  std::string line = "PD\r\"" + step.name + "\",1,2010,6,15,12,30,45,\"" + (step.locked ? "Y" : "N") +
                     "\"," + std::to_string(step.headerType) + "," + SequenceBytes(step.nodes);
  // Each record is a sequence of its own with one block, which is therefore always marked as the
  // last.
  for (const Block& record : records.For(step.headerType)) line += ",#0" + BlockBytes(record, true);
  return line + "\r";
}

std::uint8_t Generator::Code(const Field& field) {
  const std::span<const std::uint8_t> codes = field.codes;
  // Inside the domain the first test decides and no percentage is drawn, so mBeyond also changes
  // how many choices a step uses up.
  if (!mBeyond || mChooser.Percent(80)) return mChooser.Pick(codes);
  const std::uint8_t highest = *std::max_element(codes.begin(), codes.end());
  const std::uint8_t lowest = *std::min_element(codes.begin(), codes.end());
  // The neighbours wrap in a byte: the codes 0 to 6 give 7 and 255, the level units 27 and 0. The
  // random byte may still hit a valid code.
  const std::array<std::uint8_t, 6> beyond{static_cast<std::uint8_t>(highest + 1),
                                           static_cast<std::uint8_t>(lowest - 1),
                                           0x7F, 0x80, 0xFF,
                                           static_cast<std::uint8_t>(mChooser.Below(256))};
  return mChooser.Pick(std::span<const std::uint8_t>(beyond));
}

// Within the domain 0 or 1; beyond it, one time in ten, 2, 0xFF or a random byte.
std::uint8_t Generator::Flag() {
  if (!mBeyond || mChooser.Percent(90)) return static_cast<std::uint8_t>(mChooser.Below(2));
  const std::array<std::uint8_t, 3> beyond{2, 0xFF, static_cast<std::uint8_t>(mChooser.Below(256))};
  return mChooser.Pick(std::span<const std::uint8_t>(beyond));
}

// One draw picks the method: below 40 a mark, below 70 an even spread, below 80 the same rounded
// to a whole number, below 95 an extreme and else random bits. Inside the domain everything from
// 70 up is rounded.
double Generator::Number(Scale scale) {
  const ScaleValues& values = kScales[static_cast<std::size_t>(scale)];
  const std::uint32_t draw = mChooser.Below(100);
  if (draw < 40) {
    const double mark = mChooser.Pick(std::span<const double>(values.marks));
    // A mark outside the span is replaced by its low end inside the domain: the distance 5000.0
    // lies above 2000.0 and becomes 0.0.
    if (mBeyond || (mark >= values.low && mark <= values.high)) return mark;
    return values.low;
  }
  // At least 0 and below 1, in steps of 2^-30.
  const double unit = static_cast<double>(mChooser.Below(1u << 30)) / static_cast<double>(1u << 30);
  if (draw < 70) return values.low + unit * (values.high - values.low);
  if (draw < 80 || !mBeyond) return std::round(values.low + unit * (values.high - values.low));
  if (draw < 95) return mChooser.Pick(std::span<const double>(kExtremes));
  // Any bit pattern, NaNs and denormals among them.
  return std::bit_cast<double>(mChooser.Bits64());
}

std::uint16_t Generator::Small() {
  // Inside the domain 0 to 100. The values below sit at the edges of signed and unsigned bytes and
  // words; 0xFF80 is -128 as a signed word.
  if (!mBeyond || mChooser.Percent(80)) return static_cast<std::uint16_t>(mChooser.Below(101));
  const std::array<std::uint16_t, 10> beyond{0xFF80, 127, 128, 255, 256, 0xFF7F, 0x7FFF, 0x8000, 0xFFFF,
                                             static_cast<std::uint16_t>(mChooser.Below(0x10000))};
  return mChooser.Pick(std::span<const std::uint16_t>(beyond));
}

// Always 16 bytes. Inside the domain it is a cable name filled up with zeros. Beyond it, draws of
// 50 to 59 give 15 letters and one zero, 60 to 79 fill all 16 bytes without a zero, so nothing
// ends the text, and from 80 on any byte may occur.
std::string Generator::Name() {
  std::string name(16, '\0');
  const std::uint32_t draw = mChooser.Below(100);
  if (draw < 60 || !mBeyond) {
    const std::string text = draw < 50 || !mBeyond ? mChooser.Pick(std::span<const char* const>(kCableNames))
                                                          : std::string(15, 'W');
    std::copy(text.begin(), text.end(), name.begin());
    return name;
  }
  for (char& c : name) c = static_cast<char>(draw < 80 ? mChooser.Uniform(1, 255) : mChooser.Below(256));
  return name;
}

std::string Generator::NodeData(const NodeShape& node) {
  std::string data;
  if (mBeyond && mChooser.Percent(4)) {
    // Every byte of the node at random.
    for (std::uint16_t i = 0; i < NodeLength(node); ++i) data += static_cast<char>(mChooser.Below(256));
    return data;
  }
  // The measurement type keeps to the domain's types.
  if (node.id == 25) return std::string(1, static_cast<char>(DrawType()));
  for (const Field& field : node.fields) {
    switch (field.kind) {
      case FieldKind::kCode: data += static_cast<char>(Code(field)); break;
      case FieldKind::kFlag: data += static_cast<char>(Flag()); break;
      case FieldKind::kByte:
        // Inside the domain only the low four bits are drawn.
        data += static_cast<char>(mBeyond ? mChooser.Below(256) : mChooser.Below(16));
        break;
      case FieldKind::kSmall: {
        const std::uint16_t word = Small();
        // High byte first, as PutDouble does for numbers.
        data += static_cast<char>(word >> 8);
        data += static_cast<char>(word & 0xFF);
        break;
      }
      case FieldKind::kNumber: PutDouble(data, Number(field.scale)); break;
      case FieldKind::kName: data += Name(); break;
    }
  }
  return data;
}

// A node of `id`; now and then (beyond its domain) padded, cut short by a
// byte, or under an id no node has: the block stays well formed.
void Generator::AddNode(std::vector<Block>& nodes, std::uint8_t id) {
  Block node{id, NodeData(NodeOf(id))};
  if (mBeyond && mChooser.Percent(2)) {
    switch (mChooser.Below(3)) {
      case 0: node.data += std::string(mChooser.Uniform(1, 8), '\0'); break;
      // Every node has at least one byte, so there is one to take off. A node of a single byte is
      // left empty.
      case 1: node.data.pop_back(); break;
      default: {
        // All below 0x80, as bit 7 of the id byte is the mark of the last block.
        static constexpr std::array<std::uint8_t, 4> kForeign{0, 9, 32, 127};
        node.id = mChooser.Pick(std::span<const std::uint8_t>(kForeign));
        break;
      }
    }
  }
  nodes.push_back(std::move(node));
}

// Returns no nodes when the domain allows none. Of 100 draws 85 take some nodes, 10 take all
// allowed ones and 5 take each with an even chance.
std::vector<Block> Generator::SetupNodes() {
  std::vector<std::uint8_t> allowed;
  for (const NodeShape& node : kNodes) {
    // Bit 0 stands for node 10, so node 25 is bit 15.
    if ((mDomain.nodes >> (node.id - kFirstNode) & 1u) != 0) allowed.push_back(node.id);
  }
  std::vector<Block> nodes;
  if (allowed.empty()) return nodes;
  const std::uint32_t draw = mChooser.Below(100);
  std::vector<std::uint8_t> ids;
  if (draw < 85) {
    // The number of picks, not of nodes: the same id may be picked twice and is then mostly
    // reduced to one.
    const int count = draw < 35 ? 1 : draw < 65 ? mChooser.Uniform(2, 3) : mChooser.Uniform(4, 8);
    for (int i = 0; i < count; ++i) ids.push_back(mChooser.Pick(std::span<const std::uint8_t>(allowed)));
    // std::unique removes only neighbours, so equal ids have to be brought together first.
    std::sort(ids.begin(), ids.end());
    // A node twice in one PS now and then: the later one counts.
    if (!mBeyond || mChooser.Percent(90)) ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (mChooser.Percent(30)) {
      // A shuffle made with mChooser, so that the order too can be repeated from the same choices.
      for (std::size_t i = ids.size(); i > 1; --i) std::swap(ids[i - 1], ids[mChooser.Below(static_cast<std::uint32_t>(i))]);
    }
  } else if (draw < 95) {
    ids = allowed;  // the whole setup, as QS sends it
  } else {
    for (const std::uint8_t id : allowed) {
      if (mChooser.Percent(50)) ids.push_back(id);
    }
    // Keeps a setup from being empty when no id was drawn.
    if (ids.empty()) ids.push_back(allowed.front());
  }
  for (const std::uint8_t id : ids) AddNode(nodes, id);
  return nodes;
}

std::vector<Block> Generator::TypeNodes(int type) {
  std::vector<Block> nodes = mChooser.Percent(30) ? SetupNodes() : std::vector<Block>{};
  // Other nodes may have brought a type of their own; it is removed so that the type asked for is
  // the only one.
  std::erase_if(nodes, [](const Block& node) { return node.id == 25; });
  nodes.push_back({25, std::string(1, static_cast<char>(type))});
  // Only a known type has a row of companions; the code after the last type would index past the
  // table.
  if (type >= 0 && type < kTypeCount && mChooser.Percent(70)) {
    for (const TypeCompanion& companion : kCompanions[static_cast<std::size_t>(type)]) {
      const bool allowed = (mDomain.nodes >> (companion.node - kFirstNode) & 1u) != 0;
      if (allowed && mChooser.Percent(companion.percent)) AddNode(nodes, companion.node);
    }
  }
  return nodes;
}

// Adds up to three draws behind keys already in the step. One knob draw is 1 to 6 steps in one
// direction, so at most 18 keys are added.
void Generator::AddKeys(Step& step) {
  const int count = mChooser.Uniform(0, 3);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t draw = mChooser.Below(100);
    if (draw < 20) {
      const std::uint8_t knob = mChooser.Percent(50) ? KEY_LEFT : KEY_RIGHT;
      step.keys.insert(step.keys.end(), static_cast<std::size_t>(mChooser.Uniform(1, 6)), knob);
    } else if (draw < 35) {
      step.keys.push_back(KEY_ENTER);
    } else {
      step.keys.push_back(mChooser.Pick(PanelKeys()));
    }
  }
  step.sweepMs = static_cast<std::uint32_t>(mChooser.Uniform(200, 1500));
}

// A type the domain allows, or beyond it now and then: the code after the
// last type, or any byte.
int Generator::DrawType() {
  std::vector<int> types;
  for (int type = 0; type < kTypeCount; ++type) {
    // Bit n of the mask allows the type n.
    if ((mDomain.types >> type & 1u) != 0) types.push_back(type);
  }
  // With no type allowed there is nothing to pick from, so a code is made up even inside the
  // domain.
  if (types.empty() || (mBeyond && mChooser.Percent(4))) {
    return mChooser.Percent(50) ? kTypeCount : static_cast<int>(mChooser.Below(256));
  }
  return mChooser.Pick(std::span<const int>(types));
}

std::vector<Block> Generator::PsNodes() {
  // Two setups in five draw beyond the domains; the others keep to them,
  // so that setups are taken and the states behind them reached.
  mBeyond = mDomain.beyond && mChooser.Percent(40);
  const bool changesType = (mDomain.nodes >> (25 - kFirstNode) & 1u) != 0 && mChooser.Percent(25);
  return changesType ? TypeNodes(DrawType()) : SetupNodes();
}

Step Generator::NextStep() {
  Step step;
  // Without datasets nothing is drawn, and the 0 makes the step a PS.
  const std::uint32_t kind = mDomain.datasets ? mChooser.Below(100) : 0;
  step.kind = kind < 70 ? StepKind::kPs : kind < 85 ? StepKind::kPdPool : StepKind::kPdLive;
  // Comes before the name and the header type, as it sets mBeyond for DrawType and the header
  // follows the nodes.
  step.nodes = PsNodes();
  if (step.kind != StepKind::kPs) {
    // An empty name marks the dataset for the live setup, as opposed to one kept in the pool.
    step.name = step.kind == StepKind::kPdLive ? std::string() : mChooser.Pick(std::span<const char* const>(kPoolNames));
    step.locked = mChooser.Percent(5);
    std::optional<int> type = TypeSet(step);
    if (!type && !mDomain.foreignHeaderTypes) {
      type = DrawType();
      // Puts the drawn type into the nodes as well, so that header and nodes agree.
      step.nodes.push_back({25, std::string(1, static_cast<char>(*type))});
    }
    // Without a type in the nodes the header's type is drawn freely. With one it differs at most
    // when the domain permits it, and the draw may still give the same type.
    const bool foreign = !type || (mDomain.foreignHeaderTypes && mChooser.Percent(10));
    step.headerType = foreign ? DrawType() : *type;
  }
  // A dataset put into the pool is now and then recalled on the panel:
  // SAVE, RECALL (the list), RECALL (its first row).
  if (step.kind == StepKind::kPdPool && mChooser.Percent(30)) step.keys = {KEY_SAVE, KEY_F4, KEY_F4};
  // Comes after the recall keys, which must stay together at the front.
  AddKeys(step);
  return step;
}

// One to four steps, meant to be played in this order, as each starts from the state the one
// before has left.
Sequence Generator::NextSequence() {
  Sequence sequence;
  const int steps = mChooser.Uniform(1, 4);
  for (int i = 0; i < steps; ++i) sequence.push_back(NextStep());
  return sequence;
}

}  // namespace setup_space

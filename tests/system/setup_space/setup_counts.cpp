// setup_counts.cpp - the counts of setup_counts.h.
#include "setup_counts.h"

#include <array>

#include "imc_setup.h"

namespace setup_space {
namespace {

// Counts what a run sends and meets, and names measurement types and states for the report. Sent,
// Answered and Reached each raise entries in maps keyed by name or node id, and Report prints
// those maps through Pairs. LiveType and LiveState read a fresh copy of the live setup on each
// call. The name tables are indexed by the firmware's codes, so their order must follow them.
constexpr std::array<const char*, kTypeCount> kTypeNames{"none",          "spectrum",   "tracking", "sensor",
                                                         "channel-power", "tdma-power", "dtf"};
constexpr std::array<const char*, 3> kDtfModes{"distance", "reflection", "spectrum-display"};
constexpr std::array<const char*, 4> kChpStandards{"user", "wcdma", "cdmaone", "cdma2000"};
constexpr std::array<const char*, 2> kTdmaStandards{"user", "gsm"};

// A code without a name stays visible by its number: 7 in a table of three gives "mode-7".
template <std::size_t N>
std::string ModeName(const std::array<const char*, N>& names, int mode) {
  return mode >= 0 && static_cast<std::size_t>(mode) < N ? names[static_cast<std::size_t>(mode)]
                                                         : "mode-" + std::to_string(mode);
}

// Entries come in the map's order, so the key -1, printed as "other", stands before node 10. The
// branch is chosen at compile time because a string key cannot be compared with 0.
template <typename Key>
std::string Pairs(const std::map<Key, long>& counts) {
  std::string text;
  for (const auto& [name, count] : counts) {
    if constexpr (std::is_same_v<Key, int>) {
      text += " " + (name < 0 ? std::string("other") : std::to_string(name)) + "=" + std::to_string(count);
    } else {
      text += " " + name + "=" + std::to_string(count);
    }
  }
  return text;
}

}  // namespace

std::string TypeName(int type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[static_cast<std::size_t>(type)] : "beyond";
}

// Only the mode that belongs to the type is used: type 6 with dtfMode 1 gives "dtf/reflection",
// whatever the two standards are.
std::string StateName(int type, int dtfMode, int chpStandard, int tdmaStandard) {
  const std::string name = TypeName(type);
  switch (type) {
    case 6: return name + "/" + ModeName(kDtfModes, dtfMode);
    case 4: return name + "/" + ModeName(kChpStandards, chpStandard);
    case 5: return name + "/" + ModeName(kTdmaStandards, tdmaStandard);
    default: return name;
  }
}

int LiveType() {
  IMC_SETUP live{};
  IMC_GetMeasureSetup(&live);
  return live.MeasurementType;
}

std::string LiveState() {
  IMC_SETUP live{};
  IMC_GetMeasureSetup(&live);
  return StateName(live.MeasurementType, live.DtfMeasMode, live.ChpStandard, live.TdmaStandard);
}

void Counts::Sent(StepKind kind, const std::vector<Block>& nodes, int liveType) {
  // Indexed by the value of StepKind, so the order must be that of its enumerators.
  static constexpr std::array<const char*, 3> kKindNames{"PS", "PD-pool", "PD-live"};
  ++mKinds[kKindNames[static_cast<std::size_t>(kind)]];
  // Without a node 25 the setup counts for the type that ran when it was sent.
  ++mTypes[TypeName(TypeSet(nodes).value_or(liveType))];
  for (const Block& node : nodes) {
    // Ids outside the node range share the key -1. A node that occurs twice counts twice.
    ++mNodes[node.id >= kFirstNode && node.id <= kLastNode ? node.id : -1];
  }
}

void Counts::Answered(const std::string& answer) {
  ++mAnswers[answer == "0" || answer == "2" ? answer : "other"];
}

// Each setup sent raises exactly one kind, so the kinds add up to the setups.
long Counts::Setups() const {
  long setups = 0;
  for (const auto& [kind, count] : mKinds) setups += count;
  return setups;
}

std::string Counts::Report(const std::string& prefix) const {
  std::string text = prefix + "sent:" + Pairs(mKinds);
  if (mSequences > 0) text += " sequences=" + std::to_string(mSequences);
  text += "\n";
  // A run that waits for no answer (the monkey) has no answers or states.
  if (!mAnswers.empty()) text += prefix + "answers:" + Pairs(mAnswers) + "\n";
  text += prefix + "per type:" + Pairs(mTypes) + "\n";
  text += prefix + "per node:" + Pairs(mNodes) + "\n";
  if (!mReached.empty()) text += prefix + "reached:" + Pairs(mReached) + "\n";
  return text;
}

}  // namespace setup_space

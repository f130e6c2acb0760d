// info_pane.cpp - information-pane texts and key hints.
#include "info_pane.h"

#include <array>

#include "firmware_calls.h"

namespace fe {
namespace {

struct VariantEntry {
  const char* variant;
  const char* orderNumber;
};

// The two text tables, side by side: the order numbers stand line by line
// beside the variants they belong to.
constexpr std::array<VariantEntry, 7> kEntries = {{
    {"", ""},
    {"or\n", "\n"},
    {"Spectrum Analyzer KVX3\n", "4400.1004.03\n"},
    {"KVX3 with Tracking Generator\n", "4400.1004.13\n"},
    {"\nVSWR-Bridge   \n(KVX-Z2)\n", "\n4400.1003.02\n\n"},
    {"\nPower Sensor for KVX3\n(KVX-Z1)\n", "\n4400.2002.02\n\n"},
    {"\nDistance To Fault Software Option \n(KVX-B1)\n", "\n4400.1001.02\n\n"},
}};

using Row = std::array<int, 4>;

// Rows by simulation type 0..10; type 11 (invalid) has none.
constexpr std::array<Row, 11> kRows = {{
    {2, 1, 3, 0},  // 0 three carriers
    {2, 1, 3, 0},  // 1 WCDMA
    {2, 1, 3, 0},  // 2 cdmaOne
    {2, 1, 3, 0},  // 3 GSM
    {3, 4, 6, 0},  // 4 distance to fault, short
    {3, 4, 6, 0},  // 5 load
    {3, 4, 6, 0},  // 6 cable
    {3, 4, 0, 0},  // 7 band-pass
    {3, 4, 0, 0},  // 8 through
    {2, 1, 3, 0},  // 9 three carriers, zero span
    {2, 1, 3, 5},  // 10 power sensor
}};

// How a handler changes a flag.
enum class FlagOp : std::uint8_t { Same, Clear, Set };

// One key's handler; the measure flag and the hint may differ by variant.
struct HintRow {
  int controlId;
  FlagOp preset;
  FlagOp measureLarge;
  FlagOp measureSmall;
  HintAction hintLarge;
  HintAction hintSmall;
  const char* text;
};

constexpr const char* kAmFmHint = "AM/FM demodulation is not simulated";
constexpr const char* kVideoBwHint = "Video bandwidth is not simulated";
constexpr const char* kPresetHint = "Press PRESET to activate default settings";

constexpr FlagOp Same = FlagOp::Same;
constexpr FlagOp Clear = FlagOp::Clear;
constexpr FlagOp Set = FlagOp::Set;
constexpr HintAction Hide = HintAction::Hide;
constexpr HintAction Show = HintAction::Show;
constexpr HintAction Keep = HintAction::Keep;

// MEAS is not in this table: its hint depends on the flags (KeyHint).
constexpr std::array<HintRow, 11> kHintRows = {{
    {kIdKeyAmpt, Clear, Clear, Clear, Hide, Hide, ""},
    {kIdKeyFreq, Clear, Clear, Clear, Hide, Hide, ""},
    {kIdKeySpan, Clear, Clear, Clear, Hide, Hide, ""},
    {kIdKeyMrk, Clear, Clear, Clear, Show, Show, kAmFmHint},
    {kIdKeyBw, Clear, Clear, Clear, Show, Show, kVideoBwHint},
    {kIdKeySweep, Clear, Same, Clear, Hide, Hide, ""},
    {kIdKeyTrace, Clear, Clear, Clear, Hide, Hide, ""},
    {kIdKeyStatus, Same, Clear, Same, Hide, Keep, ""},
    {kIdKeySave, Same, Clear, Same, Hide, Keep, ""},
    {kIdKeySetup, Same, Clear, Same, Hide, Keep, ""},
    {kIdKeyPreset, Set, Same, Same, Hide, Hide, ""},
}};

void ApplyFlag(FlagOp op, std::uint8_t& flag) {
  if (op == FlagOp::Clear) flag = 0;
  if (op == FlagOp::Set) flag = 1;
}

std::string Join(const Row& row, bool orderNumbers) {
  std::string text;
  for (int index : row) {
    text += orderNumbers ? kEntries[index].orderNumber : kEntries[index].variant;
  }
  return text;
}

}  // namespace

PaneTexts PaneTextsFor(std::int32_t simType) {
  if (simType < 0 || simType >= static_cast<std::int32_t>(kRows.size())) return {};
  const Row& row = kRows[simType];
  return {Join(row, false), Join(row, true), SimulatedSignalInfoText(simType)};
}

HintOutcome KeyHint(int controlId, PanelVariant variant, std::int32_t activeScenario,
                    HintFlags& flags) {
  if (controlId == kIdKeyMeas) {
    const bool hide = flags.preset != 0 || (flags.measure == 0 && activeScenario != 0);
    flags.measure = 1;
    return hide ? HintOutcome{Hide, ""} : HintOutcome{Show, kPresetHint};
  }
  const bool large = variant == PanelVariant::Large;
  for (const HintRow& row : kHintRows) {
    if (row.controlId != controlId) continue;
    ApplyFlag(row.preset, flags.preset);
    ApplyFlag(large ? row.measureLarge : row.measureSmall, flags.measure);
    return {large ? row.hintLarge : row.hintSmall, row.text};
  }
  return {};
}

}  // namespace fe

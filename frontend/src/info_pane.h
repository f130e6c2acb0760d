// info_pane.h - the texts of the front-panel window's information pane and
// the hints that the key buttons bring up.
#pragma once

#include <cstdint>
#include <string>

#include "panel_tables.h"

namespace fe {

// The last-shown scenario that stands for an empty pane.
inline constexpr std::int32_t kNoScenario = 11;

struct PaneTexts {
  std::string variants;      // control 1251
  std::string orderNumbers;  // control 1252
  std::string info;          // control 1223
};

// The pane's three texts for simulation type `simType`; all empty for a
// type without a row (11, the invalid one, or any value outside 0..11).
PaneTexts PaneTextsFor(std::int32_t simType);

// The flags that the key handlers keep.
struct HintFlags {
  std::uint8_t preset = 0;
  std::uint8_t measure = 0;
};

enum class HintAction { Keep, Hide, Show };

struct HintOutcome {
  HintAction action = HintAction::Keep;
  const char* text = "";
};

// The hint handler of a key button (not ON/OFF) after its click: updates
// `flags` and says what becomes of the hint. Keys without a handler keep
// everything. `activeScenario` is the type the window last read.
HintOutcome KeyHint(int controlId, PanelVariant variant, std::int32_t activeScenario,
                    HintFlags& flags);

}  // namespace fe

// monkey_events.cpp - the random stream of monkey_events.h.
//
// The weights favour the keys that open screens, bars, menus and boxes;
// digits, units and the knob fill the boxes; ON/OFF, PRESET and the games
// come now and then. A remote command is always a complete, well-formed
// line, sent between key events as a PC program would send it.
#include "monkey_events.h"

#include <array>
#include <cstdio>
#include <span>

#include "app_task_testing.h"
#include "ios_kbd.h"
#include "sim_keys.h"

namespace monkey {
namespace {

struct WeightedKey {
  std::uint8_t key;
  int weight;
};

constexpr std::array kKeys{
    WeightedKey{KEY_FREQ, 6},   WeightedKey{KEY_SPAN, 6},   WeightedKey{KEY_AMPT, 6},
    WeightedKey{KEY_BW, 6},     WeightedKey{KEY_SWEEP, 6},  WeightedKey{KEY_TRACE, 6},
    WeightedKey{KEY_MKR, 6},    WeightedKey{KEY_MEAS, 6},   WeightedKey{KEY_SAVE, 6},
    WeightedKey{KEY_STATUS, 6}, WeightedKey{KEY_SETUP, 6},  WeightedKey{KEY_F1, 8},
    WeightedKey{KEY_F2, 8},     WeightedKey{KEY_F3, 8},     WeightedKey{KEY_F4, 8},
    WeightedKey{KEY_F5, 8},     WeightedKey{KEY_ENTER, 5},  WeightedKey{KEY_BACK, 4},
    WeightedKey{KEY_CANCEL, 4}, WeightedKey{KEY_UP, 3},     WeightedKey{KEY_DOWN, 3},
    WeightedKey{KEY_UNIT1, 2},  WeightedKey{KEY_UNIT2, 2},  WeightedKey{KEY_UNIT3, 2},
    WeightedKey{KEY_UNIT4, 2},  WeightedKey{KEY_DOT, 1},    WeightedKey{KEY_SIGN, 1},
    WeightedKey{KEY_0, 1},      WeightedKey{KEY_1, 2},      WeightedKey{KEY_2, 1},
    WeightedKey{KEY_3, 1},      WeightedKey{KEY_4, 1},      WeightedKey{KEY_5, 2},
    WeightedKey{KEY_6, 1},      WeightedKey{KEY_7, 1},      WeightedKey{KEY_8, 1},
    WeightedKey{KEY_9, 1},      WeightedKey{KEY_PRESET, 1},
};

// The kinds of event and their weights (per 1000).
enum class Kind { kKey, kKnob, kHold, kWait, kGame, kOnOff, kSave, kCommand };
struct WeightedKind {
  Kind kind;
  int weight;
};
constexpr std::array kKinds{
    WeightedKind{Kind::kKey, 700},   WeightedKind{Kind::kKnob, 80}, WeightedKind{Kind::kHold, 10},
    WeightedKind{Kind::kWait, 30},   WeightedKind{Kind::kGame, 5},  WeightedKind{Kind::kOnOff, 3},
    WeightedKind{Kind::kSave, 4},    WeightedKind{Kind::kCommand, 168},
};

// Commands without parameters, answered at once or after a transfer.
constexpr std::array<const char*, 12> kPlainCommands{
    "ID\r", "CV\r", "IS\r", "RD\r", "RT\r", "LD\r", "LK\r", "QS\r", "QM\r", "DS\r", "ST\r", "SO\r"};
constexpr std::array<int, 11> kItems{10, 11, 12, 13, 50, 51, 100, 101, 102, 103, 232};
constexpr std::array<const char*, 4> kCableNames{"M1", "M2", "Mon key", "RG-58"};
constexpr std::array<const char*, 4> kDatasetNames{"DATASET.000", "DATASET.001", "M.1", "X.999"};

std::string Format(const char* pFormat, int a, int b = 0, int c = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pFormat, a, b, c);
  return text;
}

// The item that a draw in 0 .. (sum of weights - 1) falls on.
template <typename T>
const T& Pick(std::span<const T> items, int draw) {
  for (const T& item : items) {
    draw -= item.weight;
    if (draw < 0) return item;
  }
  return items.back();
}

template <typename T, std::size_t N>
int WeightSum(const std::array<T, N>& items) {
  int sum = 0;
  for (const T& item : items) sum += item.weight;
  return sum;
}

}  // namespace

int EventStream::Uniform(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(mRandom);
}

void EventStream::Key(std::uint8_t key) {
  // A full key ring takes nothing: the window's key is lost, as it is there.
  if (SIM_PutKeyPress(key)) {
    mLine.Run(40);
    SIM_PutKeyRelease(key);
  }
  mLine.Run(static_cast<std::uint32_t>(Uniform(20, 250)));
}

std::string EventStream::PlayKey() {
  static const int sum = WeightSum(kKeys);
  const WeightedKey& key = Pick(std::span<const WeightedKey>(kKeys), Uniform(0, sum - 1));
  Key(key.key);
  return "key " + std::to_string(key.key);
}

std::string EventStream::PlayKnob() {
  const int steps = Uniform(1, 6);
  const std::uint8_t key = Uniform(0, 1) == 0 ? KEY_LEFT : KEY_RIGHT;
  for (int i = 0; i < steps; ++i) Key(key);
  return "knob " + std::to_string(key) + " x" + std::to_string(steps);
}

// STATUS, F1 and the game's digit, a few moves, then BACK or CANCEL.
std::string EventStream::PlayGame() {
  const std::uint8_t game = static_cast<std::uint8_t>(KEY_6 + Uniform(0, 2));
  Key(KEY_STATUS);
  Key(KEY_F1);
  Key(game);
  const int moves = Uniform(5, 40);
  for (int i = 0; i < moves; ++i) {
    const int draw = Uniform(0, 10);
    Key(draw == 10 ? static_cast<std::uint8_t>(KEY_ENTER) : static_cast<std::uint8_t>(KEY_0 + draw));
    if (Uniform(0, 3) == 0) mLine.Run(static_cast<std::uint32_t>(Uniform(100, 1500)));
  }
  Key(Uniform(0, 1) == 0 ? KEY_BACK : KEY_CANCEL);
  return "game " + std::to_string(game) + " moves " + std::to_string(moves);
}

std::string EventStream::PlayCommand() {
  std::string line;
  switch (Uniform(0, 9)) {
    case 0:
    case 1:
      line = kPlainCommands[static_cast<std::size_t>(Uniform(0, kPlainCommands.size() - 1))];
      break;
    case 2:
      line = Format("WD\r%d,%d,%d\r", Uniform(2000, 2030), Uniform(1, 12), Uniform(1, 28));
      break;
    case 3:
      line = Format("WT\r%d,%d,%d\r", Uniform(0, 23), Uniform(0, 59), Uniform(0, 59));
      break;
    case 4:
      line = Format("QI\r%d\r", kItems[static_cast<std::size_t>(Uniform(0, kItems.size() - 1))]);
      break;
    case 5:
      line = Uniform(0, 1) == 0 ? "QW\r'A'\r" : "QW\r'R'\r";
      break;
    case 6: {
      const char* pName = kCableNames[static_cast<std::size_t>(Uniform(0, kCableNames.size() - 1))];
      line = std::string("PK\r\"") + pName + "\",2010,6,15,12,30,45,\"monkey\"," +
             Format("%d.0e6,", Uniform(100, 299)) + Format("%d.0,0.1,%d.0,0.2\r", Uniform(1, 900),
                                                           Uniform(1000, 3000));
      break;
    }
    case 7: {
      const char* pName = kCableNames[static_cast<std::size_t>(Uniform(0, kCableNames.size() - 1))];
      line = std::string(Uniform(0, 1) == 0 ? "QK" : "DK") + "\r'" + pName + "'\r";
      break;
    }
    case 8: {
      const char* pName =
          kDatasetNames[static_cast<std::size_t>(Uniform(0, kDatasetNames.size() - 1))];
      line = std::string(Uniform(0, 1) == 0 ? "QD" : "DD") + "\r'" + pName + "'\r";
      break;
    }
    default:
      line = "QD\r''\r";
      break;
  }
  mLine.Send(line);
  mLine.Run(static_cast<std::uint32_t>(Uniform(50, 600)));
  std::string shown = line;
  for (char& c : shown) {
    if (c == '\r') c = '|';
  }
  return "line " + shown;
}

std::string EventStream::PlayNext() {
  static const int sum = WeightSum(kKinds);
  switch (Pick(std::span<const WeightedKind>(kKinds), Uniform(0, sum - 1)).kind) {
    case Kind::kKey:
      return PlayKey();
    case Kind::kKnob:
      return PlayKnob();
    case Kind::kHold: {
      const std::uint8_t key = Uniform(0, 1) == 0 ? KEY_UP : KEY_DOWN;
      const auto ms = static_cast<std::uint32_t>(Uniform(500, 3000));
      if (SIM_PutKeyPress(key)) {
        mLine.Run(ms);
        SIM_PutKeyRelease(key);
      }
      mLine.Run(100);
      return "hold " + std::to_string(key) + " " + std::to_string(ms) + " ms";
    }
    case Kind::kWait: {
      const auto ms = static_cast<std::uint32_t>(Uniform(500, 4000));
      mLine.Run(ms);
      return "wait " + std::to_string(ms) + " ms";
    }
    case Kind::kGame:
      return PlayGame();
    case Kind::kOnOff:
      kvx_testing::AskOnOffPress();
      mLine.Run(static_cast<std::uint32_t>(Uniform(200, 6000)));
      return "on/off";
    case Kind::kSave:
      // SAVE, its SAVE soft key and ENTER: a dataset under the default name.
      for (const std::uint8_t key : {KEY_SAVE, KEY_F1, KEY_ENTER}) Key(key);
      mLine.Run(1000);
      return "save";
    case Kind::kCommand:
      return PlayCommand();
  }
  return "none";
}

}  // namespace monkey

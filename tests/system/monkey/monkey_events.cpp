// monkey_events.cpp - the random stream of monkey_events.h.
//
// The weights favour the keys that open screens, bars, menus and boxes;
// digits, units and the knob fill the boxes; ON/OFF, PRESET and the games
// come now and then. A remote command is a well-formed line, sent between
// key events as a PC program would send it; some stop half way, as a client
// that hangs, and some come while a screen holds what they change (the
// SAVE dialog, the lists), which the user then closes.
#include "monkey_events.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "apl.h"
#include "ios_kbd.h"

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
enum class Kind {
  kKey, kKnob, kHold, kWait, kGame, kOnOff, kSave, kCommand, kHalfLine, kScreenAndPool
};
struct WeightedKind {
  Kind kind;
  int weight;
};
constexpr std::array kKinds{
    WeightedKind{Kind::kKey, 600},     WeightedKind{Kind::kKnob, 80},
    WeightedKind{Kind::kHold, 10},     WeightedKind{Kind::kWait, 30},
    WeightedKind{Kind::kGame, 5},      WeightedKind{Kind::kOnOff, 3},
    WeightedKind{Kind::kSave, 6},      WeightedKind{Kind::kCommand, 200},
    WeightedKind{Kind::kHalfLine, 25}, WeightedKind{Kind::kScreenAndPool, 40},
};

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

// The keys that open the screens holding a dataset or a cable name: SAVE
// and its soft keys (the save dialog, the lists), SETUP and MEAS with
// theirs (the cable list and the measurements).
constexpr std::array<std::uint8_t, 3> kScreenMenus{KEY_SAVE, KEY_SETUP, KEY_MEAS};
constexpr std::array<std::uint8_t, 5> kSoftKeys{KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5};
constexpr std::array<std::uint8_t, 5> kClosingKeys{KEY_ENTER, KEY_BACK, KEY_CANCEL, KEY_ENTER,
                                                   KEY_F1};
constexpr std::array<std::uint8_t, 13> kBrowsingKeys{
    KEY_FREQ, KEY_SPAN, KEY_AMPT, KEY_BW,  KEY_SWEEP, KEY_TRACE, KEY_MKR,
    KEY_MEAS, KEY_SAVE, KEY_STATUS, KEY_SETUP, KEY_F1, KEY_LEFT};

// In standby, the chance per event that the user switches on.
constexpr int kSwitchOnPercent = 10;

// The bits of IS's status word that tell the power state.
constexpr unsigned long kIsService = 0x0001;
constexpr unsigned long kIsStandby = 0x0002;
constexpr unsigned long kIsOn = 0x2000;

// The reader of the line gives up after 10 s without a byte.
constexpr int kReadTimeoutMs = 10000;

}  // namespace

std::string Shown(const std::string& line) {
  constexpr std::size_t kShownMax = 120;
  std::string shown;
  for (const char c : line.substr(0, kShownMax)) {
    if (c == '\r') {
      shown += '|';
    } else {
      shown += c >= ' ' && c <= '~' ? c : '.';
    }
  }
  if (line.size() > kShownMax) shown += "... (" + std::to_string(line.size()) + " bytes)";
  return shown;
}

void EventStream::Key(std::uint8_t key) {
  // A full key ring takes nothing: the window's key is lost, as it is there.
  mActions.Key(key, static_cast<std::uint32_t>(mRandom.Uniform(20, 250)));
}

std::string EventStream::PlayKey() {
  static const int sum = WeightSum(kKeys);
  const WeightedKey& key = Pick(std::span<const WeightedKey>(kKeys), mRandom.Uniform(0, sum - 1));
  Key(key.key);
  return "key " + std::to_string(key.key);
}

std::string EventStream::PlayKnob() {
  const int steps = mRandom.Uniform(1, 6);
  const std::uint8_t key = mRandom.Uniform(0, 1) == 0 ? KEY_LEFT : KEY_RIGHT;
  for (int i = 0; i < steps; ++i) Key(key);
  return "knob " + std::to_string(key) + " x" + std::to_string(steps);
}

// STATUS, F1 and the game's digit, a few moves, then BACK or CANCEL.
std::string EventStream::PlayGame() {
  const std::uint8_t game = static_cast<std::uint8_t>(KEY_6 + mRandom.Uniform(0, 2));
  Key(KEY_STATUS);
  Key(KEY_F1);
  Key(game);
  const int moves = mRandom.Uniform(5, 40);
  for (int i = 0; i < moves; ++i) {
    const int draw = mRandom.Uniform(0, 10);
    Key(draw == 10 ? static_cast<std::uint8_t>(KEY_ENTER) : static_cast<std::uint8_t>(KEY_0 + draw));
    if (mRandom.Uniform(0, 3) == 0) mActions.Run(static_cast<std::uint32_t>(mRandom.Uniform(100, 1500)));
  }
  Key(mRandom.Uniform(0, 1) == 0 ? KEY_BACK : KEY_CANCEL);
  return "game " + std::to_string(game) + " moves " + std::to_string(moves);
}

void EventStream::Announce(const std::string& bytes) const {
  if (!mTraceLines) return;
  std::printf("  sending %s\n", Shown(bytes).c_str());
  std::fflush(stdout);
}

void EventStream::NoteWhole(const std::string& line) {
  if (line == mCommands.ServiceLine()) mServiceWordPending = true;
}

// The state as the instrument tells it: once CV is answered the line has
// worked through the lines before it (an XON first frees a port held by
// an XOFF, a CR ends a half line), 200 ms let the application act on what
// a command posted, then IS answers. CV's answer is awaited as text, not
// as the next line: lines sent before may still be answered ahead of it.
// Nothing when the line does not catch up.
std::optional<std::uint32_t> EventStream::AskState() {
  constexpr int kTries = 10;
  bool caughtUp = false;
  for (int i = 0; i < kTries && !caughtUp; ++i) {
    mActions.Exchange("\x11\r", 1, 2000);
    caughtUp = mActions.ExchangeUntil("CV\r", "1993.0\r", 12000).find("1993.0\r") != std::string::npos;
  }
  if (!caughtUp) return std::nullopt;
  mActions.Run(200);
  const std::string answer = mActions.Exchange("IS\r", 2, 10000);
  if (answer.rfind("0\r", 0) != 0 || answer.size() < 3) return std::nullopt;
  const unsigned long word = std::strtoul(answer.c_str() + 2, nullptr, 10);
  if ((word & kIsService) != 0) return APL_STATE_SERVICE;
  if ((word & kIsStandby) != 0) return APL_STATE_STANDBY;
  if ((word & kIsOn) != 0) return APL_STATE_ON;
  return APL_GetState();
}

// The instrument's state; while the service word it was sent is not yet
// answered for, it is asked. A line that does not catch up leaves the
// stream playing as in the service state, which nothing can leave.
std::uint32_t EventStream::State() {
  if (!mServiceWordPending) return APL_GetState();
  const std::optional<std::uint32_t> asked = AskState();
  if (!asked) return APL_STATE_SERVICE;
  mServiceWordPending = false;
  return *asked;
}

std::string EventStream::PlayLine(const std::string& line, const char* pWhat) {
  if (line == kFinalLine) {
    // The service word may have gone out without the state having changed
    // yet (or at all): the shut-down then waits for a later draw.
    if (APL_GetState() != APL_STATE_SERVICE) return std::string(pWhat) + " " + Shown(line) + " (left out)";
    mFinalDrawn = true;
    mActions.Shutdown();
    return std::string(pWhat) + " " + Shown(line) + " (final, sent by the end)";
  }
  NoteWhole(line);
  Announce(line);
  mActions.Send(line);
  mActions.Run(static_cast<std::uint32_t>(mRandom.Uniform(50, 600)));
  return std::string(pWhat) + " " + Shown(line);
}

// A command cut anywhere; the client then waits past the reader's
// time-out, or goes on at once, so the next bytes end the line.
std::string EventStream::PlayHalfLine() {
  const std::string line = mCommands.Any(State());
  if (line == kFinalLine) return PlayLine(line, "line");
  const std::size_t sent = static_cast<std::size_t>(mRandom.Uniform(1, static_cast<int>(line.size()) - 1));
  Announce(line.substr(0, sent));
  mActions.Send(line.substr(0, sent));
  const int ms = mRandom.Percent(60) ? kReadTimeoutMs + mRandom.Uniform(100, 2000) : mRandom.Uniform(10, 3000);
  mActions.Run(static_cast<std::uint32_t>(ms));
  return "half line (" + std::to_string(sent) + " bytes, then " + std::to_string(ms) + " ms) " +
         Shown(line.substr(0, sent));
}

// A screen that shows a dataset or a cable name is open when a PC changes
// the pool or the cables; then the user closes or confirms it.
std::string EventStream::PlayScreenAndPool() {
  const std::uint8_t menu = mRandom.Percent(60) ? static_cast<std::uint8_t>(KEY_SAVE) : mRandom.Pick(kScreenMenus);
  const std::uint8_t soft = mRandom.Percent(60) ? static_cast<std::uint8_t>(KEY_F1) : mRandom.Pick(kSoftKeys);
  Key(menu);
  Key(soft);
  const std::string line = mCommands.PoolChange();
  NoteWhole(line);
  Announce(line);
  mActions.Send(line);
  mActions.Run(static_cast<std::uint32_t>(mRandom.Uniform(200, 1500)));
  const int closing = mRandom.Uniform(1, 2);
  std::string keys;
  for (int i = 0; i < closing; ++i) {
    const std::uint8_t key = mRandom.Pick(kClosingKeys);
    Key(key);
    keys += " " + std::to_string(key);
  }
  return "screen " + std::to_string(menu) + "," + std::to_string(soft) + " line " + Shown(line) +
         " then keys" + keys;
}

std::string EventStream::PlayBrowsing() {
  const std::uint8_t key = mRandom.Pick(kBrowsingKeys);
  Key(key);
  return "browse " + std::to_string(key);
}

std::string EventStream::PlayNext() {
  static const int sum = WeightSum(kKinds);
  // A user finds the instrument in standby and soon switches it on again:
  // the stream plays on the instrument that is on most of the time.
  if (APL_GetState() == APL_STATE_STANDBY && mRandom.Percent(kSwitchOnPercent)) {
    mActions.OnOff(static_cast<std::uint32_t>(mRandom.Uniform(200, 6000)));
    return "on/off (from standby)";
  }
  switch (Pick(std::span<const WeightedKind>(kKinds), mRandom.Uniform(0, sum - 1)).kind) {
    case Kind::kKey:
      return PlayKey();
    case Kind::kKnob:
      return PlayKnob();
    case Kind::kHold: {
      const std::uint8_t key = mRandom.Uniform(0, 1) == 0 ? KEY_UP : KEY_DOWN;
      const auto ms = static_cast<std::uint32_t>(mRandom.Uniform(500, 3000));
      mActions.Hold(key, ms);
      return "hold " + std::to_string(key) + " " + std::to_string(ms) + " ms";
    }
    case Kind::kWait: {
      const auto ms = static_cast<std::uint32_t>(mRandom.Uniform(500, 4000));
      mActions.Run(ms);
      return "wait " + std::to_string(ms) + " ms";
    }
    case Kind::kGame:
      // The games' launcher switches off, which in the service state ends
      // in the off state.
      if (State() == APL_STATE_SERVICE) return PlayKey();
      return PlayGame();
    case Kind::kOnOff:
      // In the service state ON/OFF leaves it, into the off state.
      if (State() == APL_STATE_SERVICE) return PlayKey();
      mActions.OnOff(static_cast<std::uint32_t>(mRandom.Uniform(200, 6000)));
      return "on/off";
    case Kind::kSave:
      // SAVE, its SAVE soft key and ENTER: a dataset under the default name.
      for (const std::uint8_t key : {KEY_SAVE, KEY_F1, KEY_ENTER}) Key(key);
      mActions.Run(1000);
      return "save";
    case Kind::kCommand:
      return PlayLine(mCommands.Any(State()), "line");
    case Kind::kHalfLine:
      return PlayHalfLine();
    case Kind::kScreenAndPool:
      return PlayScreenAndPool();
  }
  return "none";
}

}  // namespace monkey

// kbm_keys_test.cpp - key processing end to end on the virtual clock: the
// test places presses and releases in the key ring as the window does,
// "KEY_TASK" and the keyboard scan write "KBDPIPE", and "KBMKYPRC" calls a
// recording key function that returns scripted repeat waits.
#include "kbm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cti.h"
#include "dob.h"
#include "drv_uart.h"
#include "drv_keys.h"
#include "hal_subs.h"
#include "idb.h"
#include "idh.h"
#include "ios_kbd.h"
#include "isp_subs.h"
#include "itm.h"
#include "krn.h"
#include "krn_testing.h"
#include "sim_keys.h"
#include "sin.h"
#include "sys_subs.h"
#include "test_data_root.h"

namespace {

using testing::ElementsAreArray;

struct KeyEvent {
  std::uint32_t ms;  // since the first event of the run
  std::uint8_t kind;
  std::uint8_t single;
  std::uint16_t data;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
  friend std::ostream& operator<<(std::ostream& os, const KeyEvent& e) {
    return os << "(" << e.ms << " ms, " << int{e.kind} << ", " << int{e.single} << ", "
              << e.data << ")";
  }
};

// The recording key function: the events with their virtual time and the
// scripted waits (the last one repeats).
std::vector<KeyEvent> sEvents;
std::vector<std::uint16_t> sWaits;
std::uint64_t sFirstTick = 0;
std::vector<std::uint64_t> sTimeoutTicks;

std::uint16_t RecordKey(std::uint8_t kind, std::uint8_t single, std::uint16_t data) {
  const std::uint64_t tick = KRN_RetrieveClock();
  if (sEvents.empty()) sFirstTick = tick;
  const std::size_t call = sEvents.size();
  sEvents.push_back({static_cast<std::uint32_t>((tick - sFirstTick) * KRN_TICK_MS), kind, single, data});
  if (sWaits.empty()) return 0;
  return sWaits[std::min(call, sWaits.size() - 1)];
}

void RecordTimeout() { sTimeoutTicks.push_back(KRN_RetrieveClock()); }

// The system services, the clock, the keyboard scan and the key ring with
// "KEY_TASK", then the key processing.
void Hook(void*) {
  SIN_Init();
  IDB_Init();
  IDB_SetExitOnAssertion(1);
  ITM_Init();
  DOB_Init();
  IDH_Init();
  CTI_Init();
  DRV_UartInit();
  DRV_KeyInit();
  IOS_Init();
  KBM_Init();
  ITM_Startup();
  DOB_Startup();
  CTI_Startup();
  IOS_Startup();
  SIM_Startup();
  KBM_Startup();
}

// One action of the window: at `ms` (after the previous action) press or
// release a key.
struct Put {
  std::uint32_t afterMs;
  std::uint8_t key;
  bool press;
};

struct Scenario {
  const char* name;
  std::uint32_t numericMode;
  std::vector<std::uint16_t> waits;
  std::vector<Put> puts;
  std::uint32_t runAfterMs;  // virtual time after the last action
  std::vector<KeyEvent> expected;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

constexpr std::uint16_t Pair(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first | (second << 8));
}

class KeyProcessing : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sEvents.clear();
    sWaits.clear();
    sTimeoutTicks.clear();
    kernel_ = std::make_unique<krn_testing::VirtualKernel>(Hook);
    // Past the start, where the kernel's tick count does not yet follow the
    // virtual time.
    kernel_->RunFor(1000);
  }
  void TearDown() override { kernel_.reset(); }

  krn_testing::TemporaryRoot root_;

  void Play(const std::vector<Put>& puts, std::uint32_t runAfterMs) {
    for (const Put& put : puts) {
      kernel_->RunFor(put.afterMs);
      ASSERT_TRUE(put.press ? SIM_PutKeyPress(put.key) : SIM_PutKeyRelease(put.key));
    }
    kernel_->RunFor(runAfterMs);
  }

  std::unique_ptr<krn_testing::VirtualKernel> kernel_;
};

const std::vector<Scenario> kScenarios = {
    {"HoldFreqRepeatsAfter500ThenEvery100", 1, {500, 100},
     {{0, KEY_FREQ, true}, {760, KEY_FREQ, false}}, 500,
     {{0, 1, 1, KEY_FREQ}, {500, 2, 1, KEY_FREQ}, {600, 2, 1, KEY_FREQ},
      {700, 2, 1, KEY_FREQ}, {760, 0, 1, KEY_FREQ}}},
    {"AWaitOfZeroGivesNoRepeats", 1, {0},
     {{0, KEY_FREQ, true}, {3000, KEY_FREQ, false}}, 500,
     {{0, 1, 1, KEY_FREQ}, {3000, 0, 1, KEY_FREQ}}},
    {"NumericModeTwoKeyTwoThreeTimesGivesABCThenAcceptsC", 0, {0},
     {{0, KEY_2, true}, {100, KEY_2, false}, {200, KEY_2, true}, {100, KEY_2, false},
      {200, KEY_2, true}, {100, KEY_2, false}}, 2000,
     {{0, 1, 1, 'a'}, {100, 0, 1, 'a'}, {300, 1, 1, 'b'}, {400, 0, 1, 'b'},
      {600, 1, 1, 'c'}, {700, 0, 1, 'c'}, {1700, 3, 1, 'c'}}},
    {"AnotherLetterKeyAcceptsThePendingLetterFirst", 0, {0},
     {{0, KEY_2, true}, {100, KEY_2, false}, {200, KEY_3, true}, {100, KEY_3, false}}, 2000,
     {{0, 1, 1, 'a'}, {100, 0, 1, 'a'}, {300, 3, 1, 'a'}, {300, 1, 1, 'd'},
      {400, 0, 1, 'd'}, {1400, 3, 1, 'd'}}},
    {"HoldingSevenCyclesThroughItsLetters", 0, {200},
     {{0, KEY_7, true}, {1900, KEY_7, false}}, 200,
     {{0, 1, 1, 'p'}, {200, 2, 1, 'q'}, {400, 2, 1, 'r'}, {600, 2, 1, 's'},
      {800, 2, 1, '7'}, {1000, 2, 1, 'P'}, {1200, 2, 1, 'Q'}, {1400, 2, 1, 'R'},
      {1600, 2, 1, 'S'}, {1800, 2, 1, 'p'}, {1900, 0, 1, 'p'}}},
    {"InNumericModeTheDigitsArePlainKeys", 1, {0},
     {{0, KEY_7, true}, {100, KEY_7, false}}, 2000,
     {{0, 1, 1, KEY_7}, {100, 0, 1, KEY_7}}},
    {"TheKnobGivesOnePressAndReleaseWhateverTheSteps", 1, {500},
     {{0, KEY_RIGHT, true}, {0, KEY_RIGHT, false}, {300, KEY_LEFT, true},
      {0, KEY_LEFT, false}}, 1000,
     {{0, 1, 1, KEY_RIGHT}, {0, 0, 1, KEY_RIGHT}, {300, 1, 1, KEY_LEFT},
      {300, 0, 1, KEY_LEFT}}},
    {"ASecondKeyTurnsTheHeldKeyIntoAPair", 1, {0},
     {{0, KEY_SPAN, true}, {100, KEY_UP, true}, {100, KEY_UP, false},
      {0, KEY_SPAN, false}}, 500,
     {{0, 1, 1, KEY_SPAN}, {100, 0, 1, KEY_SPAN}, {100, 1, 0, Pair(KEY_SPAN, KEY_UP)},
      {200, 0, 0, Pair(KEY_SPAN, KEY_UP)}}},
    {"AThirdKeyReleasesThePairAndNothingMoreComesUntilAllAreUp", 1, {0},
     {{0, KEY_SPAN, true}, {100, KEY_UP, true}, {100, KEY_DOWN, true},
      {100, KEY_DOWN, false}, {100, KEY_UP, false}, {100, KEY_SPAN, false},
      {200, KEY_FREQ, true}, {100, KEY_FREQ, false}}, 500,
     {{0, 1, 1, KEY_SPAN}, {100, 0, 1, KEY_SPAN}, {100, 1, 0, Pair(KEY_SPAN, KEY_UP)},
      {200, 0, 0, Pair(KEY_SPAN, KEY_UP)}, {700, 1, 1, KEY_FREQ}, {800, 0, 1, KEY_FREQ}}},
};

class KeyScenario : public KeyProcessing, public testing::WithParamInterface<Scenario> {};

TEST_P(KeyScenario, GivesItsEventsAtTheirTimes) {
  const Scenario& scenario = GetParam();
  sWaits = scenario.waits;
  KBM_SetupNumericMode(scenario.numericMode);
  KBM_SetupKeyFunction(RecordKey);
  Play(scenario.puts, scenario.runAfterMs);
  EXPECT_THAT(sEvents, ElementsAreArray(scenario.expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

// Without a key function the press is dropped and the task waits for the
// next change instead of repeating: a function installed while the key is
// held sees only the release.
TEST_F(KeyProcessing, WithoutAKeyFunctionEventsAreDroppedAndNothingRepeats) {
  sWaits = {100};
  Play({{0, KEY_FREQ, true}}, 300);
  EXPECT_EQ(KBM_SetupKeyFunction(RecordKey), nullptr);
  Play({{700, KEY_FREQ, false}}, 500);
  ASSERT_EQ(sEvents.size(), 1u);
  EXPECT_EQ(sEvents[0].kind, KBM_KEY_RELEASED);
  EXPECT_EQ(sEvents[0].data, KEY_FREQ);
  EXPECT_EQ(KBM_SetupKeyFunction(nullptr), RecordKey);
}

// The time-out function runs after every key time-out without a key; a new
// time-out starts its wait at once.
TEST_F(KeyProcessing, TheTimeoutFunctionRunsAfterEveryPeriodAndANewTimeoutActsAtOnce) {
  KBM_SetupTimeoutFunction(RecordTimeout);
  kernel_->RunFor(1000);
  ASSERT_GE(sTimeoutTicks.size(), 9u);
  for (std::size_t i = 1; i < sTimeoutTicks.size(); ++i) {
    EXPECT_EQ(sTimeoutTicks[i] - sTimeoutTicks[i - 1], 100u / KRN_TICK_MS) << i;
  }

  sTimeoutTicks.clear();
  const std::uint64_t setAt = KRN_RetrieveClock();
  KBM_SetupKeyTimeout(1000);
  kernel_->RunFor(2500);
  // The old wait may still end before the wake-up byte of the next scan
  // (every 3 ticks) arrives; from that byte on the new time-out counts.
  while (!sTimeoutTicks.empty() && sTimeoutTicks.front() - setAt <= 100u / KRN_TICK_MS) {
    sTimeoutTicks.erase(sTimeoutTicks.begin());
  }
  ASSERT_EQ(sTimeoutTicks.size(), 2u);
  EXPECT_LE(sTimeoutTicks[0] - setAt, 1000u / KRN_TICK_MS + 3);
  EXPECT_EQ(sTimeoutTicks[1] - sTimeoutTicks[0], 1000u / KRN_TICK_MS);

  // A key press and release restart the wait; the calls go on afterwards.
  KBM_SetupKeyFunction(RecordKey);
  sTimeoutTicks.clear();
  Play({{0, KEY_BW, true}, {2000, KEY_BW, false}}, 2100);
  ASSERT_EQ(sEvents.size(), 2u);
  ASSERT_EQ(sTimeoutTicks.size(), 2u);  // none while the key was held
  const std::uint64_t releasedAt = sFirstTick + sEvents[1].ms / KRN_TICK_MS;
  EXPECT_EQ(sTimeoutTicks[0] - releasedAt, 1000u / KRN_TICK_MS);
}

// A receiver that switches the keypad to digits when it takes a '.' (as
// the dataset name's box does).
std::uint16_t DigitsAfterDot(std::uint8_t kind, std::uint8_t single, std::uint16_t data) {
  if (kind == KBM_ALPHA_ACCEPTED && data == '.') KBM_SetupNumericMode(1);
  return RecordKey(kind, single, data);
}

// A letter key pressed while '.' is pending makes it final, and the key
// then comes as the plain digit key the receiver asked for, not as a letter.
TEST_F(KeyProcessing, AKeyAfterALetterThatTurnedOnDigitsIsAPlainKey) {
  KBM_SetupNumericMode(0);
  KBM_SetupKeyFunction(DigitsAfterDot);
  Play({{0, KEY_DOT, true}, {100, KEY_DOT, false}, {200, KEY_7, true}, {100, KEY_7, false},
        {200, KEY_0, true}, {100, KEY_0, false}},
       2000);
  const std::vector<KeyEvent> expected = {
      {0, 1, 1, '.'},       {100, 0, 1, '.'},     {300, 3, 1, '.'},     {300, 1, 1, KEY_7},
      {400, 0, 1, KEY_7},   {600, 1, 1, KEY_0},   {700, 0, 1, KEY_0}};
  EXPECT_THAT(sEvents, ElementsAreArray(expected));
}

TEST(KeyProcessingSetup, NumericModeIsOnAfterInitAndTheSetterReturnsTheFlag) {
  KBM_Init();
  EXPECT_EQ(KBM_QueryNumericMode(), 1u);
  EXPECT_EQ(KBM_SetupNumericMode(0), 0u);
  EXPECT_EQ(KBM_QueryNumericMode(), 0u);
}

}  // namespace

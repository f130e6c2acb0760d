// drv_dcon_test.cpp - the data controller's setups and their register
// words, the list RAM and the settling timer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drv_dcon.h"

namespace {

using Registers = DRV_DCON_REGISTERS;

// Fixture for the data controller tests. Each test starts from zeroed simulated registers and
// freshly initialised drivers, with neither the controller nor the settling timer enabled, so a
// test that applies a setup must call DRV_DconEnable(1) first.
class DconTest : public testing::Test {
 protected:
  void SetUp() override {
    // The data controller as a new program finds it: INIT keeps the
    // registers (an earlier test's trigger bit among them).
    DRV_DconRegisters() = Registers{};
    // Runs after the registers are cleared, so anything the two Init calls put into them is still
    // there when the test begins.
    DRV_DconInit();
    DRV_StmInit();
  }
  // The reference is const: past SetUp, the tests in this class change the registers through
  // driver calls alone.
  static const Registers& Regs() { return DRV_DconRegisters(); }
};

// ---------------------------------------------------------------------------
// G setups

struct GLayoutCase {
  // Shown by SCOPED_TRACE when a row fails, since the rows share one loop.
  const char* name;
  // Runs on a fresh, unchecked setup. An empty lambda leaves the defaults, which is how the
  // "default" rows read them.
  std::function<void(DCON_HANDLE)> set;
  // Pointer to member, so that a row can name the one register it compares.
  std::uint32_t Registers::*reg;
  // The whole register word, not just the changed field: a setter that disturbs a neighbouring
  // field fails its row too.
  std::uint32_t expected;
};

// Two fields explain the less obvious words. The decimation stands in the low bits and its half
// from bit 24 up: 6 gives 6 and 3, hence 0x23000006. A gain is scaled below 1 by a power of two
// and stored in 4096ths, with the shift at bit 12: 3.0 is 0.75 * 4, so shift 2 and 3072, and
// 3.417375 * 1024 is 3499.39, cut to 3499.
const GLayoutCase kGLayoutCases[] = {
    {"default ddc", [](DCON_HANDLE) {}, &Registers::DCON_DDC_CTRL, 0x21000001},
    {"default detect", [](DCON_HANDLE) {}, &Registers::DCON_DETECT_CTRL, 0x4000},
    {"default sweep", [](DCON_HANDLE) {}, &Registers::DCON_SWEEP_CTRL, 0x5402004},
    {"default flags", [](DCON_HANDLE) {}, &Registers::DCON_TRIG_FLAGS, 0x6000006},
    {"default high", [](DCON_HANDLE) {}, &Registers::DCON_TRIG_LEVEL_HIGH, 0x1000},
    {"default low", [](DCON_HANDLE) {}, &Registers::DCON_TRIG_LEVEL_LOW, 0x111},
    {"dsf 2", [](DCON_HANDLE h) { DRV_DconSetDdcDsf(h, 2); }, &Registers::DCON_DDC_CTRL, 0x21000002},
    {"dsf 6", [](DCON_HANDLE h) { DRV_DconSetDdcDsf(h, 6); }, &Registers::DCON_DDC_CTRL, 0x23000006},
    {"dsf 8", [](DCON_HANDLE h) { DRV_DconSetDdcDsf(h, 8); }, &Registers::DCON_DDC_CTRL, 0x24000008},
    {"gain 3", [](DCON_HANDLE h) { DRV_DconSetGain(h, 3.0f); }, &Registers::DCON_GAIN, (2u << 12) | 3072},
    {"gain 0.5 on",
     [](DCON_HANDLE h) {
       // 0.5 is already below 1, so the shift is 0 and the fraction is 0.5 * 4096 = 2048. The
       // enable call adds bit 15 and leaves the fraction alone.
       DRV_DconSetGain(h, 0.5f);
       DRV_DconSetGainEnable(h, 1);
     },
     &Registers::DCON_GAIN, 0x8000 | 2048},
    {"gain 3.417375",
     [](DCON_HANDLE h) { DRV_DconSetGain(h, 3.417375f); }, &Registers::DCON_GAIN, (2u << 12) | 3499},
    {"non-rms", [](DCON_HANDLE h) { DRV_DconSetNonRmsDetect(h, 1); }, &Registers::DCON_DETECT_CTRL, 0x34000},
    {"delay mode 1 sweep", [](DCON_HANDLE h) { DRV_DconSetTrigDelayMode(h, 1); },
     &Registers::DCON_SWEEP_CTRL, 0x5402404},
    {"delay mode 1 ctrl", [](DCON_HANDLE h) { DRV_DconSetTrigDelayMode(h, 1); },
     &Registers::DCON_TRIG_CTRL, 0x2},
    {"delay 171.798 s", [](DCON_HANDLE h) { DRV_DconSetTrigDelay(h, 171.798f); },
     &Registers::DCON_TRIG_DELAY, 4294950129u},
    {"delay mode 0 clears delay",
     [](DCON_HANDLE h) {
       // The delay is set first so that there is something to clear: mode 0 must bring the
       // 25000000 units of 1 s back to 0.
       DRV_DconSetTrigDelay(h, 1.0f);
       DRV_DconSetTrigDelayMode(h, 0);
     },
     &Registers::DCON_TRIG_DELAY, 0},
    {"time 1 s", [](DCON_HANDLE h) { DRV_DconSetTime(h, 1.0f); }, &Registers::DCON_TIME, 25000000},
    {"video 1 flags", [](DCON_HANDLE h) { DRV_DconSetVideoTrigger(h, 1); }, &Registers::DCON_TRIG_FLAGS, 0x7000006},
    {"video 2 flags", [](DCON_HANDLE h) { DRV_DconSetVideoTrigger(h, 2); }, &Registers::DCON_TRIG_FLAGS, 0x6000006},
    {"video ctrl", [](DCON_HANDLE h) { DRV_DconSetVideoTrigger(h, 2); }, &Registers::DCON_TRIG_CTRL, 0x100},
    {"video enable", [](DCON_HANDLE h) { DRV_DconSetVideoTrigger(h, 1); }, &Registers::DCON_TRIG_ENABLE, 0x1},
    {"video off",
     [](DCON_HANDLE h) {
       // Switched on and then off within one setup, so the 0 comes from the setter undoing its own
       // enable bit and not from a default.
       DRV_DconSetVideoTrigger(h, 1);
       DRV_DconSetVideoTrigger(h, 0);
     },
     &Registers::DCON_TRIG_ENABLE, 0},
    {"video level low", [](DCON_HANDLE h) { DRV_DconSetVideoLevel(h, 0); }, &Registers::DCON_TRIG_FLAGS, 0x4000006},
    {"video edge 1", [](DCON_HANDLE h) { DRV_DconSetVideoEdge(h, 1); }, &Registers::DCON_TRIG_FLAGS, 0x2000006},
    {"video edge 2", [](DCON_HANDLE h) { DRV_DconSetVideoEdge(h, 2); }, &Registers::DCON_TRIG_FLAGS, 0xA000006},
    {"ext 1 flags", [](DCON_HANDLE h) { DRV_DconSetExtTrigger(h, 1); }, &Registers::DCON_TRIG_FLAGS, 0x6000007},
    {"ext ctrl", [](DCON_HANDLE h) { DRV_DconSetExtTrigger(h, 2); }, &Registers::DCON_TRIG_CTRL, 0x4},
    {"ext enable", [](DCON_HANDLE h) { DRV_DconSetExtTrigger(h, 2); }, &Registers::DCON_TRIG_ENABLE, 0x40},
    {"ext level low", [](DCON_HANDLE h) { DRV_DconSetExtLevel(h, 0); }, &Registers::DCON_TRIG_FLAGS, 0x6000004},
    {"ext edge 1", [](DCON_HANDLE h) { DRV_DconSetExtEdge(h, 1); }, &Registers::DCON_TRIG_FLAGS, 0x6000002},
    {"ext edge 2", [](DCON_HANDLE h) { DRV_DconSetExtEdge(h, 2); }, &Registers::DCON_TRIG_FLAGS, 0x600000A},
    {"time sweep", [](DCON_HANDLE h) { DRV_DconSetSweepMode(h, SWP_MODE_TIME); }, &Registers::DCON_SWEEP_CTRL, 0x5402005},
    {"levels high", [](DCON_HANDLE h) { DRV_DconSetTrigLevels(h, 100, 200); }, &Registers::DCON_TRIG_LEVEL_HIGH, 200},
    {"levels low", [](DCON_HANDLE h) { DRV_DconSetTrigLevels(h, 100, 200); }, &Registers::DCON_TRIG_LEVEL_LOW, 100},
};

// Takes each row along the full path of a setup: new, set, check, apply, compare, delete. The
// registers are not cleared between rows, so an apply must also write the fields that stay at
// their defaults, or a value of the row before would show through.
TEST_F(DconTest, GSetupFieldsReachTheirRegisterBits) {
  DRV_DconEnable(1);
  for (const GLayoutCase& c : kGLayoutCases) {
    SCOPED_TRACE(c.name);
    // A new setup for each row brings the defaults back, so rows do not depend on their order.
    const DCON_HANDLE hSetup = DRV_DconNewGSetup();
    c.set(hSetup);
    // Must stand between the setter and the apply: applying a setup that is not marked checked
    // ends the program.
    DRV_DconCheckGSetup(hSetup);
    DRV_DconApplyGSetup(hSetup);
    EXPECT_EQ(Regs().*(c.reg), c.expected);
    EXPECT_EQ(DRV_DconGetActiveGSetup(), hSetup);
    // Looks at bit 0 alone and leaves the other bits of the register open.
    EXPECT_EQ(Regs().DCON_GSETUP_VALID & 1u, 1u);
    // There are two G setup entries, so without this delete the third row would find none free.
    DRV_DconDeleteGSetup(hSetup);
  }
}

// Applies filter choices and compares both filter words with the table entries that the filter
// table test reads directly. Non-RMS detection changes the second word by bit 16: 0x169B3B becomes
// 0x179B3B.
TEST_F(DconTest, TheVideoFilterWordsComeFromTheFilterTable) {
  DRV_DconEnable(1);
  struct Case {
    std::int32_t vbw;
    std::uint8_t nonRms;
    std::uint32_t word1;
    std::uint32_t word2;
  };
  // The last case pairs VBW_OFF with non-RMS detection and expects two zero words, so the non-RMS
  // bit must not be added when the filter is off.
  for (const Case& c : {Case{0, 0, 0x10000C67, 0x16CEDB}, Case{4, 0, 0x08000426, 0x169B3B},
                        Case{4, 1, 0x08000426, 0x179B3B}, Case{VBW_OFF, 1, 0, 0}}) {
    SCOPED_TRACE(c.vbw);
    const DCON_HANDLE hSetup = DRV_DconNewGSetup();
    // Video filter 0 is paired with 0 and the other cases with 4, which selects the table entries
    // (0, 0) and (4, 4).
    DRV_DconSetFilter(hSetup, c.vbw, (c.vbw == 0) ? 0 : 4);
    DRV_DconSetNonRmsDetect(hSetup, c.nonRms);
    DRV_DconCheckGSetup(hSetup);
    DRV_DconApplyGSetup(hSetup);
    EXPECT_EQ(Regs().DCON_VIDEO_FILTER[0], c.word1);
    EXPECT_EQ(Regs().DCON_VIDEO_FILTER[1], c.word2);
    DRV_DconDeleteGSetup(hSetup);
  }
}

// Reads the defaults first, then sets values that differ from them, so a getter that always
// answers its default is caught. The controller stays disabled: getters and setters work on the
// setup and need no registers.
TEST_F(DconTest, GettersAnswerInTheSettersTerms) {
  const DCON_HANDLE hSetup = DRV_DconNewGSetup();
  EXPECT_EQ(DRV_DconGetTrigDelayMode(hSetup), 0u);
  EXPECT_EQ(DRV_DconGetVideoEdge(hSetup), 0u);
  EXPECT_EQ(DRV_DconGetExtEdge(hSetup), 0u);
  EXPECT_EQ(DRV_DconGetVideoTrigger(hSetup), 0u);
  DRV_DconSetTrigDelayMode(hSetup, 2);
  // Comes after the mode call on purpose, because selecting delay mode 0 clears the delay.
  DRV_DconSetTrigDelay(hSetup, 0.001f);
  DRV_DconSetVideoTrigger(hSetup, 2);
  DRV_DconSetVideoEdge(hSetup, 2);
  DRV_DconSetExtTrigger(hSetup, 1);
  DRV_DconSetExtEdge(hSetup, 1);
  DRV_DconSetVideoLevel(hSetup, 0);
  DRV_DconSetSweepMode(hSetup, SWP_MODE_TIME);
  EXPECT_EQ(DRV_DconGetTrigDelayMode(hSetup), 2u);
  // 0.001 s is 25000 units of 40 ns. The tolerance of 100 ns is two and a half units, enough for a
  // round trip through whole units.
  EXPECT_NEAR(DRV_DconGetTrigDelay(hSetup), 0.001f, 1e-7f);
  EXPECT_EQ(DRV_DconGetVideoTrigger(hSetup), 2u);
  EXPECT_EQ(DRV_DconGetVideoEdge(hSetup), 2u);
  EXPECT_EQ(DRV_DconGetExtTrigger(hSetup), 1u);
  EXPECT_EQ(DRV_DconGetExtEdge(hSetup), 1u);
  EXPECT_EQ(DRV_DconGetVideoLevel(hSetup), 0u);
  // The external level was never set here, so this reads the default and shows that lowering the
  // video level left it alone.
  EXPECT_EQ(DRV_DconGetExtLevel(hSetup), TRIG_LEVEL_HIGH);
  EXPECT_EQ(DRV_DconGetSweepMode(hSetup), SWP_MODE_TIME);
  // Mode 1 is set over mode 2, so the setter has to replace the earlier mode and not merely add to
  // it.
  DRV_DconSetTrigDelayMode(hSetup, 1);
  EXPECT_EQ(DRV_DconGetTrigDelayMode(hSetup), 1u);
}

// Setups can be prepared before the hardware is switched on; the enable check sits in the calls
// that touch the controller, namely the two applies, the sweep preparation and the timer load.
TEST_F(DconTest, SetupsAreBuiltAndCheckedWhileDisabledButOnlyAppliedWhenEnabled) {
  const DCON_HANDLE hSetup = DRV_DconNewGSetup();
  DRV_DconSetFilter(hSetup, 3, 2);
  DRV_DconSetTrigLevels(hSetup, 1, 2);
  DRV_DconCheckGSetup(hSetup);
  const DCON_HANDLE hF = DRV_DconNewFSetup();
  // A time sweep passes its check without start, stop or step. A frequency sweep would need all
  // three.
  DRV_DconSetFSweepMode(hF, SWP_MODE_TIME);
  DRV_DconSetNrData(hF, 10);
  DRV_DconCheckFSetup(hF);
  // EXPECT_EXIT runs its statement in a child process, so the exit and any state changed on the
  // way do not reach this test. The pattern is matched against the text of the failed assertion.
  EXPECT_EXIT(DRV_DconApplyGSetup(hSetup), testing::ExitedWithCode(1), "sDconEnabled");
  EXPECT_EXIT(DRV_DconApplyFSetup(hF), testing::ExitedWithCode(1), "sDconEnabled");
  EXPECT_EXIT(DRV_DconPrepareSweep(), testing::ExitedWithCode(1), "sDconEnabled");
  EXPECT_EXIT(DRV_DconTimerLoad(1), testing::ExitedWithCode(1), "sDconEnabled");
}

// The two setups are left allocated, so the Init call in the next SetUp has to free them for later
// tests in the same process.
TEST_F(DconTest, AThirdGSetupFindsNoFreeEntry) {
  DRV_DconNewGSetup();
  DRV_DconNewGSetup();
  EXPECT_EXIT(DRV_DconNewGSetup(), testing::ExitedWithCode(1), "handle != DCON_INVALID_HANDLE");
}

// Pins a difference between two similar setters. Changing the video edge leaves the checked mark,
// so the apply right after it succeeds; changing the external edge drops the mark, and the next
// apply ends the program until the setup is checked again.
TEST_F(DconTest, TheVideoEdgeKeepsACheckedSetupCheckedTheExternalEdgeDoesNot) {
  DRV_DconEnable(1);
  const DCON_HANDLE hSetup = DRV_DconNewGSetup();
  DRV_DconCheckGSetup(hSetup);
  DRV_DconSetVideoEdge(hSetup, 1);
  DRV_DconApplyGSetup(hSetup);
  DRV_DconSetExtEdge(hSetup, 1);
  EXPECT_EXIT(DRV_DconApplyGSetup(hSetup), testing::ExitedWithCode(1), "sDconGSetup\\[hSetup\\].checked");
}

// Tries values just outside the accepted ranges. As each failing call runs in a child process,
// hSetup stays usable and unchecked until the check near the end.
TEST_F(DconTest, RangeChecksOfTheGSetters) {
  const DCON_HANDLE hSetup = DRV_DconNewGSetup();
  // The limit follows from the 32-bit delay register: 2^32 units of 40 ns are about 171.7987 s, so
  // 171.8 s, or 4295000000 units, would not fit.
  EXPECT_EXIT(DRV_DconSetTrigDelay(hSetup, 171.8f), testing::ExitedWithCode(1),
              "\\(time >= 0.0\\) && \\(time <= \\(FLOAT32\\)171.798\\)");
  // A decimation of 1 cannot be set, although the default register word holds 1 in that field.
  EXPECT_EXIT(DRV_DconSetDdcDsf(hSetup, 1), testing::ExitedWithCode(1), "ddcDsf >= 2");
  // Scaling 256 down to 1 takes a shift of at least 8, while the gain word has three bits for the
  // shift between the fraction and the enable at bit 15.
  EXPECT_EXIT(DRV_DconSetGain(hSetup, 256.0f), testing::ExitedWithCode(1), "shift <= ");
  // The low level must lie strictly below the high one; equal levels are refused.
  EXPECT_EXIT(DRV_DconSetTrigLevels(hSetup, 5, 5), testing::ExitedWithCode(1), "5 < 5");
  // 0x1000000 is the first value that needs more than 24 bits.
  EXPECT_EXIT(DRV_DconSetTrigLevels(hSetup, 5, 0x1000000), testing::ExitedWithCode(1),
              "16777216 <= 0xFFFFFF");
  // Index 11 has a table entry and 12 does not; beyond the table just VBW_OFF is accepted.
  EXPECT_EXIT(DRV_DconSetFilter(hSetup, 12, 0), testing::ExitedWithCode(1),
              "\\(vbw < VBW_MAX\\) \\|\\| \\(vbw == VBW_OFF\\)");
  EXPECT_EXIT(DRV_DconSetVideoLevel(hSetup, 2), testing::ExitedWithCode(1), "level == TRIG_LEVEL_HIGH");
  // Handles count from 0, so the number of setups is itself the first invalid handle.
  EXPECT_EXIT(DRV_DconCheckGSetup(NR_DCON_GSETUPS), testing::ExitedWithCode(1), "hSetup < NR_DCON_GSETUPS");
  DRV_DconCheckGSetup(hSetup);
  // Once checked, a setup is locked against a filter change, unlike the edge setters, which still
  // accept it.
  EXPECT_EXIT(DRV_DconSetFilter(hSetup, 1, 1), testing::ExitedWithCode(1), "!sDconGSetup\\[hSetup\\].checked");
}

// ---------------------------------------------------------------------------
// F setups and the list RAM

constexpr double kTwoPowMinus20 = 1.0 / 1048576.0;

// Builds a frequency-sweep setup with a list and takes it as far as the check, not the apply. The
// list is converted and given its place in the RAM on the way, so tests expect list errors from
// this call. The caller owns the returned handle and must delete it to release the entry.
DCON_HANDLE CheckedFreqSetup(double start, double stop, const double* pList, std::uint32_t nrData) {
  const DCON_HANDLE hSetup = DRV_DconNewFSetup();
  DRV_DconSetStartFreq(hSetup, start);
  DRV_DconSetStopFreq(hSetup, stop);
  DRV_DconSetStepFreq(hSetup, kTwoPowMinus20);
  DRV_DconSetFreqList(hSetup, nrData, pList);
  DRV_DconCheckFSetup(hSetup);
  return hSetup;
}

// Frequencies are fixed-point numbers with 1.0 at bit 40. A list word is the frequency shifted
// down to the field start, doubled, plus 1: 1.25 * 2^40 >> 27 is 10240, giving 20481. The test
// then follows where successive lists land in the RAM.
TEST_F(DconTest, AFrequencyListBecomesFixedPointWordsInTheListRam) {
  DRV_DconEnable(1);
  // Span 1 (bit 40), step 2^-20 (bit 20), smallest step 0.25 (bit 38):
  // lsbPos 24, list fields from bit 27.
  const double list[] = {1.25, 1.5, 1.75, 2.0};
  const DCON_HANDLE hSetup = CheckedFreqSetup(1.0, 2.0, list, 4);
  DRV_DconApplyFSetup(hSetup);
  EXPECT_EQ(Regs().DCON_LSB_POS, 24u);
  // The stop 2.0 is 2^41, shifted down by lsbPos - 3 = 21, which leaves 2^20.
  EXPECT_EQ(Regs().DCON_STOP_WORD, 0x100000u);
  // The upper part starts at bit 32, so 1.0 = 2^40 gives 256 here and 0 in the fraction.
  EXPECT_EQ(Regs().DCON_START_INT, 256u);
  EXPECT_EQ(Regs().DCON_START_FRAC, 0u);
  EXPECT_EQ(Regs().DCON_STEP_INT, 0u);
  EXPECT_EQ(Regs().DCON_STEP_FRAC, 1u << 20);
  // Equal to the first word of the list, because here the first field, 10240, differs from that of
  // the start 1.0, 8192.
  EXPECT_EQ(Regs().DCON_FIRST_WORD, 2u * 10240 + 1);
  EXPECT_EQ(Regs().DCON_LIST_ADDR, 0u);
  EXPECT_EQ(Regs().DCON_BANK, 0u);
  // Four frequencies take five words. The closing word repeats the last field, doubled, plus 2
  // instead of 1, which clears bit 0.
  const std::uint32_t words[] = {2 * 10240 + 1, 2 * 12288 + 1, 2 * 14336 + 1, 2 * 16384 + 1, 2 * 16384 + 2};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Regs().DCON_LIST_RAM[i], words[i]) << i;
  // A frequency sweep sets the count to its 24-bit maximum and not to the list length of 4; a time
  // sweep writes its own count.
  EXPECT_EQ(Regs().DCON_DATA_COUNT, 0xFFFFFFu);
  EXPECT_EQ(Regs().DCON_INT_ENABLE, DCON_STS_MSK_SAMPLE_RDY | DCON_STS_MSK_FREQ_SWP_RDY);
  EXPECT_EQ(Regs().DCON_MODE, DCON_STS_MSK_FREQ_SWP_RDY);
  EXPECT_EQ(DRV_DconGetActiveFSetup(), hSetup);

  // The next list follows in the RAM; after the last setup is gone the RAM
  // is filled from its start again.
  const DCON_HANDLE hNext = CheckedFreqSetup(1.0, 2.0, list, 4);
  DRV_DconApplyFSetup(hNext);
  EXPECT_EQ(Regs().DCON_LIST_ADDR, 5u);
  // Both must go: the RAM position returns to 0 once no F setup is left, not when a single one is
  // deleted.
  DRV_DconDeleteFSetup(hSetup);
  DRV_DconDeleteFSetup(hNext);
  DRV_DconApplyFSetup(CheckedFreqSetup(1.0, 2.0, list, 4));
  EXPECT_EQ(Regs().DCON_LIST_ADDR, 0u);
}

// Shows how a fine list trades range for resolution. The fields want the smallest step at lsbPos +
// 3 = 27 or above; bit 24 misses that by 3, so everything moves down by 3. The fields then wrap
// within 15 bits, which makes different frequencies look alike.
TEST_F(DconTest, ASmallListStepMovesTheLsbPositionDown) {
  DRV_DconEnable(1);
  // Smallest step 2^-16 (bit 24) is below lsbPos + 3: shift 3, lsbPos 21,
  // list fields from bit 24.
  const double list[] = {1.5, 1.5 + 1.0 / 65536.0, 2.0};
  DRV_DconApplyFSetup(CheckedFreqSetup(1.0, 2.0, list, 3));
  EXPECT_EQ(Regs().DCON_LSB_POS, 21u);
  // The low part is the stop again, 2^41 shifted down by lsbPos - 3 = 18, giving 2^23.
  EXPECT_EQ(Regs().DCON_STOP_WORD, (7u << 24) | (1u << 23));
  // The 15-bit fields of 1.5 and of the start 1.0 are both 0: the first
  // word is raised by one so that the list does not end at once.
  EXPECT_EQ(Regs().DCON_FIRST_WORD, 2u * 1 + 1);
  // 1.5 + 2^-16 is 98305 in units of bit 24, and modulo 32768 that is 1, so the second word equals
  // the raised first one.
  EXPECT_EQ(Regs().DCON_LIST_RAM[1], 2u * 1 + 1);

  // A step of 2^-20 is bit 20, which would need a shift of 27 - 20 = 7, one more than allowed.
  const double tooFine[] = {1.5, 1.5 + kTwoPowMinus20, 2.0};
  EXPECT_EXIT(CheckedFreqSetup(1.0, 2.0, tooFine, 3), testing::ExitedWithCode(1), "lsbShift <= 6");
}

// The first list of 2048 points stays allocated, since deleting it would let the RAM start over.
// The second then finds no bank left, and the program ends while the setup is being built, before
// any apply.
TEST_F(DconTest, AListThatDoesNotFitTheListRamIsRefused) {
  static double list[DCON_RAM_BANK_SIZE];
  // Points lie 2^-12 apart, which is bit 28 and so coarse enough to need no shift; the RAM space
  // is the one limit at work.
  for (std::uint32_t i = 0; i < DCON_RAM_BANK_SIZE; ++i) list[i] = 1.0 + (i + 1) / 4096.0;
  CheckedFreqSetup(1.0, 2.0, list, 2048);
  EXPECT_EXIT(CheckedFreqSetup(1.0, 2.0, list, 2048), testing::ExitedWithCode(1),
              "sDconBank < DCON_RAM_NR_BANKS");
}

// Sample times become whole units of 40 ns with the fraction cut off: 50 ns is 1.25 units and
// gives 1. The trigger delay converts the same 171.798f to 4294950129 units, so the two
// conversions cannot share one routine without changing a register word.
TEST_F(DconTest, TheSampleTimeComparesAFloatWithDoubleLimits) {
  DRV_DconEnable(1);
  struct Case {
    float seconds;
    std::uint32_t units;
  };
  for (const Case& c : {Case{171.798f, 4294950103u}, Case{50e-9f, 1u}, Case{0.001f, 25000u}}) {
    SCOPED_TRACE(c.seconds);
    const DCON_HANDLE hSetup = DRV_DconNewFSetup();
    DRV_DconSetFSweepMode(hSetup, SWP_MODE_TIME);
    // In a time sweep this count reaches the data count register as it is, unlike in a frequency
    // sweep.
    DRV_DconSetNrData(hSetup, 7);
    DRV_DconSetSampleTime(hSetup, c.seconds);
    DRV_DconCheckFSetup(hSetup);
    DRV_DconApplyFSetup(hSetup);
    EXPECT_EQ(Regs().DCON_SAMPLE_TIME, c.units);
    EXPECT_EQ(Regs().DCON_DATA_COUNT, 7u);
    EXPECT_EQ(Regs().DCON_INT_ENABLE, DCON_STS_MSK_SAMPLE_RDY | DCON_STS_MSK_TIME_SWP_RDY);
    EXPECT_EQ(Regs().DCON_MODE, DCON_STS_MSK_TIME_SWP_RDY);
    DRV_DconDeleteFSetup(hSetup);
  }
  const DCON_HANDLE hSetup = DRV_DconNewFSetup();
  // The nearest float to 40 ns is slightly smaller than the double limit it is compared with, so
  // even the nominal minimum is refused when given as a float.
  EXPECT_EXIT(DRV_DconSetSampleTime(hSetup, 40e-9f), testing::ExitedWithCode(1),
              "\\(time >= 40.0E-9\\) && \\(time <= 171.798\\)");
}

// Walks one setup from invalid to checked. The order matters: each failing check meets the first
// missing condition, and the setter calls in between remove it.
TEST_F(DconTest, FSetupPreconditions) {
  const DCON_HANDLE hSetup = DRV_DconNewFSetup();
  DRV_DconSetStartFreq(hSetup, 2.0);
  DRV_DconSetStopFreq(hSetup, 1.0);
  EXPECT_EXIT(DRV_DconCheckFSetup(hSetup), testing::ExitedWithCode(1),
              "\\(sDconFSetup\\[hSetup\\].startFreq < sDconFSetup\\[hSetup\\].stopFreq\\)");
  // The integer part must fit 8 bits above the 40 fraction bits, so 256 is the first frequency out
  // of range.
  EXPECT_EXIT(DRV_DconSetStopFreq(hSetup, 256.0), testing::ExitedWithCode(1), "nStop < 256");
  EXPECT_EXIT(DRV_DconSetSlowDivRat(hSetup, 0), testing::ExitedWithCode(1),
              "\\(slowDivRat >= 1\\) && \\(slowDivRat <= 65535\\)");
  // Nothing has been applied yet, so there is no active setup to return, although hSetup is
  // allocated.
  EXPECT_EXIT(DRV_DconGetActiveFSetup(), testing::ExitedWithCode(1),
              "sDconFSetup\\[sDconActiveFSetup\\].filled");
  EXPECT_EXIT(DRV_DconDeleteFSetup(hSetup + 1), testing::ExitedWithCode(1), "sDconFSetup\\[hSetup\\].filled");
  DRV_DconSetStopFreq(hSetup, 3.0);
  // Start and stop are in order now, but the step was never set. A zero step has no highest bit to
  // find, and the check stops there.
  EXPECT_EXIT(DRV_DconCheckFSetup(hSetup), testing::ExitedWithCode(1), "mask != 0x0UL");
  DRV_DconSetStepFreq(hSetup, kTwoPowMinus20);
  DRV_DconCheckFSetup(hSetup);
  // The passed check locks the step as well.
  EXPECT_EXIT(DRV_DconSetStepFreq(hSetup, 0.5), testing::ExitedWithCode(1), "!sDconFSetup\\[hSetup\\].checked");
}

// The comparison goes by highest bits, not by dividing: a span of 1.0 is bit 40, so 0.5 at bit 39
// fits and 1.0 does not. For the span 0.5 of 1.0 to 1.5 the same step 0.5 shares its bit and
// fails.
TEST_F(DconTest, AStepFitsWhenItsHighestBitLiesBelowTheSpans) {
  EXPECT_TRUE(DRV_DconStepFits(1.0, 2.0, 0.5));
  EXPECT_FALSE(DRV_DconStepFits(1.0, 2.0, 1.0));
  EXPECT_FALSE(DRV_DconStepFits(1.0, 1.5, 0.5));
  EXPECT_TRUE(DRV_DconStepFits(1.0, 1.5, 0.25));
}

// ---------------------------------------------------------------------------
// Settling timer

TEST_F(DconTest, SettlingLoadsTheVideoFilterTimeAndWaitsNothingHere) {
  DRV_DconEnable(1);
  DRV_StmEnable(1);
  const DCON_HANDLE hSetup = DRV_DconNewGSetup();
  DRV_DconSetFilter(hSetup, 4, 4);
  DRV_DconCheckGSetup(hSetup);
  // The setup has to be applied before settling starts, because the time loaded belongs to its
  // video filter.
  DRV_DconApplyGSetup(hSetup);
  DRV_DconStartSettling();
  EXPECT_EQ(Regs().DCON_TIMER[0].DCON_TIMER_LOAD, 25000u);
  EXPECT_EQ(Regs().DCON_TIMER[0].DCON_TIMER_CTRL & 4u, 0u);  // running
  // The simulated timer does not count: nothing is left to wait for.
  EXPECT_EQ(DRV_StmGetCount(), 0u);
  EXPECT_EQ(DRV_StmGetSettlingTicks(), 0u);
  DRV_StmEnable(0);
  EXPECT_EQ(Regs().DCON_TIMER[0].DCON_TIMER_CTRL & 4u, 4u);  // halted
  // Switching the timer off both halts it and makes a later start an error.
  EXPECT_EXIT(DRV_StmStart(1), testing::ExitedWithCode(1), "sStmEnabled");
}

TEST_F(DconTest, TheSettlingTimerWorksBeforeTheDataControllerIsEnabled) {
  // The front end switches the settling timer on before the controller.
  DRV_StmEnable(1);
  // DRV_DconTimerLoad refuses to work while the controller is disabled, so the settling timer must
  // reach its load register without depending on that enable.
  DRV_StmStart(875000);
  EXPECT_EQ(Regs().DCON_TIMER[0].DCON_TIMER_LOAD, 875000u);
  EXPECT_EQ(DRV_DconGetTimerResolution(), 40u);
}

}  // namespace

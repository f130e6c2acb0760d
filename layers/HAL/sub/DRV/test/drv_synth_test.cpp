// drv_synth_test.cpp - the synthesizer driver: the register words of its
// setups and which writes reach the chips over the serial bus.
//
// The bus writes are recorded on the driver's path to the board's serial
// bus and passed on to the real bus, so the bus's own line checks run too.
// The recorder also keeps the last value written to every register: the
// chips' register file as the bus delivered it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "drv_dcon.h"
#include "drv_misc.h"
#include "drv_synth.h"
#include "drv_synth_local.h"
#include "drv_firmware_testing.h"

namespace {

using drv_test::RunInFirmware;

// The defaulted comparison lets a test compare a whole recorded sequence with an expected one, so
// device, register, value and order of the writes are all checked together.
struct BusWrite {
  std::uint32_t device;
  std::uint32_t address;
  std::uint32_t data;
  bool operator==(const BusWrite&) const = default;
};

// gtest uses this operator to print a mismatch. Stream number bases are sticky, so the switch back
// to decimal keeps the device and register numbers of the next write readable.
std::ostream& operator<<(std::ostream& os, const BusWrite& w) {
  return os << "{dev " << w.device << ", reg " << w.address << ", 0x" << std::hex << w.data
            << std::dec << "}";
}

// Shared by the recorder and the helpers below, because the bus writer is a plain function without
// captured state. sWrites is a log that TakeWrites empties; sChips keeps accumulating until the
// next RunWithFrontEnd.
std::vector<BusWrite> sWrites;
std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> sChips;

// Stands in the driver's path to the bus: it logs the write, updates the register image and then
// passes the unchanged values on.
void RecordWrite(std::uint32_t device, std::uint8_t address, std::uint32_t data) {
  sWrites.push_back({device, address, data});
  sChips[{device, address}] = data;
  DRV_WriteSerialBus(device, address, data);
}

// The writes since the last call.
std::vector<BusWrite> TakeWrites() {
  std::vector<BusWrite> writes;
  // The swap hands over the log and leaves sWrites empty, so the next call returns only what was
  // written in between.
  writes.swap(sWrites);
  return writes;
}

std::uint32_t Chip(std::uint32_t device, std::uint32_t address) {
  // A register that was never written reads as 0, because operator[] creates the missing entry.
  return sChips[{device, address}];
}

// The settling timer's load register: what the last start left in it.
std::uint32_t& SettlingLoad() { return DRV_DconRegisters().DCON_TIMER[0].DCON_TIMER_LOAD; }

// Boots the firmware and switches the board's front end on (which enables
// the synthesizer) with the recorder on the bus; then runs `body`.
void RunWithFrontEnd(const std::function<void()>& body) {
  // The log and the image are static and outlive a test, so both are emptied before the firmware
  // boots.
  sWrites.clear();
  sChips.clear();
  RunInFirmware([&] {
    // The recorder has to be in place before the front end is switched on; otherwise the writes of
    // the enable would be missing from the log. A test that does not want them calls TakeWrites
    // first.
    drv_SyncSetBusWriter(RecordWrite);
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    body();
  });
}

// Allocates a G-setup, fills it and checks it, in that order, since applying a setup whose checked
// flag is not set stops the firmware. The handle is not freed here.
SYNC_HANDLE CheckedG(std::uint32_t rfAtt, std::uint32_t ifGain, std::uint8_t tg) {
  const SYNC_HANDLE h = DRV_SyncAllocGSetup();
  DRV_SyncSetRfAttenuation(h, rfAtt);
  DRV_SyncSetIfGain(h, ifGain);
  DRV_SyncSetTrackingGenerator(h, tg);
  DRV_SyncCheckGSetup(h);
  return h;
}

// A zero-span (or frequency-sweep) F-setup; the tracking value stays the
// default unless `nTg` is given.
SYNC_HANDLE CheckedF(double nStart, std::uint32_t mode, double nStep = 0.0, double nTg = -1.0) {
  const SYNC_HANDLE h = DRV_SyncAllocFSetup();
  DRV_SyncSetSweepMode(h, mode);
  DRV_SyncSetStart(h, nStart);
  DRV_SyncSetStep(h, nStep);
  // Negative means "not given": the default argument of -1.0 skips the call, while 0.0 is passed
  // on as a real tracking value.
  if (nTg >= 0.0) DRV_SyncSetTgValue(h, nTg);
  // The check comes last, because a checked F-setup refuses any further value.
  DRV_SyncCheckFSetup(h);
  return h;
}

// The start the enable loads: times 256 it is exactly 4599, or 0x11F7, with no fraction, hence
// register 5 = 0x11F7 and register 4 = 0 in the enable test.
constexpr double kDefaultStart = 4599.0 / 256.0;
constexpr std::uint32_t kStart1796Fraction = 3264175144u;  // 0.76 x 2^32, truncated

// ---------------------------------------------------------------------------
// Enable

TEST(SyncEnable, ResetsTheChipsAndWritesEveryRegisterOfTheDefaults) {
  // The body only collects data while the firmware runs; the comparisons follow after
  // RunWithFrontEnd has returned.
  std::vector<BusWrite> atEnable;
  std::vector<BusWrite> atSecondEnable;
  std::vector<BusWrite> atDisable;
  std::vector<BusWrite> atReenable;
  std::uint32_t settling = 0;
  RunWithFrontEnd([&] {
    atEnable = TakeWrites();
    settling = SettlingLoad();
    // The synthesizer is already enabled by the front end, so this call must not write anything.
    // Only after the stop does the same call load the chip again.
    DRV_SyncEnable(1);
    atSecondEnable = TakeWrites();
    DRV_SyncStop();
    atDisable = TakeWrites();
    DRV_SyncEnable(1);
    atReenable = TakeWrites();
  });
  // Register 3 appears twice because the two setups share it: the G-setup gives the upper bits
  // (0x8600), then the F-setup adds the low byte 0xEE. Device 1 is absent, as the tracking
  // generator is off by default.
  const std::vector<BusWrite> expected = {
      {0, 7, 0},      {0, 15, 0},     {0, 6, 0x700}, {0, 3, 0x8600},  // G default on 0x8000
      {0, 3, 0x86EE},                                                 // flags
      {0, 1, 0},      {0, 5, 0x11F7}, {0, 4, 0},     {0, 13, 0},
  };
  EXPECT_EQ(atEnable, expected);
  EXPECT_EQ(settling, 875000u);  // 35 ms in 40 ns steps
  EXPECT_TRUE(atSecondEnable.empty());
  EXPECT_TRUE(atDisable.empty());
  // A new enable forgets the shadow and writes everything again.
  EXPECT_EQ(atReenable, expected);
}

// ---------------------------------------------------------------------------
// Writing only what differs

TEST(SyncApply, TheSameZeroSpanSetupTwiceWritesNothingTheSecondTime) {
  std::vector<BusWrite> defaultG;
  std::vector<BusWrite> first;
  std::vector<BusWrite> second;
  std::vector<BusWrite> sameFrequency;
  std::uint32_t settlingFirst = 0;
  // Starts at 1 so that the 0 expected at the end must come from the timer register and not from
  // the initial value.
  std::uint32_t settlingLater = 1;
  RunWithFrontEnd([&] {
    TakeWrites();
    DRV_SyncApplyGSetup(CheckedG(3, 0, 0));  // what the enable loaded
    defaultG = TakeWrites();
    const SYNC_HANDLE hF = CheckedF(17.96, SWP_MODE_TIME);
    // Clearing the load register makes a start of the timer visible: 875000 afterwards means the
    // driver started it, 0 means it left it alone.
    SettlingLoad() = 0;
    DRV_SyncApplyFSetup(hF);
    first = TakeWrites();
    settlingFirst = SettlingLoad();
    SettlingLoad() = 0;
    // The load register was cleared just before and is read only after the next setup too, so the
    // final 0 covers both applies.
    DRV_SyncApplyFSetup(hF);
    second = TakeWrites();
    // Another zero-span setup on the same frequency does not re-tune.
    DRV_SyncApplyFSetup(CheckedF(17.96, SWP_MODE_TIME));
    sameFrequency = TakeWrites();
    settlingLater = SettlingLoad();
  });
  EXPECT_TRUE(defaultG.empty());
  // 17.96 x 256 = 4597.76.
  EXPECT_EQ(first, (std::vector<BusWrite>{{0, 5, 4597}, {0, 4, kStart1796Fraction}}));
  EXPECT_EQ(settlingFirst, 875000u);
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(sameFrequency.empty());
  EXPECT_EQ(settlingLater, 0u);
}

TEST(SyncApply, AnIfGainChangeWritesRegisterThreeOnceAndNothingOnTheTrackingGenerator) {
  std::vector<BusWrite> gain2;
  std::vector<BusWrite> gain1;
  std::vector<BusWrite> attenuation0;
  RunWithFrontEnd([&] {
    TakeWrites();
    DRV_SyncApplyGSetup(CheckedG(3, 2, 0));
    gain2 = TakeWrites();
    // The active setup is edited in place. Unlike an F-setup, a checked G-setup takes new values,
    // but it is checked again before it is applied.
    const SYNC_HANDLE h = DRV_SyncGetActiveGSetup();
    DRV_SyncSetIfGain(h, 1);
    DRV_SyncCheckGSetup(h);
    DRV_SyncApplyGSetup(h);
    gain1 = TakeWrites();
    // Two changes followed by one apply give one write, since both fields live in register 3.
    DRV_SyncSetIfGain(h, 3);
    DRV_SyncSetRfAttenuation(h, 0);
    DRV_SyncCheckGSetup(h);
    DRV_SyncApplyGSetup(h);
    attenuation0 = TakeWrites();
  });
  // Against the default 0x86EE, gain 2 adds 0x800. Attenuation 3 is the 0x600 part, which
  // disappears in the last step: 0x8000 + 0x1800 + 0xEE = 0x98EE. The low byte belongs to the
  // F-setup and stays.
  EXPECT_EQ(gain2, (std::vector<BusWrite>{{0, 3, 0x8EEE}}));         // IF gain 2: bit 11
  EXPECT_EQ(gain1, (std::vector<BusWrite>{{0, 3, 0x96EE}}));         // IF gain 1: bit 12
  EXPECT_EQ(attenuation0, (std::vector<BusWrite>{{0, 3, 0x98EE}}));  // bits 11, 12; no attenuation
}

TEST(SyncApply, SwitchingTheTrackingGeneratorOnResetsItAndLaterWritesOnlyNewTrackingWords) {
  std::vector<BusWrite> tgOn;
  std::vector<BusWrite> defaultTracking;
  std::vector<BusWrite> newTracking;
  std::vector<BusWrite> tgOff;
  std::vector<BusWrite> trackingWhileOff;
  RunWithFrontEnd([&] {
    TakeWrites();
    const SYNC_HANDLE hG = CheckedG(3, 0, 1);
    DRV_SyncApplyGSetup(hG);
    tgOn = TakeWrites();
    // The start equals the one the enable loaded and the tracking value is the default that
    // switching on has just written, so neither chip has anything new to receive.
    DRV_SyncApplyFSetup(CheckedF(kDefaultStart, SWP_MODE_TIME));
    defaultTracking = TakeWrites();
    DRV_SyncApplyFSetup(CheckedF(kDefaultStart, SWP_MODE_TIME, 0.0, 12.5));
    newTracking = TakeWrites();
    DRV_SyncSetTrackingGenerator(hG, 0);
    DRV_SyncCheckGSetup(hG);
    DRV_SyncApplyGSetup(hG);
    tgOff = TakeWrites();
    // A new tracking value is accepted while the generator is off, but it does not reach device 1.
    DRV_SyncApplyFSetup(CheckedF(kDefaultStart, SWP_MODE_TIME, 0.0, 13.0));
    trackingWhileOff = TakeWrites();
  });
  // Bit 8 of register 3 switches the generator on (0x86EE becomes 0x87EE). Device 1 is then reset
  // and tuned to the default: 0xC98 = 3224 plus a fraction just below 1, divided by 256, is about
  // 12.597656.
  EXPECT_EQ(tgOn, (std::vector<BusWrite>{
                      {0, 3, 0x87EE}, {1, 7, 0}, {1, 15, 0}, {1, 5, 0xC98}, {1, 4, 0xFFFBCE42}}));
  EXPECT_TRUE(defaultTracking.empty());
  EXPECT_EQ(newTracking, (std::vector<BusWrite>{{1, 5, 3200}, {1, 4, 0}}));  // 12.5 x 256
  EXPECT_EQ(tgOff, (std::vector<BusWrite>{{0, 3, 0x86EE}}));
  EXPECT_TRUE(trackingWhileOff.empty());
}

TEST(SyncApply, AFrequencySweepStopsTheRampRetunesAndStartsItAgainEveryTime) {
  std::vector<BusWrite> first;
  std::vector<BusWrite> again;
  std::vector<BusWrite> toZeroSpan;
  std::uint32_t settlingAgain = 0;
  RunWithFrontEnd([&] {
    TakeWrites();
    const SYNC_HANDLE hF = CheckedF(17.0, SWP_MODE_FREQ, 0.001);
    DRV_SyncApplyFSetup(hF);
    first = TakeWrites();
    // Cleared so that the 875000 read below proves a new start of the settling timer, although the
    // setup is the same one.
    SettlingLoad() = 0;
    DRV_SyncApplyFSetup(hF);
    again = TakeWrites();
    settlingAgain = SettlingLoad();
    DRV_SyncApplyFSetup(CheckedF(17.0, SWP_MODE_TIME));
    toZeroSpan = TakeWrites();
  });
  constexpr std::uint32_t kStepWord = 1099511627;  // 0.001 x 2^40, shift 0
  constexpr std::uint32_t kRampOn = 1u << 20;
  // 17.0 x 256 = 4352 with no fraction. The ramp is not running yet, so no stop comes first; it is
  // switched on last, after step and frequency are in place.
  EXPECT_EQ(first,
            (std::vector<BusWrite>{{0, 1, kStepWord}, {0, 5, 4352}, {0, 4, 0}, {0, 13, kRampOn}}));
  // The ramp has moved the frequency, so registers 5 and 4 are written again with unchanged
  // values. The step word is still valid and is left out.
  EXPECT_EQ(again, (std::vector<BusWrite>{{0, 13, 0}, {0, 5, 4352}, {0, 4, 0}, {0, 13, kRampOn}}));
  EXPECT_EQ(settlingAgain, 875000u);
  // Leaving the sweep: the ramp stops, the piece re-tunes, and the mode
  // word already holds what the zero-span setup wants.
  EXPECT_EQ(toZeroSpan, (std::vector<BusWrite>{{0, 13, 0}, {0, 1, 0}, {0, 5, 4352}, {0, 4, 0}}));
}

// ---------------------------------------------------------------------------
// Register words

TEST(SyncWords, TheStepIsHalvedBelowTwoToTheMinusEightAndTheHalvingsBecomeTheShift) {
  // One step value with the shift and the step word it must produce. The shift counts the halvings
  // and lands in bits 24 and up of register 13.
  struct Case {
    double nStep;
    std::uint32_t shift;
    std::uint32_t stepWord;
  };
  constexpr Case kCases[] = {
      {0.001, 0, 1099511627u},       // 0.001 x 2^40
      {0.01, 2, 2748779069u},        // 0.0025 x 2^40
      {0.2, 6, 3435973836u},         // 0.003125 x 2^40
      {0.00390625, 1, 2147483648u},  // 2^-8 is halved once: 2^31 fits the word
      {0.0, 0, 0u},
      {127.99, 15, 4294631751u},  // 127.99 / 2^15 x 2^40
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> words;  // step word, mode word
  RunWithFrontEnd([&] {
    for (const Case& c : kCases) {
      DRV_SyncApplyFSetup(CheckedF(kDefaultStart, SWP_MODE_TIME, c.nStep));
      // Read from the register image and not from the log, because an unchanged word is not
      // written. With 0.001 the mode word stays 0 from the enable and would be missing from the
      // log.
      words.emplace_back(Chip(0, 1), Chip(0, 13));
    }
  });
  // A fatal check, since the loop below indexes words by the case number.
  ASSERT_EQ(words.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(testing::Message() << "nStep " << kCases[i].nStep);
    EXPECT_EQ(words[i].first, kCases[i].stepWord);
    EXPECT_EQ(words[i].second, kCases[i].shift << 24);
  }
  DRV_SyncInit();
  const SYNC_HANDLE h = DRV_SyncAllocFSetup();
  // 128 / 2^15 is still 2^-8, so a sixteenth halving would be needed and the shift limit of 15
  // stops it. 256 already fails the range check. EXPECT_EXIT runs each call in a child process, so
  // h stays usable.
  EXPECT_EXIT(DRV_SyncSetStep(h, 128.0), testing::ExitedWithCode(1), "stepShift <= \\(UINT32\\)15");
  EXPECT_EXIT(DRV_SyncSetStep(h, 256.0), testing::ExitedWithCode(1), "nStep < \\(FLOAT64\\)256.0");
}

TEST(SyncWords, ReferenceDividerVcoAndPrescalerAreCodedIntoTheLowByteOfRegisterThree) {
  struct Case {
    std::uint32_t refDivider;
    std::uint32_t vco;
    std::uint32_t prescaler;
    std::uint32_t flags;     // register 3, bits 0-7
    std::uint32_t readBack;  // DRV_SyncGetRefDivider
  };
  // The low byte packs three fields. Bits 5-7 take the divider's low three bits and bit 4 its bit
  // 3: 7 gives 0xE0, 8 gives 0x10. Bit 3 is set for prescaler 32 and clear for 64. Of bits 0-2,
  // the one numbered like the VCO is clear: VCO 1 gives 101. Dividers 32 and 33 are coded as 0 and
  // 8, which is what the read-back returns.
  constexpr Case kCases[] = {
      {2, 0, 32, 0x4E, 2},   {7, 0, 32, 0xEE, 7},  {8, 1, 64, 0x15, 8},
      {15, 2, 32, 0xFB, 15}, {32, 1, 64, 0x05, 0}, {33, 2, 64, 0x13, 8},
  };
  std::vector<std::uint32_t> flags;
  std::vector<std::uint32_t> readBacks;
  std::vector<std::uint32_t> prescalers;
  RunWithFrontEnd([&] {
    for (const Case& c : kCases) {
      const SYNC_HANDLE h = DRV_SyncAllocFSetup();
      DRV_SyncSetPrescaler(h, c.prescaler);
      DRV_SyncSetRefDivider(h, c.refDivider);
      DRV_SyncSetVco(h, c.vco);
      DRV_SyncCheckFSetup(h);
      DRV_SyncApplyFSetup(h);
      // The mask removes the upper bits of register 3, which come from the G-setup.
      flags.push_back(Chip(0, 3) & 0xFFu);
      readBacks.push_back(DRV_SyncGetRefDivider(h));
      prescalers.push_back(DRV_SyncGetPrescaler(h));
    }
  });
  ASSERT_EQ(flags.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(testing::Message() << "divider " << kCases[i].refDivider);
    EXPECT_EQ(flags[i], kCases[i].flags);
    EXPECT_EQ(readBacks[i], kCases[i].readBack);
    EXPECT_EQ(prescalers[i], kCases[i].prescaler);
  }
  const SYNC_HANDLE h = DRV_SyncAllocFSetup();
  // Values next to the accepted ones: 2 to 15, 32 and 33 are valid, so 1, 16, 31 and 34 must be
  // refused.
  for (std::uint32_t value : {0u, 1u, 16u, 31u, 34u}) {
    SCOPED_TRACE(value);
    EXPECT_EXIT(DRV_SyncSetRefDivider(h, value), testing::ExitedWithCode(1),
                "\\(\\(value >= 0x2\\) && \\(value <= 0xF\\)\\) \\|\\| \\(value == 32\\) \\|\\| "
                "\\(value == 33\\)");
  }
  EXPECT_EXIT(DRV_SyncSetVco(h, 3), testing::ExitedWithCode(1), "value < VCO_MAX");
  EXPECT_EXIT(DRV_SyncSetPrescaler(h, 48), testing::ExitedWithCode(1), "value == PRESCALER_64");
}

// ---------------------------------------------------------------------------
// Misuse

TEST(SyncSetups, MisuseStopsTheFirmwareWithTheConditionsText) {
  // The checks below run on the driver state alone, without a front end. Each failing call ends a
  // child process, so the setups here change only through the calls outside EXPECT_EXIT.
  DRV_SyncInit();
  const SYNC_HANDLE hF = DRV_SyncAllocFSetup();
  EXPECT_EXIT(DRV_SyncSetStart(hF, 256.0), testing::ExitedWithCode(1),
              "nStart < \\(FLOAT64\\)256.0");
  EXPECT_EXIT(DRV_SyncSetTgValue(hF, 300.0), testing::ExitedWithCode(1),
              "nTg < \\(FLOAT64\\)256.0");
  // hF is allocated but not checked yet, which is enough to refuse the apply.
  EXPECT_EXIT(DRV_SyncApplyFSetup(hF), testing::ExitedWithCode(1),
              "sSyncFSetup\\[hSetup\\].checked");
  EXPECT_EXIT(DRV_SyncSetSweepMode(hF, 2), testing::ExitedWithCode(1), "mode == SWP_MODE_TIME");
  EXPECT_EXIT(DRV_SyncSetStart(NR_SYNCON_FSETUPS, 1.0), testing::ExitedWithCode(1),
              "hSetup < NR_SYNCON_FSETUPS");
  DRV_SyncCheckFSetup(hF);
  // A checked F-setup takes no new values.
  EXPECT_EXIT(DRV_SyncSetStart(hF, 1.0), testing::ExitedWithCode(1),
              "!sSyncFSetup\\[hSetup\\].checked");
  EXPECT_EXIT(DRV_SyncSetStep(hF, 0.1), testing::ExitedWithCode(1),
              "!sSyncFSetup\\[hSetup\\].checked");
  // Freeing clears the filled mark, so a second free of the same handle stops the firmware.
  DRV_SyncFreeFSetup(hF);
  EXPECT_EXIT(DRV_SyncFreeFSetup(hF), testing::ExitedWithCode(1), "sSyncFSetup\\[hSetup\\].filled");

  // At this point hF has been freed and no G-setup has been allocated, so the active index cannot
  // name a filled slot. The allocations below have to stay after these two checks.
  EXPECT_EXIT(DRV_SyncGetActiveGSetup(), testing::ExitedWithCode(1),
              "sSyncGSetup\\[sSyncActiveGSetup\\].filled");
  EXPECT_EXIT(DRV_SyncGetActiveFSetup(), testing::ExitedWithCode(1),
              "sSyncFSetup\\[sSyncActiveFSetup\\].filled");
  const SYNC_HANDLE hG = DRV_SyncAllocGSetup();
  EXPECT_EXIT(DRV_SyncSetRfAttenuation(hG, RFATT_MAX), testing::ExitedWithCode(1),
              "value < RFATT_MAX");
  EXPECT_EXIT(DRV_SyncSetIfGain(hG, IFGAIN_MAX), testing::ExitedWithCode(1), "value < IFGAIN_MAX");
  // There are two G-setups, handles 0 and 1, so 2 is the first invalid handle.
  EXPECT_EXIT(DRV_SyncSetTrackingGenerator(2, 1), testing::ExitedWithCode(1),
              "hSetup < NR_SYNCON_GSETUPS");
  EXPECT_EXIT(DRV_SyncApplyGSetup(hG), testing::ExitedWithCode(1),
              "sSyncGSetup\\[hSetup\\].checked");
  EXPECT_EQ(DRV_SyncAllocGSetup(), 1);
  EXPECT_EXIT(DRV_SyncAllocGSetup(), testing::ExitedWithCode(1), "handle != SYNC_INVALID_HANDLE");
  EXPECT_EQ(DRV_SyncAllocFSetup(), 0);  // the freed one
  // Handle 0 was just taken again; this loop takes the remaining slots, so the next allocation
  // finds none free.
  for (std::uint32_t i = 1; i < NR_SYNCON_FSETUPS; ++i) DRV_SyncAllocFSetup();
  EXPECT_EXIT(DRV_SyncAllocFSetup(), testing::ExitedWithCode(1), "handle != SYNC_INVALID_HANDLE");
}

}  // namespace

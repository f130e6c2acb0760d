// drv_dcon_fsetup.cpp - the data controller's frequency setups and the
// frequency list RAM.
//
// An F setup is filled once after creation, checked and applied. The check
// turns the normalised frequencies (below 256) into the controller's fixed
// point: 48 bits, 40 of them fractional. A frequency sweep's list goes into
// the list RAM as 15-bit fields of its entries, taken from the bit position
// (lsbPos + 3) that keeps the smallest step visible; odd words continue the
// list, the even end word stops it.
#include <cmath>

#include "drv_dcon.h"
#include "drv_dcon_local.h"
#include "drv_setup_local.h"
#include "idb.h"

namespace {

constexpr drv_DconFSetup kDefaultFSetup = {
    0xFFFFFF,     // stopWord
    0xFFFF,       // firstWord
    0,            // lsbPos
    0,            // bank
    1,            // slowDivRat
    0,            // stepInt
    1,            // stepFrac
    0,            // startInt
    0,            // startFrac
    0,            // listAddr
    1,            // time
    0.0,          // startFreq
    0.0,          // stopFreq
    0.0,          // stepFreq
    0,            // nrData
    nullptr,      // pFreqList
    SWP_MODE_FREQ,  // SwpMode
    1,            // filled
    0,            // checked
};

constexpr double kTwoPow40 = 1099511627776.0;
constexpr double kTwoPow32 = 4294967296.0;
constexpr double kTimeUnit = 0.00000004;  // 40 ns
constexpr std::uint32_t kListFieldWidth = 15;
constexpr std::uint32_t kStopFieldWidth = 24;
constexpr std::uint32_t kMaxLsbShift = 6;
constexpr std::uint32_t kMaxLsbPos = 0x3F;
constexpr std::uint32_t kBankShift = 4;  // bank x 16

std::uint32_t sDconFSetupCount = 0;   // F setups in use
std::uint32_t sDconBank = 0;          // list-RAM bank in use
std::uint32_t sDconListPosition = 0;  // next free word of the bank

drv_DconFSetup& dcon_F(DCON_HANDLE hSetup) {
  IDB_ASSERT(hSetup < NR_DCON_FSETUPS);
  return drv_DconF(hSetup);
}

drv_DconFSetup& dcon_FUnchecked(DCON_HANDLE hSetup) {
  drv_DconFSetup& setup = dcon_F(hSetup);
  IDB_ASSERT_MSG(!setup.checked, "!sDconFSetup[hSetup].checked");
  return setup;
}

// The w bits of v from bit p up.
std::uint32_t dcon_Field(std::uint64_t v, std::uint32_t p, std::uint32_t w) {
  return static_cast<std::uint32_t>((v >> p) & ((std::uint64_t{1} << w) - 1));
}

void dcon_WriteList(std::uint32_t word) {
  DRV_DconRegisters().DCON_LIST_RAM[sDconBank * DCON_RAM_BANK_SIZE + sDconListPosition] = word;
  ++sDconListPosition;
}

}  // namespace

std::uint64_t drv_DconFixed(double x) { return static_cast<std::uint64_t>(x * kTwoPow40); }

std::uint32_t drv_DconMsb(std::uint64_t mask) {
  IDB_ASSERT(mask != 0x0UL);
  std::uint32_t bit = 63;
  while (((mask >> bit) & 1u) == 0) --bit;
  return bit;
}

double drv_DconFixedToDouble(std::uint64_t value) {
  const auto integer = static_cast<double>((value >> 32) & 0xFFFFu);
  const auto fraction = static_cast<double>(value & 0xFFFFFFFFu);
  return (integer + fraction / kTwoPow32) / 256.0;
}

void drv_DconResetFSetups() {
  for (std::uint32_t i = 0; i < NR_DCON_FSETUPS; ++i) drv_DconF(static_cast<DCON_HANDLE>(i)) = {};
  sDconFSetupCount = 0;
  sDconBank = 0;
  sDconListPosition = 0;
}

DCON_HANDLE DRV_DconNewFSetup() {
  const DCON_HANDLE handle = drv_FirstFreeSetup(NR_DCON_FSETUPS, DCON_INVALID_HANDLE, drv_DconF,
                                                 "handle != DCON_INVALID_HANDLE");
  drv_DconF(handle) = kDefaultFSetup;
  ++sDconFSetupCount;
  return handle;
}

void DRV_DconDeleteFSetup(DCON_HANDLE hSetup) {
  drv_DconFSetup& setup = dcon_F(hSetup);
  drv_FreeSetup(setup, "sDconFSetup[hSetup].filled");
  --sDconFSetupCount;
  if (sDconFSetupCount == 0) {
    // The last list is gone: the next one starts at the beginning again.
    sDconBank = 0;
    sDconListPosition = 0;
  }
}

void DRV_DconCheckFSetup(DCON_HANDLE hSetup) {
  drv_DconFSetup& setup = dcon_F(hSetup);
  if (setup.checked) return;
  IDB_ASSERT_MSG((setup.startFreq < setup.stopFreq) || (setup.SwpMode == SWP_MODE_TIME),
                 "(sDconFSetup[hSetup].startFreq < sDconFSetup[hSetup].stopFreq) || "
                 "(sDconFSetup[hSetup].SwpMode == SWP_MODE_TIME)");
  const std::uint64_t start = drv_DconFixed(setup.startFreq);
  setup.startInt = static_cast<std::uint32_t>(start >> 32);
  setup.startFrac = static_cast<std::uint32_t>(start & 0xFFFFFFFFu);

  if (setup.SwpMode == SWP_MODE_FREQ) {
    const std::uint64_t stop = drv_DconFixed(setup.stopFreq);
    const std::uint64_t step = drv_DconFixed(setup.stepFreq);
    const std::uint32_t spanBit = drv_DconMsb(drv_DconFixed(setup.stopFreq - setup.startFreq));
    const std::uint32_t stepBit = drv_DconMsb(step);
    double smallest = setup.stopFreq - setup.startFreq;
    if ((setup.nrData >= 2) && (setup.pFreqList != nullptr)) {
      smallest = setup.pFreqList[1] - setup.pFreqList[0];
      for (std::uint32_t i = 2; i < setup.nrData; ++i) {
        smallest = std::fmin(smallest, setup.pFreqList[i] - setup.pFreqList[i - 1]);
      }
    }
    const std::uint32_t smallestBit = drv_DconMsb(drv_DconFixed(smallest));

    std::uint32_t lsbPos = (spanBit >= 17) ? spanBit - 17 : 0;
    if (lsbPos < stepBit + 4) lsbPos = stepBit + 4;
    std::uint32_t topByte = 0;
    if (smallestBit < lsbPos + 3) {
      const std::uint32_t lsbShift = lsbPos - smallestBit + 3;
      IDB_ASSERT_MSG(lsbShift <= kMaxLsbShift, "lsbShift <= 6");
      // The list fields start 3 bits above lsbPos and the stop word 3 bits
      // below it; both must stay inside the fixed-point value.
      IDB_ASSERT(lsbPos >= lsbShift + 3);
      lsbPos -= lsbShift;
      topByte = (1u << lsbShift) - 1;
    }
    IDB_ASSERT_MSG(lsbPos <= kMaxLsbPos, "lsbPos <= 0x3F");
    setup.lsbPos = lsbPos;
    setup.stopWord = dcon_Field(stop, lsbPos - 3, kStopFieldWidth) + (topByte << 24);
    setup.stepInt = static_cast<std::uint32_t>(step >> 32) & 0xFFu;
    setup.stepFrac = static_cast<std::uint32_t>(step & 0xFFFFFFFFu);

    // The list and its end word must fit into the current bank.
    const std::uint32_t nrListWords = ((setup.pFreqList != nullptr) ? setup.nrData : 0) + 1;
    if (sDconListPosition + nrListWords > DCON_RAM_BANK_SIZE) {
      ++sDconBank;
      sDconListPosition = 0;
    }
    IDB_ASSERT(sDconBank < DCON_RAM_NR_BANKS);
    IDB_ASSERT(nrListWords <= DCON_RAM_BANK_SIZE);
    setup.bank = sDconBank << kBankShift;
    setup.listAddr = sDconListPosition;
    const std::uint32_t fieldPos = lsbPos + 3;
    if ((setup.pFreqList != nullptr) && (setup.nrData > 0)) {
      std::uint32_t first = dcon_Field(drv_DconFixed(setup.pFreqList[0]), fieldPos, kListFieldWidth);
      if (first == dcon_Field(start, fieldPos, kListFieldWidth)) ++first;
      setup.firstWord = 2 * first + 1;
      dcon_WriteList(setup.firstWord);
      for (std::uint32_t i = 1; i < setup.nrData; ++i) {
        dcon_WriteList(
            2 * dcon_Field(drv_DconFixed(setup.pFreqList[i]), fieldPos, kListFieldWidth) + 1);
      }
    } else {
      setup.firstWord = 2 * dcon_Field(stop, fieldPos, kListFieldWidth) + 2;
    }
    dcon_WriteList(2 * dcon_Field(stop, fieldPos, kListFieldWidth) + 2);
  }
  setup.checked = 1;
}

void DRV_DconApplyFSetup(DCON_HANDLE hSetup) {
  const drv_DconFSetup& setup = dcon_F(hSetup);
  drv_CheckSetupApplicable(setup, "sDconFSetup[hSetup].checked");
  IDB_ASSERT_MSG(drv_DconEnabled(), "sDconEnabled");
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  regs.DCON_STOP_WORD = setup.stopWord;
  regs.DCON_FIRST_WORD = setup.firstWord;
  regs.DCON_LSB_POS = setup.lsbPos;
  regs.DCON_BANK = setup.bank;
  regs.DCON_SLOW_DIV_RAT = setup.slowDivRat;
  regs.DCON_STEP_INT = setup.stepInt;
  regs.DCON_STEP_FRAC = setup.stepFrac;
  regs.DCON_START_INT = setup.startInt;
  regs.DCON_START_FRAC = setup.startFrac;
  regs.DCON_LIST_ADDR = setup.listAddr;
  regs.DCON_SAMPLE_TIME = setup.time;
  if (setup.SwpMode == SWP_MODE_TIME) {
    regs.DCON_DATA_COUNT = setup.nrData;
    regs.DCON_INT_ENABLE = DCON_STS_MSK_SAMPLE_RDY | DCON_STS_MSK_TIME_SWP_RDY;
    regs.DCON_MODE = (regs.DCON_MODE & ~DCON_STS_MSK_FREQ_SWP_RDY) | DCON_STS_MSK_TIME_SWP_RDY;
  } else {
    regs.DCON_DATA_COUNT = 0xFFFFFF;
    regs.DCON_INT_ENABLE = DCON_STS_MSK_SAMPLE_RDY | DCON_STS_MSK_FREQ_SWP_RDY;
    regs.DCON_MODE = (regs.DCON_MODE & ~DCON_STS_MSK_TIME_SWP_RDY) | DCON_STS_MSK_FREQ_SWP_RDY;
  }
  // Applying retunes the synthesizer to the setup's start.
  regs.DCON_RAMP_AT_STOP = 0;
  drv_DconSetActiveF(hSetup);
}

// ---------------------------------------------------------------------------
// Setters (only on a setup that is not checked) and getters

void DRV_DconSetStartFreq(DCON_HANDLE hSetup, double nStart) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  IDB_ASSERT(nStart < 256);
  setup.startFreq = nStart;
}

void DRV_DconSetStopFreq(DCON_HANDLE hSetup, double nStop) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  IDB_ASSERT(nStop < 256);
  setup.stopFreq = nStop;
}

void DRV_DconSetStepFreq(DCON_HANDLE hSetup, double nStep) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  IDB_ASSERT(nStep < 256);
  setup.stepFreq = nStep;
}

void DRV_DconSetFreqList(DCON_HANDLE hSetup, std::uint32_t nrData, const double* pFreqList) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  setup.nrData = nrData;
  setup.pFreqList = pFreqList;
}

void DRV_DconSetNrData(DCON_HANDLE hSetup, std::uint32_t nrData) {
  dcon_FUnchecked(hSetup).nrData = nrData;
}

void DRV_DconSetSlowDivRat(DCON_HANDLE hSetup, std::uint32_t slowDivRat) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  IDB_ASSERT((slowDivRat >= 1) && (slowDivRat <= 65535));
  setup.slowDivRat = slowDivRat;
}

void DRV_DconSetSampleTime(DCON_HANDLE hSetup, float seconds) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  // The lower limit compares in double precision, where 40 ns as a float
  // lies just below 40.0E-9 and is refused; the upper one in single
  // precision, so that 171.798 s as a float is accepted (as a double it lies
  // just above 171.798).
  const double time = seconds;
  IDB_ASSERT_MSG((time >= 40.0E-9) && (seconds <= static_cast<float>(171.798)),
                 "(time >= 40.0E-9) && (time <= 171.798)");
  setup.time = static_cast<std::uint32_t>(time / kTimeUnit);
}

void DRV_DconSetFSweepMode(DCON_HANDLE hSetup, std::uint32_t mode) {
  drv_DconFSetup& setup = dcon_FUnchecked(hSetup);
  IDB_ASSERT((mode == SWP_MODE_FREQ) || (mode == SWP_MODE_TIME));
  setup.SwpMode = mode;
}

double DRV_DconGetStartFreq(DCON_HANDLE hSetup) { return dcon_F(hSetup).startFreq; }
double DRV_DconGetStopFreq(DCON_HANDLE hSetup) { return dcon_F(hSetup).stopFreq; }
double DRV_DconGetStepFreq(DCON_HANDLE hSetup) { return dcon_F(hSetup).stepFreq; }
const double* DRV_DconGetFreqList(DCON_HANDLE hSetup) { return dcon_F(hSetup).pFreqList; }
std::uint32_t DRV_DconGetNrData(DCON_HANDLE hSetup) { return dcon_F(hSetup).nrData; }
std::uint32_t DRV_DconGetSlowDivRat(DCON_HANDLE hSetup) { return dcon_F(hSetup).slowDivRat; }
double DRV_DconGetSampleTime(DCON_HANDLE hSetup) { return dcon_F(hSetup).time * kTimeUnit; }
std::uint32_t DRV_DconGetFSweepMode(DCON_HANDLE hSetup) { return dcon_F(hSetup).SwpMode; }

// drv_ddc.cpp - the digital down-converter driver.
//
// The chip's registers are the simulated register file; the driver keeps a
// shadow of what it loaded (filter row, NCO word, PFM state) so that an
// apply writes only what differs. Registers change under the hold bit of
// the control register.
#include <cstddef>
#include <cstring>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_ddc_local.h"
#include "drv_setup_local.h"
#include "idb.h"

namespace {

// Setups pass through alloc, set, check and apply. Setting a value clears checked, so a changed
// record has to be checked again before it can be applied, while filled marks the record as handed
// out.
struct DdcGSetup {
  std::int32_t rbw;
  std::uint8_t filled;
  std::uint8_t checked;
};

// The NCO word is kept already split the way the two registers take it, so applying copies both
// parts without further arithmetic.
struct DdcFSetup {
  std::uint32_t ncoFreq0L;  // NCO word bits 0..23
  std::uint32_t ncoFreq0H;  // NCO word bits 24..31
  std::uint8_t filled;
  std::uint8_t checked;
};

constexpr std::int32_t kDefaultRbw = 6;
constexpr std::uint32_t kDefaultNcoHigh = 64;  // word 2^30: 6.25 MHz
// Bits 1..3 of this word hold 6, the same value as kModeWithoutPfm.
constexpr std::uint32_t kModeAfterEnable = 0x8006;
constexpr std::uint32_t kModeFilterMsk = 0xEu;  // bits 1..3
constexpr std::uint32_t kModeWithPfm = 4;
constexpr std::uint32_t kModeWithoutPfm = 6;
constexpr std::uint32_t kFilterWord1AtEnable = 228;

DRV_DDC_REGISTERS sDdcRegs{};

std::uint8_t sDdcEnabled = 0;
DdcGSetup sDdcGSetup[NR_DDC_GSETUPS]{};
DdcFSetup sDdcFSetup[NR_DDC_FSETUPS]{};
DDC_HANDLE sDdcActiveGSetup = DDC_INVALID_HANDLE;
DDC_HANDLE sDdcActiveFSetup = DDC_INVALID_HANDLE;

// Shadow of what the chip holds.
std::int32_t sDdcLoadedRbw = kDefaultRbw;
// An NCO word of 0 is refused by DRV_DdcCheckFSetup, so this starting value differs from any word
// that can be applied and the first apply after DRV_DdcInit writes the registers.
std::uint32_t sDdcLoadedNcoL = 0;
std::uint32_t sDdcLoadedNcoH = 0;
// sDdcLoadedRbw starts at a valid index, so it can't show by itself that nothing has been loaded.
// While this flag is 0, a setup with the default RBW 6 is still written.
std::uint8_t sDdcFilterLoaded = 0;
std::uint8_t sDdcPfmOn = 0;
std::uint32_t sDdcPfmDec = 0;

void ddc_HoldOn() { sDdcRegs.DDC_CONTROL |= DDC_CONTROL_HOLD_MSK; }
void ddc_HoldOff() { sDdcRegs.DDC_CONTROL &= ~DDC_CONTROL_HOLD_MSK; }

// No range check here: the handle must already be below the table size. The templates of
// drv_setup_local.h take these accessors as their setupAt argument.
DdcGSetup& ddc_GSetup(DDC_HANDLE hSetup) { return sDdcGSetup[hSetup]; }
DdcFSetup& ddc_FSetup(DDC_HANDLE hSetup) { return sDdcFSetup[hSetup]; }

void ddc_CheckGHandle(DDC_HANDLE hSetup) { IDB_ASSERT(hSetup < NR_DDC_GSETUPS); }
void ddc_CheckFHandle(DDC_HANDLE hSetup) { IDB_ASSERT(hSetup < NR_DDC_FSETUPS); }

// Loading a filter does not start the settling timer; that is left to DRV_DdcStartSettling, which
// reads the RBW index recorded here.
void ddc_LoadFilter(const DdcGSetup* pSetup) {
  IDB_ASSERT(sDdcEnabled);
  IDB_ASSERT(pSetup != NULL);
  if ((pSetup->rbw != sDdcLoadedRbw) || !sDdcFilterLoaded) {
    const DRV_FILT_RBW_ENTRY& row = drv_FiltRbwRow(pSetup->rbw);
    ddc_HoldOn();
    sDdcRegs.DDC_FILTER_2 = row.word2;
    sDdcRegs.DDC_FILTER_1 = row.word1;
    sDdcRegs.DDC_DEC1 = row.dec1;
    sDdcRegs.DDC_FILTER_3 = row.word3;
    sDdcRegs.DDC_TAPS = row.taps;
    sDdcRegs.DDC_DEC2 = row.dec2;
    const std::uint32_t nrCoef = drv_FiltRbwCoefCount(row.taps);
    // Both coefficient banks are written through the same DDC_COEF window, and this bit selects
    // the bank. Bank 2 goes first, so the bit is clear again when bank 1 is copied and stays clear
    // afterwards.
    sDdcRegs.DDC_CONTROL |= DDC_CONTROL_BANK2_MSK;
    // drv_FiltRbwCoefCount returns at most 128, the length of DDC_COEF, so the copy can't run past
    // the window.
    std::memcpy(sDdcRegs.DDC_COEF, row.pCoefBank2, nrCoef * sizeof(std::int32_t));
    sDdcRegs.DDC_CONTROL &= ~DDC_CONTROL_BANK2_MSK;
    std::memcpy(sDdcRegs.DDC_COEF, row.pCoefBank1, nrCoef * sizeof(std::int32_t));
    ddc_HoldOff();
    sDdcLoadedRbw = pSetup->rbw;
  }
  sDdcFilterLoaded = 1;
}

void ddc_LoadNco(const DdcFSetup* pSetup) {
  IDB_ASSERT(sDdcEnabled);
  IDB_ASSERT(pSetup != NULL);
  if ((pSetup->ncoFreq0L != sDdcLoadedNcoL) || (pSetup->ncoFreq0H != sDdcLoadedNcoH)) {
    ddc_HoldOn();
    sDdcRegs.DDC_NCO_L = pSetup->ncoFreq0L;
    sDdcRegs.DDC_NCO_H = pSetup->ncoFreq0H;
    ddc_HoldOff();
    sDdcLoadedNcoL = pSetup->ncoFreq0L;
    sDdcLoadedNcoH = pSetup->ncoFreq0H;
  }
}

}  // namespace

DRV_DDC_REGISTERS& DRV_DdcRegisters() { return sDdcRegs; }

// Of the registers only the control word is reset, which also releases the hold bit; the others
// keep their contents. Clearing the shadow together with its loaded flag makes the next applies
// write again.
void DRV_DdcInit() {
  sDdcEnabled = 0;
  for (DdcGSetup& setup : sDdcGSetup) setup = DdcGSetup{};
  for (DdcFSetup& setup : sDdcFSetup) setup = DdcFSetup{};
  sDdcActiveGSetup = DDC_INVALID_HANDLE;
  sDdcActiveFSetup = DDC_INVALID_HANDLE;
  sDdcRegs.DDC_CONTROL = 0;
  sDdcLoadedRbw = kDefaultRbw;
  sDdcLoadedNcoL = 0;
  sDdcLoadedNcoH = 0;
  sDdcFilterLoaded = 0;
  sDdcPfmOn = 0;
  sDdcPfmDec = 0;
}

void DRV_DdcEnable(std::uint8_t on) {
  if (on) {
    // Enabling twice must not rewrite the registers, because the mode word and filter word 1 would
    // fall back to their values at enable.
    if (sDdcEnabled) return;
    sDdcEnabled = 1;
    ddc_HoldOn();
    sDdcRegs.DDC_FILTER_1 = kFilterWord1AtEnable;
    sDdcRegs.DDC_MODE = kModeAfterEnable;
    sDdcRegs.DDC_AUX2 = 0;
    sDdcRegs.DDC_AUX3 = 0;
    sDdcRegs.DDC_AUX4 = 0;
    sDdcRegs.DDC_AUX1 = 1;
    ddc_HoldOff();
  } else if (sDdcEnabled) {
    // The chip stays held while the driver is off.
    ddc_HoldOn();
    sDdcEnabled = 0;
  }
}

void DRV_DdcStop() { DRV_DdcEnable(0); }

DDC_HANDLE DRV_DdcAllocGSetup() {
  const DDC_HANDLE handle = drv_FirstFreeSetup(NR_DDC_GSETUPS, DDC_INVALID_HANDLE, ddc_GSetup,
                                                "handle != DDC_INVALID_HANDLE");
  // Assigning the whole record drops what an earlier user left in it, including its checked flag.
  // The new setup therefore needs DRV_DdcCheckGSetup even when the default RBW is kept.
  sDdcGSetup[handle] = DdcGSetup{kDefaultRbw, 1, 0};
  return handle;
}

void DRV_DdcSetRbw(DDC_HANDLE hSetup, std::int32_t rbw) {
  ddc_CheckGHandle(hSetup);
  IDB_ASSERT_MSG((rbw >= 0) && (rbw < RBW_MAX), "rbw < RBW_MAX");
  sDdcGSetup[hSetup].rbw = rbw;
  sDdcGSetup[hSetup].checked = 0;
}

std::int32_t DRV_DdcGetRbw(DDC_HANDLE hSetup) {
  ddc_CheckGHandle(hSetup);
  return sDdcGSetup[hSetup].rbw;
}

void DRV_DdcCheckGSetup(DDC_HANDLE hSetup) {
  ddc_CheckGHandle(hSetup);
  IDB_ASSERT_MSG((sDdcGSetup[hSetup].rbw >= 0) && (sDdcGSetup[hSetup].rbw < RBW_MAX),
                 "sDdcGSetup[hSetup].rbw < RBW_MAX");
  sDdcGSetup[hSetup].checked = 1;
}

// The setup becomes the active one even when ddc_LoadFilter finds its RBW already loaded and
// writes nothing. Changing it later with DRV_DdcSetRbw does not reach the chip until it is checked
// and applied again.
void DRV_DdcApplyGSetup(DDC_HANDLE hSetup) {
  ddc_CheckGHandle(hSetup);
  drv_CheckSetupApplicable(sDdcGSetup[hSetup], "sDdcGSetup[hSetup].checked");
  ddc_LoadFilter(&sDdcGSetup[hSetup]);
  sDdcActiveGSetup = hSetup;
}

DDC_HANDLE DRV_DdcGetActiveGSetup() {
  IDB_ASSERT(sDdcEnabled);
  return drv_ActiveSetup(sDdcActiveGSetup, NR_DDC_GSETUPS, ddc_GSetup,
                         "sDdcGSetup[sDdcActiveGSetup].filled");
}

void DRV_DdcFreeGSetup(DDC_HANDLE hSetup) {
  ddc_CheckGHandle(hSetup);
  drv_FreeSetup(sDdcGSetup[hSetup], "sDdcGSetup[hSetup].filled");
}

float DRV_DdcGetRbwGain(DDC_HANDLE hSetup) {
  ddc_CheckGHandle(hSetup);
  IDB_ASSERT(sDdcGSetup[hSetup].checked);
  return drv_FiltRbwRow(sDdcGSetup[hSetup].rbw).rbwGain;
}

std::uint32_t DRV_DdcGetDecimation(DDC_HANDLE hSetup) {
  ddc_CheckGHandle(hSetup);
  IDB_ASSERT(sDdcGSetup[hSetup].checked);
  const DRV_FILT_RBW_ENTRY& row = drv_FiltRbwRow(sDdcGSetup[hSetup].rbw);
  // The table holds each factor minus one: dec1 = 9 and dec2 = 4 give 10 x 5 = 50, and a PFM dec
  // of 1 doubles that to 100 while the PFM filter is on.
  std::uint32_t decimation = (row.dec1 + 1) * (row.dec2 + 1);
  if (sDdcPfmOn) decimation *= sDdcPfmDec + 1;
  return decimation;
}

DDC_HANDLE DRV_DdcAllocFSetup() {
  const DDC_HANDLE handle = drv_FirstFreeSetup(NR_DDC_FSETUPS, DDC_INVALID_HANDLE, ddc_FSetup,
                                                "handle != DDC_INVALID_HANDLE");
  sDdcFSetup[handle] = DdcFSetup{0, kDefaultNcoHigh, 1, 0};
  return handle;
}

// The divisor becomes a 32-bit word: 4.0 gives 2^32 / 4 = 2^30, stored as low part 0 and high part
// 64, which is also the default of a new setup. The largest divisor, 2^32, gives word 1.
void DRV_DdcSetNco(DDC_HANDLE hSetup, double value) {
  ddc_CheckFHandle(hSetup);
  IDB_ASSERT((value >= 1.0) && (value <= NCO_TABLE_LENGTH));
  // 2^32 / 1.0 does not fit 32 bits and wraps to 0, which the check refuses.
  const auto word = static_cast<std::uint32_t>(static_cast<std::uint64_t>(NCO_TABLE_LENGTH / value));
  sDdcFSetup[hSetup].ncoFreq0L = word & 0xFFFFFFu;
  sDdcFSetup[hSetup].ncoFreq0H = word >> 24;
  sDdcFSetup[hSetup].checked = 0;
}

// The word was truncated when set, so the result can be slightly above the value given: 3.0 is
// stored as 1431655765 and reads back as about 3.0000000007.
double DRV_DdcGetNco(DDC_HANDLE hSetup) {
  ddc_CheckFHandle(hSetup);
  const std::uint32_t word = sDdcFSetup[hSetup].ncoFreq0L | (sDdcFSetup[hSetup].ncoFreq0H << 24);
  return NCO_TABLE_LENGTH / word;
}

void DRV_DdcCheckFSetup(DDC_HANDLE hSetup) {
  ddc_CheckFHandle(hSetup);
  // Either part may be 0 on its own, as the low part is in the default word; only a word of 0 in
  // both is refused.
  IDB_ASSERT((sDdcFSetup[hSetup].ncoFreq0L > 0x000000) || (sDdcFSetup[hSetup].ncoFreq0H > 0x000000));
  sDdcFSetup[hSetup].checked = 1;
}

void DRV_DdcApplyFSetup(DDC_HANDLE hSetup) {
  ddc_CheckFHandle(hSetup);
  drv_CheckSetupApplicable(sDdcFSetup[hSetup], "sDdcFSetup[hSetup].checked");
  ddc_LoadNco(&sDdcFSetup[hSetup]);
  sDdcActiveFSetup = hSetup;
}

DDC_HANDLE DRV_DdcGetActiveFSetup() {
  IDB_ASSERT(sDdcEnabled);
  return drv_ActiveSetup(sDdcActiveFSetup, NR_DDC_FSETUPS, ddc_FSetup,
                         "sDdcFSetup[sDdcActiveFSetup].filled");
}

void DRV_DdcFreeFSetup(DDC_HANDLE hSetup) {
  ddc_CheckFHandle(hSetup);
  drv_FreeSetup(sDdcFSetup[hSetup], "sDdcFSetup[hSetup].filled");
}

// The time belongs to the filter last loaded, not to a setup that was merely edited. DRV_StmStart
// adds it to the settling time still left and asserts that the settling timer is enabled.
void DRV_DdcStartSettling() {
  IDB_ASSERT(sDdcEnabled);
  DRV_StmStart(drv_FiltRbwRow(sDdcLoadedRbw).settleTime);
}

std::uint8_t DRV_DdcIsOverload() {
  IDB_ASSERT(sDdcEnabled);
  return (sDdcRegs.DDC_STATUS & DDC_STATUS_OVERLOAD_MSK) ? 1 : 0;
}

void DRV_DdcClearOverload() {
  IDB_ASSERT(sDdcEnabled);
  sDdcRegs.DDC_STATUS &= ~DDC_STATUS_OVERLOAD_MSK;
}

std::uint32_t DRV_DdcGetStatus() {
  IDB_ASSERT(sDdcEnabled);
  return sDdcRegs.DDC_STATUS;
}

void DRV_DdcClearStatus() {
  IDB_ASSERT(sDdcEnabled);
  sDdcRegs.DDC_STATUS = 0;
}

// The mode field is cleared before the new value is put in, since OR alone would leave old bits
// set: 0x8006 becomes 0x8000 and then 0x8004 with PFM on. The whole status word is cleared too, so
// an overload seen before the switch is lost.
void DRV_DdcSetPfm(std::uint8_t on) {
  IDB_ASSERT(sDdcEnabled);
  sDdcRegs.DDC_STATUS = 0;
  ddc_HoldOn();
  sDdcRegs.DDC_MODE &= ~kModeFilterMsk;
  if (on) {
    sDdcRegs.DDC_MODE |= kModeWithPfm;
    const std::int32_t pfm = 0;
    IDB_ASSERT(pfm < DRV_PFM_MODE_MAX);
    const DRV_FILT_PFM_ENTRY& row = drv_FiltPfmRow(pfm);
    // DRV_DdcGetDecimation uses this copy only while sDdcPfmOn is set, so the value can stay
    // behind when the filter is switched off.
    sDdcPfmDec = row.dec;
    sDdcRegs.DDC_PFM_DEC = row.dec;
    sDdcRegs.DDC_PFM_TAPS = row.taps;
    const std::uint32_t nrCoef = drv_FiltPfmCoefCount(row.taps);
    std::memcpy(sDdcRegs.DDC_PFM_COEF, row.pCoef, nrCoef * sizeof(std::int32_t));
  } else {
    sDdcRegs.DDC_MODE |= kModeWithoutPfm;
  }
  ddc_HoldOff();
  sDdcPfmOn = on ? 1 : 0;
}

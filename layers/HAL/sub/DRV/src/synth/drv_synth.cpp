// drv_synth.cpp - the synthesizer driver: setups, enable and the loads of
// a setup into the chips.
//
// The chips' registers are write-only; the driver keeps a shadow of the
// ones a setup changes (main synthesizer registers 1, 3, 4, 5 and 13,
// tracking-generator registers 4 and 5) and writes a register only when the
// setup differs from its shadow, or when the driver has not loaded an
// F-setup since the last enable ("initialised" clear), so that the first
// loads after an enable write everything.
//
// Applies run in the sweep task, setup changes in the program model's task
// through the sweep engine; only one firmware thread runs at a time, and the
// board's bus takes its own lock for each register write.
#include <cstddef>

#include "drv_dcon.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "drv_synth.h"
#include "drv_synth_local.h"
#include "drv_setup_local.h"
#include "idb.h"

namespace {

struct SyncGSetup {
  std::uint32_t control;  // bits 8-12 of register 3
  std::uint8_t filled;
  std::uint8_t checked;
};

// Every word lands unchanged in its register.
struct SyncFSetup {
  std::uint32_t stepWord;   // main register 1
  std::uint32_t flags;      // main register 3, low byte
  std::uint32_t startFrac;  // main register 4
  std::uint32_t startInt;   // main register 5
  std::uint32_t modeWord;   // main register 13
  std::uint32_t tgFrac;     // tracking-generator register 4
  std::uint32_t tgInt;      // tracking-generator register 5
  std::uint8_t filled;
  std::uint8_t checked;
};

struct SyncShadow {
  std::uint32_t step;
  std::uint32_t control;
  std::uint32_t startFrac;
  std::uint32_t startInt;
  std::uint32_t mode;
  std::uint32_t tgFrac;
  std::uint32_t tgInt;
};

// G-setup control bits.
constexpr std::uint32_t kCtrlTgOnMsk = 1u << 8;
constexpr std::uint32_t kCtrlRfAttPos = 9;  // index 1: bit 9, 2: bit 10
constexpr std::uint32_t kCtrlRfAttMsk = 3u << kCtrlRfAttPos;
constexpr std::uint32_t kCtrlIfGainBit12 = 1u << 12;  // index bit 0
constexpr std::uint32_t kCtrlIfGainBit11 = 1u << 11;  // index bit 1
constexpr std::uint32_t kCtrlIfGainMsk = kCtrlIfGainBit11 | kCtrlIfGainBit12;
constexpr std::uint32_t kCtrlMsk = 0x1Fu << 8;  // bits 8-12 of register 3

// F-setup flags (low byte of register 3).
constexpr std::uint32_t kFlagsMsk = 0xFFu;
constexpr std::uint32_t kFlagsVcoMsk = 0x7u;
constexpr std::uint32_t kFlagsVcoSelect[VCO_MAX] = {6, 5, 3};
constexpr std::uint32_t kFlagsPrescaler32Msk = 1u << 3;
constexpr std::uint32_t kFlagsRefDivBit3Msk = 1u << 4;  // divider bit 3
constexpr std::uint32_t kFlagsRefDivLowPos = 5;         // divider bits 0-2 at 5-7
constexpr std::uint32_t kFlagsRefDivMsk = 0xF0u;

// Mode word (register 13).
constexpr std::uint32_t kModeRampOnMsk = 1u << 20;
constexpr std::uint32_t kModeStepShiftPos = 24;
constexpr std::uint32_t kModeStepShiftMsk = 0xFu << kModeStepShiftPos;

// A step is halved until it lies below 2^-8, so that its 40-bit fraction
// fits the 32-bit step word.
constexpr double kStepBound = 0.00390625;
constexpr double kTwoPow32 = 4294967296.0;
constexpr double kTwoPow40 = 1099511627776.0;
constexpr double kValueLimit = 256.0;

constexpr std::uint32_t kControlAtEnable = 0x8000;
constexpr std::uint32_t kReg6AtEnable = 0x700;
constexpr std::uint32_t kTgIntAtSwitchOn = 0xC98;
constexpr std::uint32_t kTgFracAtSwitchOn = 0xFFFBCE42;  // -274878
constexpr std::uint32_t kEnableWait = 500000;            // loop steps
constexpr std::uint32_t kRegisterWait = 10000;           // loop steps
constexpr std::uint32_t kSettlingCount = 875000;         // 40 ns steps: 35 ms

constexpr SyncGSetup kDefaultGSetup = {0x600, 0, 0};
constexpr SyncFSetup kDefaultFSetup = {
    0,           // step word
    0xEE,        // VCO 0, prescaler 32, reference divider 7
    0,           // start fraction
    0x11F7,      // start integer: nStart 4599 / 256
    0,           // zero span, shift 0
    0xFFFBCE42,  // tracking fraction
    0xC98,       // tracking integer: IF offset 0
    0,           // filled
    0,           // checked
};

std::uint8_t sSyncEnabled = 0;
std::uint8_t sSyncInitialised = 0;
SyncGSetup sSyncGSetup[NR_SYNCON_GSETUPS]{};
SyncFSetup sSyncFSetup[NR_SYNCON_FSETUPS]{};
SYNC_HANDLE sSyncActiveGSetup = SYNC_INVALID_HANDLE;
SYNC_HANDLE sSyncActiveFSetup = SYNC_INVALID_HANDLE;
SyncShadow sSyncShadow{};
drv_SYNC_BUS_WRITER spfSyncBusWriter = nullptr;

// The drivers' wait between register accesses: nothing on the simulated
// board has to settle, so it returns at once.
void sync_Wait(std::uint32_t /*loopSteps*/) {}

void sync_Write(std::uint32_t device, std::uint8_t address, std::uint32_t data) {
  if (spfSyncBusWriter != nullptr) {
    spfSyncBusWriter(device, address, data);
  } else {
    DRV_WriteSerialBus(device, address, data);
  }
}

void sync_WriteMain(std::uint8_t address, std::uint32_t data) {
  sync_Write(drv_SYNC_DEVICE_MAIN, address, data);
}

void sync_WriteTg(std::uint8_t address, std::uint32_t data) {
  sync_Write(drv_SYNC_DEVICE_TG, address, data);
}

struct SyncFixed {
  std::uint32_t integer;
  std::uint32_t fraction;
};

// x below 256 as integer and fraction word of x x 256.
SyncFixed sync_ToFixed(double x) {
  const double scaled = x * 256.0;
  const auto integer = static_cast<std::uint32_t>(scaled);
  const auto fraction = static_cast<std::uint32_t>((scaled - integer) * kTwoPow32);
  return {integer, fraction};
}

SyncGSetup& sync_GSetup(SYNC_HANDLE hSetup) { return sSyncGSetup[hSetup]; }
SyncFSetup& sync_FSetup(SYNC_HANDLE hSetup) { return sSyncFSetup[hSetup]; }

void sync_CheckGHandle(SYNC_HANDLE hSetup) { IDB_ASSERT(hSetup < NR_SYNCON_GSETUPS); }
void sync_CheckFHandle(SYNC_HANDLE hSetup) { IDB_ASSERT(hSetup < NR_SYNCON_FSETUPS); }

// The F-setup value setters: a valid handle of an unchecked setup.
SyncFSetup& sync_UncheckedF(SYNC_HANDLE hSetup) {
  sync_CheckFHandle(hSetup);
  IDB_ASSERT(!sSyncFSetup[hSetup].checked);
  return sSyncFSetup[hSetup];
}

void sync_LoadGSetup(const SyncGSetup* pSetup) {
  IDB_ASSERT(pSetup != NULL);
  SyncShadow& shadow = sSyncShadow;
  if (((shadow.control & kCtrlMsk) == (pSetup->control & kCtrlMsk)) && sSyncInitialised) return;
  const bool tgSwitchedOn = (pSetup->control & kCtrlTgOnMsk) && !(shadow.control & kCtrlTgOnMsk);
  if (tgSwitchedOn) IDB_ASSERT(DRV_EepromIsTgAvailable());
  shadow.control = (shadow.control & ~kCtrlMsk) | (pSetup->control & kCtrlMsk);
  sync_WriteMain(drv_SYNC_REG_CONTROL, shadow.control);
  if (tgSwitchedOn) {
    // A tracking generator that was off starts from reset at IF offset 0.
    sync_Wait(kRegisterWait);
    sync_WriteTg(drv_SYNC_REG_7, 0);
    sync_WriteTg(drv_SYNC_REG_15, 0);
    shadow.tgInt = kTgIntAtSwitchOn;
    sync_WriteTg(drv_SYNC_REG_INTEGER, shadow.tgInt);
    shadow.tgFrac = kTgFracAtSwitchOn;
    sync_WriteTg(drv_SYNC_REG_FRACTION, shadow.tgFrac);
  }
}

void sync_LoadFSetup(const SyncFSetup* pSetup) {
  IDB_ASSERT(pSetup != NULL);
  SyncShadow& shadow = sSyncShadow;
  const bool initialised = sSyncInitialised != 0;
  const bool rampOn = (shadow.mode & kModeRampOnMsk) != 0;
  const bool restart = !initialised || rampOn || (pSetup->startInt != shadow.startInt) ||
                       (pSetup->startFrac != shadow.startFrac);
  // A running ramp stops before anything else changes.
  if (initialised && rampOn) {
    shadow.mode &= ~kModeRampOnMsk;
    sync_WriteMain(drv_SYNC_REG_MODE, shadow.mode);
  }
  if (((shadow.control & kFlagsMsk) != pSetup->flags) || !initialised) {
    shadow.control = (shadow.control & ~kFlagsMsk) | (pSetup->flags & kFlagsMsk);
    sync_WriteMain(drv_SYNC_REG_CONTROL, shadow.control);
    sync_Wait(kRegisterWait);
  }
  if ((pSetup->stepWord != shadow.step) || !initialised) {
    shadow.step = pSetup->stepWord;
    sync_WriteMain(drv_SYNC_REG_STEP, shadow.step);
  }
  if (restart) {
    shadow.startInt = pSetup->startInt;
    sync_WriteMain(drv_SYNC_REG_INTEGER, shadow.startInt);
    shadow.startFrac = pSetup->startFrac;
    sync_WriteMain(drv_SYNC_REG_FRACTION, shadow.startFrac);
    DRV_StmStart(kSettlingCount);
  }
  // With bit 20 set this starts the ramp.
  if ((pSetup->modeWord != shadow.mode) || !initialised) {
    shadow.mode = pSetup->modeWord;
    sync_WriteMain(drv_SYNC_REG_MODE, shadow.mode);
  }
  if ((shadow.control & kCtrlTgOnMsk) &&
      ((pSetup->tgInt != shadow.tgInt) || (pSetup->tgFrac != shadow.tgFrac))) {
    shadow.tgInt = pSetup->tgInt;
    sync_WriteTg(drv_SYNC_REG_INTEGER, shadow.tgInt);
    shadow.tgFrac = pSetup->tgFrac;
    sync_WriteTg(drv_SYNC_REG_FRACTION, shadow.tgFrac);
  }
  sSyncInitialised = 1;
}

}  // namespace

void drv_SyncSetBusWriter(drv_SYNC_BUS_WRITER pfWriter) { spfSyncBusWriter = pfWriter; }

void DRV_SyncInit() {
  sSyncEnabled = 0;
  sSyncInitialised = 0;
  for (SyncGSetup& setup : sSyncGSetup) setup = SyncGSetup{};
  for (SyncFSetup& setup : sSyncFSetup) setup = SyncFSetup{};
  sSyncActiveGSetup = SYNC_INVALID_HANDLE;
  sSyncActiveFSetup = SYNC_INVALID_HANDLE;
  sSyncShadow = SyncShadow{};
}

void DRV_SyncEnable(std::uint8_t on) {
  if (!on) {
    sSyncEnabled = 0;
    return;
  }
  if (sSyncEnabled) return;
  sSyncEnabled = 1;
  sSyncInitialised = 0;
  sync_WriteMain(drv_SYNC_REG_7, 0);
  sync_WriteMain(drv_SYNC_REG_15, 0);
  sync_Wait(kEnableWait);
  sync_WriteMain(drv_SYNC_REG_6, kReg6AtEnable);
  sSyncShadow.control = kControlAtEnable;
  sync_LoadGSetup(&kDefaultGSetup);
  sync_LoadFSetup(&kDefaultFSetup);
}

void DRV_SyncStop() { DRV_SyncEnable(0); }

// ---------------------------------------------------------------------------
// General setups

SYNC_HANDLE DRV_SyncAllocGSetup() {
  const SYNC_HANDLE handle = drv_FirstFreeSetup(NR_SYNCON_GSETUPS, SYNC_INVALID_HANDLE, sync_GSetup,
                                                 "handle != SYNC_INVALID_HANDLE");
  sSyncGSetup[handle] = kDefaultGSetup;
  sSyncGSetup[handle].filled = 1;
  return handle;
}

void DRV_SyncSetRfAttenuation(SYNC_HANDLE hSetup, std::uint32_t value) {
  sync_CheckGHandle(hSetup);
  IDB_ASSERT(value < RFATT_MAX);
  SyncGSetup& setup = sSyncGSetup[hSetup];
  setup.control = (setup.control & ~kCtrlRfAttMsk) | (value << kCtrlRfAttPos);
  setup.checked = 0;
}

void DRV_SyncSetIfGain(SYNC_HANDLE hSetup, std::uint32_t value) {
  sync_CheckGHandle(hSetup);
  IDB_ASSERT(value < IFGAIN_MAX);
  SyncGSetup& setup = sSyncGSetup[hSetup];
  setup.control &= ~kCtrlIfGainMsk;
  if (value & 1u) setup.control |= kCtrlIfGainBit12;
  if (value & 2u) setup.control |= kCtrlIfGainBit11;
  setup.checked = 0;
}

void DRV_SyncSetTrackingGenerator(SYNC_HANDLE hSetup, std::uint8_t on) {
  sync_CheckGHandle(hSetup);
  SyncGSetup& setup = sSyncGSetup[hSetup];
  if (on) {
    setup.control |= kCtrlTgOnMsk;
  } else {
    setup.control &= ~kCtrlTgOnMsk;
  }
  setup.checked = 0;
}

void DRV_SyncCheckGSetup(SYNC_HANDLE hSetup) {
  sync_CheckGHandle(hSetup);
  sSyncGSetup[hSetup].checked = 1;
}

void DRV_SyncApplyGSetup(SYNC_HANDLE hSetup) {
  sync_CheckGHandle(hSetup);
  drv_CheckSetupApplicable(sSyncGSetup[hSetup], "sSyncGSetup[hSetup].checked");
  sync_LoadGSetup(&sSyncGSetup[hSetup]);
  sSyncActiveGSetup = hSetup;
}

SYNC_HANDLE DRV_SyncGetActiveGSetup() {
  // No active setup (255) counts as an unfilled one rather than indexing
  // past the table.
  return drv_ActiveSetup(sSyncActiveGSetup, NR_SYNCON_GSETUPS, sync_GSetup,
                         "sSyncGSetup[sSyncActiveGSetup].filled");
}

void DRV_SyncFreeGSetup(SYNC_HANDLE hSetup) {
  sync_CheckGHandle(hSetup);
  drv_FreeSetup(sSyncGSetup[hSetup], "sSyncGSetup[hSetup].filled");
}

// ---------------------------------------------------------------------------
// Frequency setups

SYNC_HANDLE DRV_SyncAllocFSetup() {
  const SYNC_HANDLE handle = drv_FirstFreeSetup(NR_SYNCON_FSETUPS, SYNC_INVALID_HANDLE, sync_FSetup,
                                                 "handle != SYNC_INVALID_HANDLE");
  sSyncFSetup[handle] = kDefaultFSetup;
  sSyncFSetup[handle].filled = 1;
  return handle;
}

void DRV_SyncSetStart(SYNC_HANDLE hSetup, double nStart) {
  SyncFSetup& setup = sync_UncheckedF(hSetup);
  IDB_ASSERT_MSG(nStart < kValueLimit, "nStart < (FLOAT64)256.0");
  const SyncFixed value = sync_ToFixed(nStart);
  setup.startInt = value.integer;
  setup.startFrac = value.fraction;
}

void DRV_SyncSetStep(SYNC_HANDLE hSetup, double nStep) {
  SyncFSetup& setup = sync_UncheckedF(hSetup);
  IDB_ASSERT_MSG(nStep < kValueLimit, "nStep < (FLOAT64)256.0");
  // Halve while at least the bound: a step exactly on a power of two below
  // the bound would give 2^32, which does not fit the step word.
  std::uint32_t stepShift = 0;
  double v = nStep;
  while (v >= kStepBound) {
    v /= 2.0;
    ++stepShift;
  }
  IDB_ASSERT_MSG(stepShift <= 15u, "stepShift <= (UINT32)15");
  setup.stepWord = static_cast<std::uint32_t>(v * kTwoPow40);
  setup.modeWord = (setup.modeWord & ~kModeStepShiftMsk) | (stepShift << kModeStepShiftPos);
}

void DRV_SyncSetSweepMode(SYNC_HANDLE hSetup, std::uint32_t mode) {
  sync_CheckFHandle(hSetup);
  SyncFSetup& setup = sSyncFSetup[hSetup];
  if (mode == SWP_MODE_FREQ) {
    setup.modeWord |= kModeRampOnMsk;
  } else {
    IDB_ASSERT(mode == SWP_MODE_TIME);
    setup.modeWord &= ~kModeRampOnMsk;
  }
  setup.checked = 0;
}

void DRV_SyncSetPrescaler(SYNC_HANDLE hSetup, std::uint32_t value) {
  SyncFSetup& setup = sync_UncheckedF(hSetup);
  if (value == PRESCALER_32) {
    setup.flags |= kFlagsPrescaler32Msk;
  } else {
    IDB_ASSERT(value == PRESCALER_64);
    setup.flags &= ~kFlagsPrescaler32Msk;
  }
}

std::uint32_t DRV_SyncGetPrescaler(SYNC_HANDLE hSetup) {
  sync_CheckFHandle(hSetup);
  return (sSyncFSetup[hSetup].flags & kFlagsPrescaler32Msk) ? PRESCALER_32 : PRESCALER_64;
}

void DRV_SyncSetRefDivider(SYNC_HANDLE hSetup, std::uint32_t value) {
  sync_CheckFHandle(hSetup);
  IDB_ASSERT(((value >= 0x2) && (value <= 0xF)) || (value == 32) || (value == 33));
  SyncFSetup& setup = sync_UncheckedF(hSetup);
  // Bits 0-2 of the divider go to bits 5-7, bit 3 to bit 4; 32 and 33 are
  // coded as 0 and 1 (bit 5 of the value is implied).
  std::uint32_t coded = 0;
  if (value <= 0xF) {
    coded = ((value & 0x7u) << kFlagsRefDivLowPos) | ((value & 0x8u) ? kFlagsRefDivBit3Msk : 0u);
  } else if (value == 33) {
    coded = kFlagsRefDivBit3Msk;
  }
  setup.flags = (setup.flags & ~kFlagsRefDivMsk) | coded;
}

std::uint32_t DRV_SyncGetRefDivider(SYNC_HANDLE hSetup) {
  sync_CheckFHandle(hSetup);
  const std::uint32_t flags = sSyncFSetup[hSetup].flags;
  return ((flags & kFlagsRefDivBit3Msk) ? 8u : 0u) + ((flags >> kFlagsRefDivLowPos) & 0x7u);
}

void DRV_SyncSetVco(SYNC_HANDLE hSetup, std::uint32_t value) {
  sync_CheckFHandle(hSetup);
  IDB_ASSERT(value < VCO_MAX);
  SyncFSetup& setup = sync_UncheckedF(hSetup);
  setup.flags = (setup.flags & ~kFlagsVcoMsk) | kFlagsVcoSelect[value];
}

void DRV_SyncSetTgValue(SYNC_HANDLE hSetup, double nTg) {
  SyncFSetup& setup = sync_UncheckedF(hSetup);
  IDB_ASSERT_MSG(nTg < kValueLimit, "nTg < (FLOAT64)256.0");
  const SyncFixed value = sync_ToFixed(nTg);
  setup.tgInt = value.integer;
  setup.tgFrac = value.fraction;
}

void DRV_SyncCheckFSetup(SYNC_HANDLE hSetup) {
  sync_CheckFHandle(hSetup);
  sSyncFSetup[hSetup].checked = 1;
}

void DRV_SyncApplyFSetup(SYNC_HANDLE hSetup) {
  sync_CheckFHandle(hSetup);
  drv_CheckSetupApplicable(sSyncFSetup[hSetup], "sSyncFSetup[hSetup].checked");
  sync_LoadFSetup(&sSyncFSetup[hSetup]);
  sSyncActiveFSetup = hSetup;
}

SYNC_HANDLE DRV_SyncGetActiveFSetup() {
  return drv_ActiveSetup(sSyncActiveFSetup, NR_SYNCON_FSETUPS, sync_FSetup,
                         "sSyncFSetup[sSyncActiveFSetup].filled");
}

void DRV_SyncFreeFSetup(SYNC_HANDLE hSetup) {
  sync_CheckFHandle(hSetup);
  drv_FreeSetup(sSyncFSetup[hSetup], "sSyncFSetup[hSetup].filled");
}

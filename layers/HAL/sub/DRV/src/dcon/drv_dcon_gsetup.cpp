// drv_dcon_gsetup.cpp - the data controller's general setups.
//
// A G setup holds the register words of the video path and the trigger.
// Setters store one field and clear `checked` (the video level and edge
// keep it); the filter and the detector kind may only be set on a setup
// that is not checked. Nothing here touches the registers except the apply.
#include <cmath>
#include <cstddef>

#include "drv_dcon.h"
#include "drv_dcon_local.h"
#include "drv_ddc_local.h"
#include "drv_setup_local.h"
#include "idb.h"

namespace {

// Builds the register words of a general setup in memory and copies them to the data controller in
// one go. A setup is taken from the table with these defaults, shaped by the setters, checked and
// then applied; deleting it frees its entry. Several setters share one word (trigFlags, trigCtrl,
// trigEnable, sweepCtrl, gain), so each changes just its own bits and leaves its neighbours alone.
// The getters decode the same bits again, so a setter and its getter must agree on masks and
// shifts.
constexpr drv_DconGSetup kDefaultGSetup = {
    0,          // ctrl
    0,          // gain
    0x21000001, // ddc_Ctrl
    0x4000,     // detectCtrl
    0,          // time
    0,          // trigDelay
    0,          // trigEnable
    0x1000,     // trigLevelHigh
    0x111,      // trigLevelLow
    0,          // trigCtrl
    0x5402004,  // sweepCtrl
    0x6000006,  // trigFlags
    VBW_OFF,    // vbw
    6,          // rbw
    1,          // filled
    0,          // checked
};

constexpr std::uint32_t kDdcClassShift = 24;
constexpr std::uint32_t kDdcCtrlFixedMsk = 1u << 29;
constexpr std::uint32_t kDdcDsfMsk = 0xFFFFFF;  // drv_DCON_DDC_DSF_MSK
constexpr std::uint32_t kGainMantissaMsk = 0xFFFu;
constexpr std::uint32_t kGainShiftMsk = 0x7000u;
constexpr std::uint32_t kGainEnableMsk = 1u << 15;
constexpr std::uint32_t kNonRmsMsk = 3u << 16;
constexpr std::uint32_t kSweepCtrlTimeMsk = 1u << 0;
// Set and cleared together with kTrigCtrlDelayMsk in trigCtrl; delay mode 1 needs both bits.
constexpr std::uint32_t kSweepCtrlDelayedMsk = 1u << 10;
// Belongs to the live register, not to the setup: the apply keeps the register's value of this
// bit.
constexpr std::uint32_t kTrigCtrlTriggeredMsk = 1u << 0;
constexpr std::uint32_t kTrigCtrlDelayMsk = 1u << 1;
constexpr std::uint32_t kTrigCtrlExtArmedMsk = 1u << 2;
constexpr std::uint32_t kTrigCtrlVideoArmedMsk = 1u << 8;
constexpr std::uint32_t kTrigEnableVideoMsk = 1u << 0;
constexpr std::uint32_t kTrigEnableExtMsk = 1u << 6;
// The external trigger's flags use bits 0 to 3 (condition, level, edge pair); the video trigger's
// have the same layout 24 bits higher.
constexpr std::uint32_t kFlagsExtCondMsk = 1u << 0;
constexpr std::uint32_t kFlagsExtLevelMsk = 1u << 1;
constexpr std::uint32_t kFlagsExtEdgeShift = 2;
constexpr std::uint32_t kFlagsVideoCondMsk = 1u << 24;
constexpr std::uint32_t kFlagsVideoLevelMsk = 1u << 25;
constexpr std::uint32_t kFlagsVideoEdgeShift = 26;
constexpr std::uint32_t kVideoFilterNonRmsMsk = 1u << 16;
constexpr std::uint32_t kGSetupValidMsk = 1u << 0;
constexpr float kTimeUnitF = 0.00000004f;  // 40 ns
constexpr float kTimeMaxF = 171.798f;

drv_DconGSetup& dcon_G(DCON_HANDLE hSetup) {
  IDB_ASSERT(hSetup < NR_DCON_GSETUPS);
  return drv_DconG(hSetup);
}

// A time in 40 ns units. The limits and the unit are single-precision
// constants; the quotient is taken in double precision, so 171.798 s gives
// 4294950129 (a single-precision quotient would round to 4294950144).
std::uint32_t dcon_TimeToUnits(float seconds) {
  // Zero is accepted here, unlike the sample time of an F setup, which must be at least 40 ns. The
  // upper limit keeps the quotient within 32 bits.
  IDB_ASSERT_MSG((seconds >= 0.0f) && (seconds <= kTimeMaxF),
                 "(time >= 0.0) && (time <= (FLOAT32)171.798)");
  const double units = static_cast<double>(seconds) / static_cast<double>(kTimeUnitF);
  return static_cast<std::uint32_t>(units);
}

// Edge 0 sets the lower bit of the pair, 2 the upper, 1 neither.
std::uint32_t dcon_EdgeBits(std::uint32_t edge, std::uint32_t shift) {
  if (edge == 0) return 1u << shift;
  if (edge == 2) return 2u << shift;
  return 0;
}

// Inverse of dcon_EdgeBits. If both bits of the pair are set, the lower one wins and the result is
// 0; an empty pair reads as 1.
std::uint32_t dcon_EdgeFromBits(std::uint32_t flags, std::uint32_t shift) {
  const std::uint32_t bits = (flags >> shift) & 3u;
  if (bits & 1u) return 0;
  if (bits & 2u) return 2;
  return 1;
}

}  // namespace

// Zeroes the whole table, so entries end up with filled and checked at 0 and not with the
// defaults; those are written when a setup is created.
void drv_DconResetGSetups() {
  for (std::uint32_t i = 0; i < NR_DCON_GSETUPS; ++i) drv_DconG(static_cast<DCON_HANDLE>(i)) = {};
}

DCON_HANDLE DRV_DconNewGSetup() {
  const DCON_HANDLE handle = drv_FirstFreeSetup(NR_DCON_GSETUPS, DCON_INVALID_HANDLE, drv_DconG,
                                                 "handle != DCON_INVALID_HANDLE");
  // Overwrites whatever an earlier user left in the entry. The defaults read back as a frequency
  // sweep with no delay and both triggers off, yet with level high and edge 0 already chosen:
  // trigFlags 0x6000006 has bits 1, 2, 25 and 26 set.
  drv_DconG(handle) = kDefaultGSetup;
  return handle;
}

// Validates only; unlike the F setup's check it derives no words, since the setters have already
// encoded them. A setup that is already checked returns at once, and a setter that clears the flag
// makes a new check necessary before the next apply.
void DRV_DconCheckGSetup(DCON_HANDLE hSetup) {
  drv_DconGSetup& sDconGSetupEntry = dcon_G(hSetup);
  if (sDconGSetupEntry.checked) return;
  // The mask strips the class and bit 29 from ddc_Ctrl, so a word with those set but a zero
  // decimation still fails. The default 0x21000001 has decimation 1 and passes this part.
  IDB_ASSERT_MSG(((sDconGSetupEntry.vbw < VBW_MAX) || (sDconGSetupEntry.vbw == VBW_OFF)) &&
                     (sDconGSetupEntry.rbw < RBW_MAX) &&
                     ((sDconGSetupEntry.ddc_Ctrl & kDdcDsfMsk) > 0u),
                 "( (sDconGSetup[hSetup].vbw < VBW_MAX) || (sDconGSetup[hSetup].vbw == VBW_OFF) ) "
                 "&& (sDconGSetup[hSetup].rbw < RBW_MAX) && ((sDconGSetup[hSetup].ddc_Ctrl & "
                 "drv_DCON_DDC_DSF_MSK) > (UINT32)0)");
  sDconGSetupEntry.checked = 1;
}

// Copies the setup to the registers and then records it as the active one with its filter pair.
// The asserts on the setup and on the enabled controller come before the first register access.
void DRV_DconApplyGSetup(DCON_HANDLE hSetup) {
  const drv_DconGSetup& setup = dcon_G(hSetup);
  drv_CheckSetupApplicable(setup, "sDconGSetup[hSetup].checked");
  IDB_ASSERT_MSG(drv_DconEnabled(), "sDconEnabled");
  const drv_DconGSetup* pSetup = &setup;
  IDB_ASSERT(pSetup != NULL);
  DRV_DCON_REGISTERS& regs = DRV_DconRegisters();
  // The valid bit is cleared before the first word changes and set again after the last, so it
  // never marks a half-written setup as valid. New register writes belong between the two.
  regs.DCON_GSETUP_VALID &= ~kGSetupValidMsk;
  regs.DCON_DETECT_CTRL = pSetup->detectCtrl;
  std::uint32_t video1 = 0;
  std::uint32_t video2 = 0;
  // VBW_OFF is no row of the filter table, so the lookup is skipped and both filter words stay 0.
  if (pSetup->vbw != VBW_OFF) {
    const DRV_FILT_VBW_ENTRY& entry = drv_FiltVbwRow(pSetup->vbw, pSetup->rbw);
    video1 = entry.ctrl1;
    video2 = entry.ctrl2;
    // The table rows do not depend on the detector, so its kind is added here. Both bits of the
    // pair must be set in detectCtrl.
    if ((pSetup->detectCtrl & kNonRmsMsk) == kNonRmsMsk) video2 |= kVideoFilterNonRmsMsk;
  }
  // The filter words are written only when they differ, so applying a setup with the same filter
  // leaves these two registers unwritten.
  if (regs.DCON_VIDEO_FILTER[0] != video1) regs.DCON_VIDEO_FILTER[0] = video1;
  if (regs.DCON_VIDEO_FILTER[1] != video2) regs.DCON_VIDEO_FILTER[1] = video2;
  regs.DCON_CTRL = pSetup->ctrl;
  regs.DCON_GAIN = pSetup->gain;
  regs.DCON_DDC_CTRL = pSetup->ddc_Ctrl;
  // Bit 0 is taken from the register and the rest from the setup, so an apply neither sets nor
  // clears the triggered state.
  regs.DCON_TRIG_CTRL = (pSetup->trigCtrl & ~kTrigCtrlTriggeredMsk) |
                        (regs.DCON_TRIG_CTRL & kTrigCtrlTriggeredMsk);
  regs.DCON_TRIG_ENABLE = pSetup->trigEnable;
  regs.DCON_TRIG_FLAGS = pSetup->trigFlags;
  regs.DCON_SWEEP_CTRL = pSetup->sweepCtrl;
  regs.DCON_TRIG_DELAY = pSetup->trigDelay;
  regs.DCON_TIME = pSetup->time;
  regs.DCON_TRIG_LEVEL_HIGH = pSetup->trigLevelHigh;
  regs.DCON_TRIG_LEVEL_LOW = pSetup->trigLevelLow;
  regs.DCON_GSETUP_VALID |= kGSetupValidMsk;
  drv_DconSetActiveG(hSetup, pSetup->vbw, pSetup->rbw);
}

void DRV_DconDeleteGSetup(DCON_HANDLE hSetup) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  drv_FreeSetup(setup, "sDconGSetup[hSetup].filled");
}

// ---------------------------------------------------------------------------
// Setters

void DRV_DconSetDdcDsf(DCON_HANDLE hSetup, std::uint32_t ddcDsf) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  IDB_ASSERT(ddcDsf >= 2);
  // The class is half the factor, rounded down, up to 7 and then stays at 4: 2 and 3 give 1, 6 and
  // 7 give 3, 8 and above give 4. A factor of 5 makes the word 0x22000005.
  const std::uint32_t decimationClass = (ddcDsf > 7) ? 4 : ddcDsf / 2;
  setup.ddc_Ctrl = ddcDsf + (decimationClass << kDdcClassShift) + kDdcCtrlFixedMsk;
  setup.checked = 0;
}

// Splits the gain into a 12-bit fraction below 1 and a power of two. A gain of 3.0 is halved twice
// to 0.75, giving shift 2 and mantissa 3072, so the low 15 bits become 0x2C00. With at most 7
// halvings the gain must be below 128; 128 itself needs 8 and fails the assert.
void DRV_DconSetGain(DCON_HANDLE hSetup, float gain) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  std::uint32_t shift = 0;
  while (gain >= 1.0f) {
    gain /= 2.0f;
    ++shift;
  }
  IDB_ASSERT_MSG(shift <= 7, "shift <= (UINT32)7");
  const auto mantissa = static_cast<std::uint32_t>(gain * 4096.0f);
  // The enable bit 15 lies outside both masks and survives, so gain and enable can be set in
  // either order.
  setup.gain = (setup.gain & ~(kGainMantissaMsk | kGainShiftMsk)) | (mantissa & kGainMantissaMsk) |
               (shift << 12);
  setup.checked = 0;
}

void DRV_DconSetGainEnable(DCON_HANDLE hSetup, std::uint8_t on) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  if (on) {
    setup.gain |= kGainEnableMsk;
  } else {
    setup.gain &= ~kGainEnableMsk;
  }
  setup.checked = 0;
}

void DRV_DconSetNonRmsDetect(DCON_HANDLE hSetup, std::uint8_t on) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  // The flag is required to be clear already, so it needs no clearing afterwards.
  IDB_ASSERT_MSG(!setup.checked, "!sDconGSetup[hSetup].checked");
  if (on) {
    setup.detectCtrl |= kNonRmsMsk;
  } else {
    setup.detectCtrl &= ~kNonRmsMsk;
  }
}

void DRV_DconSetFilter(DCON_HANDLE hSetup, std::int32_t vbw, std::int32_t rbw) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  // The arguments are signed, so the lower bounds are tested too. The bandwidth rbw must be in
  // range even with VBW_OFF, as the apply still reports it with the active setup.
  IDB_ASSERT_MSG(((vbw >= 0) && (vbw < VBW_MAX)) || (vbw == VBW_OFF),
                 "(vbw < VBW_MAX) || (vbw == VBW_OFF)");
  IDB_ASSERT_MSG((rbw >= 0) && (rbw < RBW_MAX), "rbw < RBW_MAX");
  IDB_ASSERT_MSG(!setup.checked, "!sDconGSetup[hSetup].checked");
  setup.vbw = vbw;
  setup.rbw = rbw;
}

void DRV_DconSetTime(DCON_HANDLE hSetup, float seconds) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  setup.time = dcon_TimeToUnits(seconds);
  setup.checked = 0;
}

// Mode 1 sets the delay bit in both control words; other modes clear both. Mode 0 also wipes the
// stored delay, so a delay set before it is lost, while mode 2 keeps it.
void DRV_DconSetTrigDelayMode(DCON_HANDLE hSetup, std::uint32_t mode) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  IDB_ASSERT(mode < TRIG_DELAY_MAX);
  if (mode == 1) {
    setup.sweepCtrl |= kSweepCtrlDelayedMsk;
    setup.trigCtrl |= kTrigCtrlDelayMsk;
  } else {
    setup.sweepCtrl &= ~kSweepCtrlDelayedMsk;
    setup.trigCtrl &= ~kTrigCtrlDelayMsk;
    if (mode == 0) setup.trigDelay = 0;
  }
  setup.checked = 0;
}

void DRV_DconSetTrigDelay(DCON_HANDLE hSetup, float seconds) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  setup.trigDelay = dcon_TimeToUnits(seconds);
  setup.checked = 0;
}

// Condition 0 disarms the trigger but leaves the condition flag, level and edge in trigFlags as
// they were. Otherwise the flag tells condition 1 from the rest, and the trigger is armed in
// trigCtrl and enabled in trigEnable together.
void DRV_DconSetVideoTrigger(DCON_HANDLE hSetup, std::uint32_t condition) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  IDB_ASSERT_MSG(condition < TRIG_CONDITION_MAX, "mode < TRIG_CONDITION_MAX");
  if (condition != 0) {
    if (condition == 1) {
      setup.trigFlags |= kFlagsVideoCondMsk;
    } else {
      setup.trigFlags &= ~kFlagsVideoCondMsk;
    }
    setup.trigCtrl |= kTrigCtrlVideoArmedMsk;
    setup.trigEnable |= kTrigEnableVideoMsk;
  } else {
    setup.trigCtrl &= ~kTrigCtrlVideoArmedMsk;
    setup.trigEnable &= ~kTrigEnableVideoMsk;
  }
  setup.checked = 0;
}

void DRV_DconSetTrigLevels(DCON_HANDLE hSetup, std::int32_t low, std::int32_t high) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  // Equal levels are refused. As low is below high, the upper limit on high covers both; a
  // negative low passes and is stored as its two's complement pattern, which the getter casts
  // back.
  IDB_ASSERT_MSG(low < high, "%i < %i", low, high);
  IDB_ASSERT_MSG(high <= 0xFFFFFF, "%i <= 0xFFFFFF", high);
  setup.trigLevelHigh = static_cast<std::uint32_t>(high);
  setup.trigLevelLow = static_cast<std::uint32_t>(low);
  setup.checked = 0;
}

// A checked setup can still be applied after this, without another check; the new flag reaches the
// register with that apply.
void DRV_DconSetVideoLevel(DCON_HANDLE hSetup, std::uint32_t level) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  if (level != 0) {
    IDB_ASSERT(level == TRIG_LEVEL_HIGH);
    setup.trigFlags |= kFlagsVideoLevelMsk;
  } else {
    setup.trigFlags &= ~kFlagsVideoLevelMsk;
  }
}

void DRV_DconSetVideoEdge(DCON_HANDLE hSetup, std::uint32_t edge) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  IDB_ASSERT(edge < TRIG_EDGE_MAX);
  // The old pair is cleared first, because edge 1 is stored as two zero bits and could not replace
  // an earlier edge by OR alone.
  setup.trigFlags = (setup.trigFlags & ~(3u << kFlagsVideoEdgeShift)) |
                    dcon_EdgeBits(edge, kFlagsVideoEdgeShift);
}

// Works like the video trigger, but on its own bits of the same three words, so both triggers can
// be armed in one setup.
void DRV_DconSetExtTrigger(DCON_HANDLE hSetup, std::uint32_t condition) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  IDB_ASSERT_MSG(condition < TRIG_CONDITION_MAX, "mode < TRIG_CONDITION_MAX");
  if (condition != 0) {
    if (condition == 1) {
      setup.trigFlags |= kFlagsExtCondMsk;
    } else {
      setup.trigFlags &= ~kFlagsExtCondMsk;
    }
    setup.trigCtrl |= kTrigCtrlExtArmedMsk;
    setup.trigEnable |= kTrigEnableExtMsk;
  } else {
    setup.trigCtrl &= ~kTrigCtrlExtArmedMsk;
    setup.trigEnable &= ~kTrigEnableExtMsk;
  }
  setup.checked = 0;
}

void DRV_DconSetExtLevel(DCON_HANDLE hSetup, std::uint32_t level) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  if (level != 0) {
    IDB_ASSERT(level == TRIG_LEVEL_HIGH);
    setup.trigFlags |= kFlagsExtLevelMsk;
  } else {
    setup.trigFlags &= ~kFlagsExtLevelMsk;
  }
  setup.checked = 0;
}

void DRV_DconSetExtEdge(DCON_HANDLE hSetup, std::uint32_t edge) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  IDB_ASSERT(edge < TRIG_EDGE_MAX);
  setup.trigFlags =
      (setup.trigFlags & ~(3u << kFlagsExtEdgeShift)) | dcon_EdgeBits(edge, kFlagsExtEdgeShift);
  setup.checked = 0;
}

// Changes only the G setup's time bit; the SwpMode of an F setup is stored separately and must be
// set on its own.
void DRV_DconSetSweepMode(DCON_HANDLE hSetup, std::uint32_t mode) {
  drv_DconGSetup& setup = dcon_G(hSetup);
  if (mode != 0) {
    IDB_ASSERT(mode == SWP_MODE_TIME);
    setup.sweepCtrl |= kSweepCtrlTimeMsk;
  } else {
    setup.sweepCtrl &= ~kSweepCtrlTimeMsk;
  }
  setup.checked = 0;
}

// ---------------------------------------------------------------------------
// Getters, in the setters' terms

std::uint32_t DRV_DconGetTrigDelayMode(DCON_HANDLE hSetup) {
  const drv_DconGSetup& setup = dcon_G(hSetup);
  if ((setup.sweepCtrl & kSweepCtrlDelayedMsk) && (setup.trigCtrl & kTrigCtrlDelayMsk)) return 1;
  if (setup.trigDelay != 0) return 2;
  return 0;
}

float DRV_DconGetTrigDelay(DCON_HANDLE hSetup) {
  // Setting truncated the time to whole 40 ns units, so the result can differ slightly from the
  // value that was set.
  return static_cast<float>(dcon_G(hSetup).trigDelay * 0.00000004);
}

std::uint32_t DRV_DconGetVideoTrigger(DCON_HANDLE hSetup) {
  const drv_DconGSetup& setup = dcon_G(hSetup);
  // The armed bit decides first, since the condition flag may be left over from before the trigger
  // was switched off.
  if ((setup.trigCtrl & kTrigCtrlVideoArmedMsk) == 0) return 0;
  return (setup.trigFlags & kFlagsVideoCondMsk) ? 1 : 2;
}

std::int32_t DRV_DconGetTrigLevelLow(DCON_HANDLE hSetup) {
  return static_cast<std::int32_t>(dcon_G(hSetup).trigLevelLow);
}

std::int32_t DRV_DconGetTrigLevelHigh(DCON_HANDLE hSetup) {
  return static_cast<std::int32_t>(dcon_G(hSetup).trigLevelHigh);
}

std::uint32_t DRV_DconGetVideoLevel(DCON_HANDLE hSetup) {
  return (dcon_G(hSetup).trigFlags & kFlagsVideoLevelMsk) ? TRIG_LEVEL_HIGH : 0;
}

std::uint32_t DRV_DconGetVideoEdge(DCON_HANDLE hSetup) {
  return dcon_EdgeFromBits(dcon_G(hSetup).trigFlags, kFlagsVideoEdgeShift);
}

std::uint32_t DRV_DconGetExtTrigger(DCON_HANDLE hSetup) {
  const drv_DconGSetup& setup = dcon_G(hSetup);
  if ((setup.trigCtrl & kTrigCtrlExtArmedMsk) == 0) return 0;
  return (setup.trigFlags & kFlagsExtCondMsk) ? 1 : 2;
}

std::uint32_t DRV_DconGetExtLevel(DCON_HANDLE hSetup) {
  return (dcon_G(hSetup).trigFlags & kFlagsExtLevelMsk) ? TRIG_LEVEL_HIGH : 0;
}

std::uint32_t DRV_DconGetExtEdge(DCON_HANDLE hSetup) {
  return dcon_EdgeFromBits(dcon_G(hSetup).trigFlags, kFlagsExtEdgeShift);
}

std::uint32_t DRV_DconGetSweepMode(DCON_HANDLE hSetup) {
  // Names the frequency mode explicitly for a clear bit, where the setter takes 0.
  return (dcon_G(hSetup).sweepCtrl & kSweepCtrlTimeMsk) ? SWP_MODE_TIME : SWP_MODE_FREQ;
}

// imc_settings_level.cpp - setting services of the measurement type, the
// indicator bits, the amplitude and the bandwidths.
#include <array>

#include "apl_util.h"
#include "imc_local.h"
#include "imc_settings_local.h"
#include "imc_type_rules.h"
#include "imc_util.h"
#include "lib_unit.h"

namespace {

// The setup stores the position in this table, not the frequency. Reordering or inserting a step
// would change the meaning of the indices already stored, including those in the presets.
constexpr std::array<double, IMC_NR_OF_RBW> kRbwHz = {1e3, 3e3, 10e3, 30e3, 100e3, 300e3, 1e6};
constexpr std::array<double, IMC_NR_OF_VBW> kVbwHz = {10.0, 30.0, 100.0, 300.0, 1e3,   3e3,
                                                      10e3, 30e3, 100e3, 300e3, 1e6,   3e6};
// The upper bounds of the steps but the last: a value below bound i selects
// step i.
constexpr std::array<double, IMC_NR_OF_RBW - 1> kRbwBounds = {2e3,  6.5e3, 20e3,
                                                              65e3, 200e3, 650e3};
// Each bound lies halfway between two neighbouring steps: (10 + 30) / 2 = 20 Hz and (30 + 100) / 2
// = 65 Hz. The bounds have to be recalculated when a step changes.
constexpr std::array<double, IMC_NR_OF_VBW - 1> kVbwBounds = {20.0, 65.0,  200.0, 650.0,
                                                              2e3,  6.5e3, 20e3,  65e3,
                                                              200e3, 650e3, 2e6};

// Takes the first bound that exceeds the value, so the bounds must ascend. For the RBW, 25 kHz
// passes 2, 6.5 and 20 kHz, stops at 65 kHz and gives index 3, which is 30 kHz. Zero and negative
// values give index 0.
template <std::size_t N>
std::int32_t imc_StepIndex(double hz, const std::array<double, N>& bounds) {
  for (std::size_t i = 0; i < N; ++i) {
    if (APL_F64_IsSmaller(hz, bounds[i])) return static_cast<std::int32_t>(i);
  }
  // There is one step more than there are bounds, so N is the index of the last step: 6 for the
  // RBW and 11 for the VBW. However large the value is, the index stays inside the table.
  return static_cast<std::int32_t>(N);
}

// A level of dBm at the input in the unit of setup st (with its RF input
// and offset).
double imc_DbmInUnit(IMC_SETUP_INDEX st, double dbm) {
  // The source side has RF input 0 and no offset, and the target side has those of the setup. The
  // result must not be kept across a change of unit, input or offset.
  return LIB_ConvertLevelUnit(dbm, UNIT_DBM, 0, 0.0,
                              static_cast<LIB_LEVEL_UNIT>(imc_GetUnit(st)),
                              static_cast<std::uint8_t>(imc_GetRfInput(st)), imc_GetRefOffset(st));
}

// The level and both limits come from the same setup, so a recalled dataset is shown with its own
// unit, input and offset even when the live setup differs.
double imc_ShownRefLevel(IMC_SETUP_INDEX st) {
  return IMC_ShownLevel(imc_GetUnit(st), imc_GetRefLevel(st),
                        imc_DbmInUnit(st, IMC_REF_LEVEL_DEFAULT_MIN),
                        imc_DbmInUnit(st, IMC_REF_LEVEL_DEFAULT_MAX));
}

}  // namespace

std::int32_t IMC_fcGetMeasurementType() { return imc_GetMeasurementType(IMC_SETUP_FOCUS); }
std::int32_t IMC_msGetMeasurementType() { return imc_GetMeasurementType(IMC_SETUP_MEASURE); }
IMC_SET_STATUS IMC_msSetMeasurementType(std::int32_t type) {
  imc_SetMeasurementType(IMC_SETUP_MEASURE, type);
  return IMC_SET_OK;
}

std::uint8_t IMC_fcGetRbwNotCoupled() { return imc_GetRbwNotCoupled(IMC_SETUP_FOCUS); }
std::uint8_t IMC_fcGetVbwNotCoupled() { return imc_GetVbwNotCoupled(IMC_SETUP_FOCUS); }
std::uint8_t IMC_fcGetSweepTimeNotCoupled() { return imc_GetSweepTimeNotCoupled(IMC_SETUP_FOCUS); }
std::uint8_t IMC_fcGetRefOffsetIsActive() { return imc_GetRefOffsetIsActive(IMC_SETUP_FOCUS); }
std::uint8_t IMC_fcGetDeviatesFromStandard() {
  return imc_GetDeviatesFromStandard(IMC_SETUP_FOCUS);
}
IMC_SET_STATUS IMC_msSetRbwNotCoupled(std::uint8_t flag) {
  imc_SetRbwNotCoupled(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}
IMC_SET_STATUS IMC_msSetVbwNotCoupled(std::uint8_t flag) {
  imc_SetVbwNotCoupled(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}
IMC_SET_STATUS IMC_msSetSweepTimeNotCoupled(std::uint8_t flag) {
  imc_SetSweepTimeNotCoupled(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}
IMC_SET_STATUS IMC_msSetRefOffsetIsActive(std::uint8_t flag) {
  imc_SetRefOffsetIsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}
IMC_SET_STATUS IMC_msSetDeviatesFromStandard(std::uint8_t flag) {
  imc_SetDeviatesFromStandard(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

// ---------------------------------------------------------------------------
// Amplitude

double IMC_fcGetRefLevel() { return imc_ShownRefLevel(IMC_SETUP_FOCUS); }
double IMC_msGetRefLevel() { return imc_ShownRefLevel(IMC_SETUP_MEASURE); }
double IMC_fcGetRefLevelExact() { return imc_GetRefLevel(IMC_SETUP_FOCUS); }
// Use the exact value for calculations. The shown one is rounded, so reading it with
// IMC_msGetRefLevel and setting it again can move the stored level, for example from -12.3 to -12
// dBm.
double IMC_msGetRefLevelExact() { return imc_GetRefLevel(IMC_SETUP_MEASURE); }

IMC_SET_STATUS IMC_msSetRefLevel(double value) {
  // This test has to come before the clamping, which would otherwise turn the mark into the
  // highest permitted level and store it. The exact comparison works because callers pass the
  // constant itself, not a calculated value.
  if (value == IMC_NO_LEVEL) return IMC_SET_OK;
  const double min = imc_DbmInUnit(IMC_SETUP_MEASURE, IMC_REF_LEVEL_DEFAULT_MIN);
  const double max = imc_DbmInUnit(IMC_SETUP_MEASURE, IMC_REF_LEVEL_DEFAULT_MAX);
  // The status is taken from the value asked for, since the clamped one would never lie beyond a
  // limit. In dBm with RF input 0 and no offset, 25 is stored as 20 and reported as
  // IMC_SET_MAX_REACHED.
  const IMC_SET_STATUS status = imc_LimitStatus(value, min, max);
  imc_SetRefLevel(IMC_SETUP_MEASURE, imc_Clamp(value, min, max));
  return status;
}

double IMC_fcGetRefOffset() { return imc_GetRefOffset(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetRefOffset(double offset) {
  // Rounding comes first, so the clamp has the last word on what is stored. The status below is
  // judged on the unrounded request: 100.04 is stored as 100.0, but it is 100.04 that is checked
  // against the limit.
  imc_SetRefOffset(IMC_SETUP_MEASURE, imc_Clamp(IMC_Round(offset, 0.1, 0), -100.0, 100.0));
  return imc_LimitStatus(offset, -100.0, 100.0);
}

std::int32_t IMC_fcGetRange() { return imc_GetRange(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetRange(std::int32_t range) {
  // The old range must be read before it is overwritten, because the threshold conversion below
  // needs both ranges.
  const std::int32_t old = imc_GetRange(IMC_SETUP_MEASURE);
  imc_SetRange(IMC_SETUP_MEASURE, range);
  // Going back to another range does not bring back the earlier RF input; it stays at 0 until it
  // is set again.
  if (range == 5 || range == 6) imc_SetRfInput(IMC_SETUP_MEASURE, 0);
  imc_ConvertDtfThreshold(old, range);
  return IMC_SET_OK;
}

std::int32_t IMC_fcGetUnit() { return imc_GetUnit(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetUnit(std::int32_t unit) {
  imc_SetUnit(IMC_SETUP_MEASURE, unit);
  return IMC_SET_OK;
}

std::int32_t IMC_fcGetRfInput() { return imc_GetRfInput(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetRfInput(std::int32_t input) {
  // The stored reference level is not touched here. Its limits are worked out from the RF input at
  // each call, so the next read or set of the level already uses the new input.
  imc_SetRfInput(IMC_SETUP_MEASURE, input);
  return IMC_SET_OK;
}

// ---------------------------------------------------------------------------
// Bandwidths

double IMC_GetRbwFromIndex(std::int32_t index) {
  // The check precedes the cast, since a negative index would become a huge unsigned one. Where
  // the assertion does not stop the program, the caller gets 0 Hz, which is no real step and must
  // not be used as a divisor.
  if (index < 0 || index >= IMC_NR_OF_RBW) {
    IDB_ASSERT_MSG(false, "unknown resolution bandwith");
    return 0.0;
  }
  return kRbwHz[static_cast<std::size_t>(index)];
}

double IMC_GetVbwFromIndex(std::int32_t index) {
  if (index < 0 || index >= IMC_NR_OF_VBW) {
    IDB_ASSERT_MSG(false, "unknown video bandwidth");
    return 0.0;
  }
  return kVbwHz[static_cast<std::size_t>(index)];
}

double IMC_fcGetRbw() { return IMC_GetRbwFromIndex(imc_GetRbwIndex(IMC_SETUP_FOCUS)); }
double IMC_msGetRbw() { return IMC_GetRbwFromIndex(imc_GetRbwIndex(IMC_SETUP_MEASURE)); }
double IMC_fcGetVbw() { return IMC_GetVbwFromIndex(imc_GetVbwIndex(IMC_SETUP_FOCUS)); }
double IMC_msGetVbw() { return IMC_GetVbwFromIndex(imc_GetVbwIndex(IMC_SETUP_MEASURE)); }
std::int32_t IMC_fcGetRbwIndex() { return imc_GetRbwIndex(IMC_SETUP_FOCUS); }
std::int32_t IMC_msGetRbwIndex() { return imc_GetRbwIndex(IMC_SETUP_MEASURE); }
std::int32_t IMC_fcGetVbwIndex() { return imc_GetVbwIndex(IMC_SETUP_FOCUS); }
std::int32_t IMC_msGetVbwIndex() { return imc_GetVbwIndex(IMC_SETUP_MEASURE); }

IMC_SET_STATUS IMC_msSetRbw(double hz) {
  // A value between two steps is moved without any mark in the status: 5 kHz stores index 1, which
  // is 3 kHz, and returns IMC_SET_OK. Callers that need the actual bandwidth must read it back.
  // The automatic flag is left as it is.
  imc_SetRbwIndex(IMC_SETUP_MEASURE, imc_StepIndex(hz, kRbwBounds));
  return imc_LimitStatus(hz, kRbwHz.front(), kRbwHz.back());
}

IMC_SET_STATUS IMC_msSetVbw(double hz) {
  // For example, 1.5 MHz lies below the bound of 2 MHz and selects 1 MHz, while 4 MHz selects 3
  // MHz and reports IMC_SET_MAX_REACHED.
  imc_SetVbwIndex(IMC_SETUP_MEASURE, imc_StepIndex(hz, kVbwBounds));
  return imc_LimitStatus(hz, kVbwHz.front(), kVbwHz.back());
}

std::uint8_t IMC_fcGetAutoRbwIsActive() { return imc_GetAutoRbwIsActive(IMC_SETUP_FOCUS); }
std::uint8_t IMC_msGetAutoRbwIsActive() { return imc_GetAutoRbwIsActive(IMC_SETUP_MEASURE); }
IMC_SET_STATUS IMC_msSetAutoRbwIsActive(std::uint8_t flag) {
  imc_SetAutoRbwIsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}
std::uint8_t IMC_fcGetAutoVbwIsActive() { return imc_GetAutoVbwIsActive(IMC_SETUP_FOCUS); }
std::uint8_t IMC_msGetAutoVbwIsActive() { return imc_GetAutoVbwIsActive(IMC_SETUP_MEASURE); }
IMC_SET_STATUS IMC_msSetAutoVbwIsActive(std::uint8_t flag) {
  imc_SetAutoVbwIsActive(IMC_SETUP_MEASURE, flag);
  return IMC_SET_OK;
}

// There is one mark for all setups, so it does not follow the focus to a recalled dataset. The
// default and the preset both clear it.
std::uint8_t IMC_GetRbwManualByUser() { return imc_GetRbwManualByUser(); }
void IMC_SetRbwManualByUser(std::uint8_t manual) { imc_SetRbwManualByUser(manual); }

// In zero span there is no frequency width from which an RBW or a sweep time could be derived, so
// only the VBW can still be coupled. The answer follows the live setup, even while a recalled
// dataset is shown.
std::uint8_t imc_RbwIsCoupleable() { return IMC_msIsZeroSpan() ? 0 : 1; }
std::uint8_t imc_VbwIsCoupleable() { return 1; }
std::uint8_t imc_SweepTimeIsCoupleable() { return IMC_msIsZeroSpan() ? 0 : 1; }

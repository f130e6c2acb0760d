// uims_amp.cpp - the amplitude screen (uims_amp.h) through the amplitude
// services of the measurement setup.
#include "uims_amp.h"

#include <cstdio>
#include <optional>

#include "apl_util.h"
#include "drv_eeprom.h"
#include "idb.h"
#include "imc_focus_getters.h"
#include "ios_kbd.h"
#include "uim_format.h"
#include "uim_set_status.h"
#include "uims_common.h"
#include "uims_meas_local.h"

namespace {

constexpr UIR_HANDLE kRefLevelButton = 63;
constexpr double kLinearGrid = 1e-15;  // the smallest step of a level in V or W
constexpr char kOffsetMark = '\x91';
constexpr char kNarrowBlank = '\x95';
constexpr std::int16_t kRefX = 2;
constexpr std::int16_t kRefXWithOffset = 12;
constexpr std::int16_t kRefY = 216;
constexpr std::int16_t kRefYWithMarker2 = 204;

// These values are compared with IMC_fcGetUnit and passed to IMC_msSetUnit as plain numbers, so
// their order must match the numbering of the measurement setup.
enum : std::int32_t { UNIT_DBM = 0, UNIT_DBMV, UNIT_DBUV, UNIT_V, UNIT_W, UNIT_DB, UNIT_VSWR };
// The same holds for the ranges, which are exchanged with IMC_fcGetRange and IMC_msSetRange.
// RANGE_4 has no menu item below, yet it keeps its place so that the VSWR ranges hold their
// numbers 5 and 6.
enum : std::int32_t { RANGE_10DB = 0, RANGE_5DB, RANGE_2DB, RANGE_LIN, RANGE_4, RANGE_VSWR6, RANGE_VSWR2 };

// Tracking generator, or distance to fault outside its spectrum mode: the
// level is a reference, not a reference level.
bool IsReferenceOnly() {
  return uims_IsType(MEASUREMENT_TRG) ||
         (uims_IsType(MEASUREMENT_DTF) && IMC_fcGetDtfMeasMode() != MEAS_MODE_SPECTRUM);
}

bool IsLinearUnit(std::int32_t unit) { return unit == UNIT_V || unit == UNIT_W; }

// The offset the measurement uses: the power sensor's of its own.
double OffsetInUse() {
  return uims_IsPowerSensor() ? IMC_fcGetPowerOffset() : IMC_fcGetRefOffset();
}
// This must choose by the same test as OffsetInUse: the rotary handler reads one offset, adds its
// step and writes the sum back here.
IMC_SET_STATUS SetOffsetInUse(double db) {
  return uims_IsPowerSensor() ? IMC_msSetPowerOffset(db) : IMC_msSetRefOffset(db);
}

// The level text in the unit: dB units as whole numbers, V and W in
// engineering form with `precision` digits.
std::size_t FormatLevel(char* p, std::size_t capacity, double level, std::uint8_t precision,
                        const char* pBadUnit) {
  // The "%.f" formats round to whole numbers, so -19.6 prints as "-20 dBm". The precision matters
  // only for V and W, which return early through uims_FormatValue.
  int length = 0;
  switch (IMC_fcGetUnit()) {
    case UNIT_DBM: length = std::snprintf(p, capacity, "%.f dBm", level); break;
    case UNIT_DBMV: length = std::snprintf(p, capacity, "%.f dBmV", level); break;
    // The hex escape ends before the V because V is no hex digit; a following letter from A to F
    // would be taken into the escape.
    case UNIT_DBUV: length = std::snprintf(p, capacity, "%.f dB\xB5V", level); break;
    case UNIT_V: return uims_FormatValue(p, capacity, precision, level, "V");
    case UNIT_W: return uims_FormatValue(p, capacity, precision, level, "W");
    case UNIT_DB:
    case UNIT_VSWR: length = std::snprintf(p, capacity, "%.f dB", level); break;
    // Each caller passes its own fatal text, printed through "%s" so that it is not read as a
    // format.
    default: IDB_FATAL("%s", pBadUnit);
  }
  return static_cast<std::size_t>(length);
}

// The coarse step of a dB level by the display range.
double CoarseDbStep(bool dbmUnit) {
  // The flag tells the two groups of units apart. For dBm, dBmV and dBµV a range beyond the first
  // four is fatal; for dB and VSWR only RANGE_4 is, and the VSWR ranges step by 1.
  switch (IMC_fcGetRange()) {
    case RANGE_10DB: return 10.0;
    case RANGE_5DB: return 5.0;
    case RANGE_2DB: return 2.0;
    case RANGE_LIN:
      return 1.0;
    default:
      if (dbmUnit) IDB_FATAL("unknown ref level");
      if (IMC_fcGetRange() == RANGE_4) IDB_FATAL("unknown ref");
      return 1.0;
  }
}

double SteppedLevel(std::uint8_t key) {
  // The key must be one of the four arrows, which the rotary handler checks first; another key
  // would count as a coarse step down.
  const std::int32_t unit = IMC_fcGetUnit();
  const bool up = key == KEY_RIGHT || key == KEY_UP;
  const bool fine = key == KEY_LEFT || key == KEY_RIGHT;
  switch (unit) {
    case UNIT_DBM:
    case UNIT_DBMV:
    case UNIT_DBUV: {
      // For a level of -20 in the 5 dB range, KEY_UP gives -15 and KEY_LEFT gives -21. A fine step
      // does not look at the range at all.
      const double step = fine ? 1.0 : CoarseDbStep(true);
      return IMC_fcGetRefLevelExact() + (up ? step : -step);
    }
    case UNIT_V:
    case UNIT_W: {
      const double level = IMC_fcGetRefLevelExact();
      // V and W have no fixed step: the left and right keys use the 3 variants of the step
      // helpers, up and down the 1 variants, with kLinearGrid as the smallest step.
      if (fine) return up ? UIM_StepUp3(level, kLinearGrid) : UIM_StepDown3(level, kLinearGrid);
      return up ? UIM_StepUp1(level, kLinearGrid) : UIM_StepDown1(level, kLinearGrid);
    }
    case UNIT_DB:
    case UNIT_VSWR: {
      const double step = fine ? 1.0 : CoarseDbStep(false);
      return IMC_fcGetRefLevel() + (up ? step : -step);
    }
    default:
      IDB_FATAL("unknown ref unit");
  }
}

ISM_REPORT_SET RefReports() {
  // Besides the level and its unit, the offset and marker 2 are listed because they move the
  // readout sideways and up.
  return uims_ShownReports({IMC_REPORT_REF_LEVEL, IMC_REPORT_UNIT, IMC_REPORT_REF_OFFSET,
                            IMC_REPORT_MARKER2, IMC_REPORT_MEASUREMENT_TYPE});
}

std::int16_t RefPosY() { return IMC_fcGetMarker2IsActive() != 0 ? kRefYWithMarker2 : kRefY; }

}  // namespace

// ---------------------------------------------------------------------------
// Bar 36 and its buttons

UIR_HANDLE UIM_ButtonBar_Ampt_GetDefaultButton() {
  // With a power sensor the level button is disabled, so the bar must open without a preselected
  // button.
  return uims_IsPowerSensor() ? UIR_NULL_OBJECT : kRefLevelButton;
}
bool UIM_Button_RefLevel_IsEnabled() { return !uims_IsPowerSensor(); }
std::size_t UIM_Button_RefLevel_GetLabel1(char* p, std::size_t capacity) {
  return uims_CopyText(p, capacity, "REF");
}
std::size_t UIM_Button_RefLevel_GetLabel2(char* p, std::size_t capacity) {
  return uims_CopyText(p, capacity, IsReferenceOnly() ? "" : "LEVEL");
}
ISM_REPORT_SET UIM_Button_RefLevel_GetNotfReq() {
  // The second label line depends on both the measurement type and the distance-to-fault mode, so
  // either change has to redraw the button.
  return uims_Reports({IMC_REPORT_MEASUREMENT_TYPE, IMC_REPORT_DTF_MEAS_MODE});
}
bool UIM_Button_Unit_IsEnabled() {
  // Apart from the power sensor, these are the cases of IsReferenceOnly: a bare reference has no
  // unit to choose. The two conditions have to stay in step.
  if (uims_IsType(MEASUREMENT_TRG) || uims_IsPowerSensor()) return false;
  return !(uims_IsType(MEASUREMENT_DTF) && IMC_fcGetDtfMeasMode() != MEAS_MODE_SPECTRUM);
}
// This reads the offset in use, so with a power sensor the button lights for the sensor's own
// offset and not for the reference offset.
bool UIM_Button_RefOffset_IsActive() { return !APL_F64_IsEqual(OffsetInUse(), 0.0); }
ISM_REPORT_SET UIM_Button_RefOffset_GetNotfReq() { return uims_Reports({IMC_REPORT_REF_OFFSET}); }

// ---------------------------------------------------------------------------
// Menus 166, 167, 168

bool UIM_MenuItem_Range10_IsActive() { return IMC_fcGetRange() == RANGE_10DB; }
bool UIM_MenuItem_Range5_IsActive() { return IMC_fcGetRange() == RANGE_5DB; }
bool UIM_MenuItem_Range2_IsActive() { return IMC_fcGetRange() == RANGE_2DB; }
bool UIM_MenuItem_RangeLin_IsActive() { return IMC_fcGetRange() == RANGE_LIN; }
bool UIM_MenuItem_RangeVswr6_IsActive() { return IMC_fcGetRange() == RANGE_VSWR6; }
bool UIM_MenuItem_RangeVswr2_IsActive() { return IMC_fcGetRange() == RANGE_VSWR2; }
// The selections only pass the value on and show the returned status. The active mark is read back
// from the setup, so a refused range does not appear as chosen.
void UIM_MenuItem_Range10_Select() { UIM_ShowSetStatus(IMC_msSetRange(RANGE_10DB)); }
void UIM_MenuItem_Range5_Select() { UIM_ShowSetStatus(IMC_msSetRange(RANGE_5DB)); }
void UIM_MenuItem_Range2_Select() { UIM_ShowSetStatus(IMC_msSetRange(RANGE_2DB)); }
void UIM_MenuItem_RangeLin_Select() { UIM_ShowSetStatus(IMC_msSetRange(RANGE_LIN)); }
void UIM_MenuItem_RangeVswr6_Select() { UIM_ShowSetStatus(IMC_msSetRange(RANGE_VSWR6)); }
void UIM_MenuItem_RangeVswr2_Select() { UIM_ShowSetStatus(IMC_msSetRange(RANGE_VSWR2)); }
// VSWR needs either a tracking-generator measurement without a transmission calibration or
// distance to fault in its reflection mode.
bool UIM_MenuItem_RangeVswr_IsEnabled() {
  return (uims_IsType(MEASUREMENT_TRG) && IMC_fcGetTransmissionCalState() == CAL_STATE_NONE) ||
         (uims_IsType(MEASUREMENT_DTF) && IMC_fcGetDtfMeasMode() == MEAS_MODE_REFLECTION);
}
// Visibility depends on what the EEPROM says of the device, separately from the measurement state
// that enables the items.
bool UIM_MenuItem_RangeVswr_IsVisible() { return DRV_EepromIsTgAvailable() != 0; }
ISM_REPORT_SET UIM_MenuItem_RangeVswr_GetNotfReq() { return uims_Reports({IMC_REPORT_RANGE}); }

// The units dB and VSWR have no item in this menu, so none of the five is marked while one of them
// is set.
bool UIM_MenuItem_UnitDbm_IsActive() { return IMC_fcGetUnit() == UNIT_DBM; }
bool UIM_MenuItem_UnitDbmv_IsActive() { return IMC_fcGetUnit() == UNIT_DBMV; }
bool UIM_MenuItem_UnitDbuv_IsActive() { return IMC_fcGetUnit() == UNIT_DBUV; }
bool UIM_MenuItem_UnitV_IsActive() { return IMC_fcGetUnit() == UNIT_V; }
bool UIM_MenuItem_UnitW_IsActive() { return IMC_fcGetUnit() == UNIT_W; }
void UIM_MenuItem_UnitDbm_Select() { UIM_ShowSetStatus(IMC_msSetUnit(UNIT_DBM)); }
void UIM_MenuItem_UnitDbmv_Select() { UIM_ShowSetStatus(IMC_msSetUnit(UNIT_DBMV)); }
void UIM_MenuItem_UnitDbuv_Select() { UIM_ShowSetStatus(IMC_msSetUnit(UNIT_DBUV)); }
void UIM_MenuItem_UnitV_Select() { UIM_ShowSetStatus(IMC_msSetUnit(UNIT_V)); }
void UIM_MenuItem_UnitW_Select() { UIM_ShowSetStatus(IMC_msSetUnit(UNIT_W)); }

bool UIM_MenuItem_Input50_IsActive() { return IMC_fcGetRfInput() == 0; }
bool UIM_MenuItem_Input75_IsActive() { return IMC_fcGetRfInput() == 1; }
bool UIM_MenuItem_Input75_IsEnabled() {
  // The 75 input is barred in both VSWR ranges; the 50 input has no such test.
  return IMC_fcGetRange() != RANGE_VSWR6 && IMC_fcGetRange() != RANGE_VSWR2;
}
void UIM_MenuItem_Input50_Select() { UIM_ShowSetStatus(IMC_msSetRfInput(0)); }
void UIM_MenuItem_Input75_Select() { UIM_ShowSetStatus(IMC_msSetRfInput(1)); }

// ---------------------------------------------------------------------------
// Box 142: the reference level in the unit of the setup

std::size_t UIM_EntryBox_RefLevel_GetLabel(char* p, std::size_t capacity) {
  return uims_CopyText(p, capacity, IsReferenceOnly() ? "REFERENCE:" : "REF LEVEL:");
}

std::uint8_t UIM_EntryBox_RefLevel_Rotary(std::uint8_t key) {
  // A key that is no arrow clears the status and goes back unchanged for the caller to handle,
  // while KEY_NOKEY below reports the key as used.
  if (!uims_IsArrowKey(key)) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  UIM_ShowStepStatus(IMC_msSetRefLevel(SteppedLevel(key)));
  return KEY_NOKEY;
}

// V and W: ENTER keeps the shown prefix, the unit keys are V, mV, µV, nV;
// the dB units: the unit key 1 negates (the minus-unit key).
std::uint8_t UIM_EntryBox_RefLevel_Numeric(std::uint8_t key) {
  // The range test relies on the four unit keys having consecutive codes, and so does the table
  // index below.
  const bool apply = key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4);
  if (!apply) {
    UIMO_EntryBoxEditKey(key);
    UIM_ShowSetStatus(IMC_SET_OK);
    return KEY_NOKEY;
  }
  const double typed = UIMO_EntryBoxGetValue();
  double level = typed;
  if (IsLinearUnit(IMC_fcGetUnit())) {
    // ENTER is handled apart, so the index runs from 0 to 3: 250 typed with unit key 2 becomes 250
    // * 1e-3 = 0.25. ENTER takes its factor from the level in force, so with a factor of 1e-3 a
    // typed 30 becomes 0.03.
    constexpr double kFactors[] = {1.0, 1e-3, 1e-6, 1e-9};
    level = key == KEY_ENTER ? typed * UIM_GetEngineeringFactor(IMC_fcGetRefLevel())
                             : typed * kFactors[key - KEY_UNIT1];
  } else if (key == KEY_UNIT1) {
    // In the dB units 30 with this key sets -30; ENTER and the other unit keys set 30.
    level = -typed;
  }
  UIM_ShowSetStatus(IMC_msSetRefLevel(level));
  return KEY_NOKEY;
}

std::size_t UIM_EntryBox_RefLevel_GetValueText(char* p, std::size_t capacity) {
  // The box asks for 10 digits in V and W, the readout over the trace for 4.
  return FormatLevel(p, capacity, IMC_fcGetRefLevel(), 10, "unknown ref unit");
}

ISM_REPORT_SET UIM_EntryBox_RefLevel_GetNotfReq() { return uims_Reports({IMC_REPORT_REF_LEVEL}); }

// ---------------------------------------------------------------------------
// Box 143: the reference offset in dB

std::uint8_t UIM_EntryBox_RefOffset_Rotary(std::uint8_t key) {
  // An empty result means the key is no step of this box; it then goes back to the caller
  // unchanged.
  const std::optional<double> step = UIMS_ArrowStep(key, 0.1, 10.0);
  if (!step) {
    UIM_ShowSetStatus(IMC_SET_OK);
    return key;
  }
  // The step carries its own sign, so it is simply added. Reading and writing both go through the
  // offset in use.
  UIM_ShowStepStatus(SetOffsetInUse(OffsetInUse() + *step));
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_RefOffset_Numeric(std::uint8_t key) {
  if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    const double typed = UIMO_EntryBoxGetValue();
    // Only unit key 1 negates: 10 typed with it sets -10, while ENTER and the other unit keys set
    // 10.
    UIM_ShowSetStatus(SetOffsetInUse(key == KEY_UNIT1 ? -typed : typed));
    return KEY_NOKEY;
  }
  UIMO_EntryBoxEditKey(key);
  UIM_ShowSetStatus(IMC_SET_OK);
  return KEY_NOKEY;
}

std::size_t UIM_EntryBox_RefOffset_GetValueText(char* p, std::size_t capacity) {
  // One decimal is needed to make a single 0.1 step visible.
  return static_cast<std::size_t>(std::snprintf(p, capacity, "%.1f %s", OffsetInUse(), "dB"));
}

ISM_REPORT_SET UIM_EntryBox_RefOffset_GetNotfReq() { return uims_Reports({IMC_REPORT_REF_OFFSET}); }

// ---------------------------------------------------------------------------
// Readout 389 and its offset mark 490: the readout moves right of the mark
// while an offset is set, and up a row while marker 2's row is shown.

std::size_t UIM_ParaBox_Ref_GetValue(char* p, std::size_t capacity) {
  return FormatLevel(p, capacity, IMC_fcGetRefLevel(), 4, "undefined Unit!");
}
ISM_REPORT_SET UIM_ParaBox_Ref_GetNotfReq() { return RefReports(); }
std::int16_t UIM_ParaBox_Ref_GetPosX(const UIR_PARA_BOX_RES*) {
  // The position follows the reference offset itself and not the offset in use, so a power
  // sensor's own offset does not shift the readout from 2 to 12.
  return APL_F64_IsEqual(IMC_fcGetRefOffset(), 0.0) ? kRefX : kRefXWithOffset;
}
std::int16_t UIM_ParaBox_Ref_GetPosY(const UIR_PARA_BOX_RES*) { return RefPosY(); }

std::size_t UIM_TextBox_RefOffsetMark_GetText(char* p, std::size_t capacity) {
  // Without an active offset a blank character is written instead of an empty text, so the text is
  // one character long in both cases; the text box creates no window for a text without width.
  return static_cast<std::size_t>(
      std::snprintf(p, capacity, "%c", IMC_fcGetRefOffsetIsActive() != 0 ? kOffsetMark : kNarrowBlank));
}
// Sharing RefPosY with the readout keeps both on one row. When marker 2 moves that row from 216 to
// 204, the text box finds a new position on its notification and creates its window again.
std::int16_t UIM_TextBox_RefOffsetMark_GetPosY(const UIR_TEXT_BOX_RES*) { return RefPosY(); }
ISM_REPORT_SET UIM_TextBox_RefOffsetMark_GetNotfReq() {
  // The mark needs the readout's reports for the shared row, and the uncal flags in addition.
  return ISM_JoinReportSets(RefReports(), uims_Reports({IMC_REPORT_UNCAL_FLAGS}));
}

// imc_setup.cpp - the three setup records, the focus, the raw accessors
// generated from the field table, the indicator bits, the whole-record
// operations and the module statics beside the setups.
//
// Only application tasks holding "ISM_Sema" read or write the setups, one
// at a time, so no lock of their own guards them.
#include <array>
#include <cstdio>
#include <cstring>

#include "apl_util.h"
#include "imc_dtf.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_standards.h"
#include "imc_type_rules.h"
#include "lib_unit.h"

namespace {

// Cleared at program start; the defaults come with the first start of the
// measurement.
std::array<IMC_SETUP, IMC_NR_OF_SETUPS> sSetups{};
IMC_SETUP_INDEX sFocus = IMC_SETUP_MEASURE;

double sPrevStartFreq = 0.0;
double sPrevStopFreq = 3000000000.0;
std::uint8_t sLastZeroSpan = 0;
std::uint8_t sRbwManualByUser = 0;
std::uint8_t sZeroingState = 0;

void imc_CheckFocus(IMC_SETUP_INDEX focus) {
  IDB_ASSERT_MSG((focus == IMC_SETUP_MEASURE) || (focus == IMC_SETUP_RECALL), "%s",
                 "(Focus == IMC_SETUP_MEASURE) || (Focus == IMC_SETUP_RECALL)");
}

const IMC_SETUP& imc_ReadSetup(IMC_SETUP_INDEX st) {
  if (st == IMC_SETUP_FOCUS) {
    imc_CheckFocus(sFocus);
    st = sFocus;
  }
  IDB_ASSERT(st < IMC_NR_OF_SETUPS);
  return sSetups[st];
}

IMC_SETUP& imc_WriteSetup(IMC_SETUP_INDEX st) {
  IDB_ASSERT(st < IMC_NR_OF_SETUPS);
  return sSetups[st];
}

// Only the live setup notifies; after storing, also for an unchanged value.
void imc_NotifyField(IMC_SETUP_INDEX st, IMC_REPORT_ID report, IMC_REPORT_ID report2) {
  if (st != IMC_SETUP_MEASURE) return;
  imc_Notify(report);
  if (report2 != IMC_NO_SECOND_REPORT) imc_Notify(report2);
}

std::uint8_t imc_GetFlag(IMC_SETUP_INDEX st, std::uint8_t bit) {
  return (imc_ReadSetup(st).IndicatorFlags & bit) != 0 ? 1 : 0;
}

void imc_SetFlag(IMC_SETUP_INDEX st, std::uint8_t bit, std::uint8_t flag) {
  IMC_SETUP& setup = imc_WriteSetup(st);
  setup.IndicatorFlags = static_cast<std::uint8_t>(flag != 0 ? setup.IndicatorFlags | bit
                                                             : setup.IndicatorFlags & ~bit);
  imc_NotifyField(st, IMC_REPORT_UNCAL_FLAGS, IMC_NO_SECOND_REPORT);
}

}  // namespace

#define IMC_DEFINE_FIELD(type, name, offset, report, report2, dflt) \
  type imc_Get##name(IMC_SETUP_INDEX st) { return imc_ReadSetup(st).name; } \
  void imc_Set##name(IMC_SETUP_INDEX st, type value) {               \
    imc_WriteSetup(st).name = value;                                  \
    imc_NotifyField(st, report, report2);                             \
  }
#define IMC_DEFINE_TEXT(name, offset, size, report, dflt)                           \
  const char* imc_Get##name(IMC_SETUP_INDEX st) { return imc_ReadSetup(st).name; }   \
  void imc_Set##name(IMC_SETUP_INDEX st, const char* value) {                        \
    IDB_ASSERT(value != NULL);                                                       \
    IDB_ASSERT(std::strlen(value) < (size));                                         \
    std::snprintf(imc_WriteSetup(st).name, (size), "%s", value);                     \
    imc_NotifyField(st, report, IMC_NO_SECOND_REPORT);                               \
  }
#define IMC_DEFINE_PAD(offset, size)
IMC_SETUP_FIELDS(IMC_DEFINE_FIELD, IMC_DEFINE_TEXT, IMC_DEFINE_PAD)
#undef IMC_DEFINE_FIELD
#undef IMC_DEFINE_TEXT
#undef IMC_DEFINE_PAD

IMC_SETUP IMC_MakeDefaultSetup() {
  IMC_SETUP setup{};
#define IMC_DEFAULT_FIELD(type, name, offset, report, report2, dflt) \
  setup.name = static_cast<type>(dflt);
#define IMC_DEFAULT_TEXT(name, offset, size, report, dflt) \
  std::snprintf(setup.name, (size), "%s", dflt);
#define IMC_DEFAULT_PAD(offset, size)
  IMC_SETUP_FIELDS(IMC_DEFAULT_FIELD, IMC_DEFAULT_TEXT, IMC_DEFAULT_PAD)
#undef IMC_DEFAULT_FIELD
#undef IMC_DEFAULT_TEXT
#undef IMC_DEFAULT_PAD
  return setup;
}

double imc_GetRefLevel(IMC_SETUP_INDEX st) {
  const IMC_SETUP& setup = imc_ReadSetup(st);
  return LIB_ConvertLevelUnit(setup.RefLevelDbm, UNIT_DBM, 0, 0.0,
                              static_cast<LIB_LEVEL_UNIT>(setup.Unit),
                              static_cast<std::uint8_t>(setup.RfInput), setup.RefOffset);
}

void imc_SetRefLevel(IMC_SETUP_INDEX st, double RefLevel) {
  IMC_SETUP& setup = imc_WriteSetup(st);
  RefLevel = LIB_ConvertLevelUnit(RefLevel, static_cast<LIB_LEVEL_UNIT>(setup.Unit),
                                  static_cast<std::uint8_t>(setup.RfInput), setup.RefOffset,
                                  UNIT_DBM, 0, 0.0);
  IDB_ASSERT_MSG(!APL_F64_IsGreater(RefLevel, IMC_REF_LEVEL_DEFAULT_MAX), "%s",
                 "!APL_F64_IsGreater(RefLevel, IMC_REF_LEVEL_DEFAULT_MAX)");
  IDB_ASSERT_MSG(!APL_F64_IsSmaller(RefLevel, IMC_REF_LEVEL_DEFAULT_MIN), "%s",
                 "!APL_F64_IsSmaller(RefLevel, IMC_REF_LEVEL_DEFAULT_MIN)");
  setup.RefLevelDbm = RefLevel;
  imc_NotifyField(st, IMC_REPORT_REF_LEVEL, IMC_NO_SECOND_REPORT);
}

std::uint8_t imc_GetRbwNotCoupled(IMC_SETUP_INDEX st) {
  return imc_GetFlag(st, IMC_FLAG_RBW_NOT_COUPLED);
}
std::uint8_t imc_GetVbwNotCoupled(IMC_SETUP_INDEX st) {
  return imc_GetFlag(st, IMC_FLAG_VBW_NOT_COUPLED);
}
std::uint8_t imc_GetSweepTimeNotCoupled(IMC_SETUP_INDEX st) {
  return imc_GetFlag(st, IMC_FLAG_SWEEP_TIME_NOT_COUPLED);
}
std::uint8_t imc_GetRefOffsetIsActive(IMC_SETUP_INDEX st) {
  return imc_GetFlag(st, IMC_FLAG_REF_OFFSET_ACTIVE);
}
std::uint8_t imc_GetDeviatesFromStandard(IMC_SETUP_INDEX st) {
  return imc_GetFlag(st, IMC_FLAG_DEVIATES_FROM_STANDARD);
}
void imc_SetRbwNotCoupled(IMC_SETUP_INDEX st, std::uint8_t flag) {
  imc_SetFlag(st, IMC_FLAG_RBW_NOT_COUPLED, flag);
}
void imc_SetVbwNotCoupled(IMC_SETUP_INDEX st, std::uint8_t flag) {
  imc_SetFlag(st, IMC_FLAG_VBW_NOT_COUPLED, flag);
}
void imc_SetSweepTimeNotCoupled(IMC_SETUP_INDEX st, std::uint8_t flag) {
  imc_SetFlag(st, IMC_FLAG_SWEEP_TIME_NOT_COUPLED, flag);
}
void imc_SetRefOffsetIsActive(IMC_SETUP_INDEX st, std::uint8_t flag) {
  imc_SetFlag(st, IMC_FLAG_REF_OFFSET_ACTIVE, flag);
}
void imc_SetDeviatesFromStandard(IMC_SETUP_INDEX st, std::uint8_t flag) {
  imc_SetFlag(st, IMC_FLAG_DEVIATES_FROM_STANDARD, flag);
}

double imc_GetPrevStartFreq() { return sPrevStartFreq; }
void imc_SetPrevStartFreq(double freq) { sPrevStartFreq = freq; }
double imc_GetPrevStopFreq() { return sPrevStopFreq; }
void imc_SetPrevStopFreq(double freq) { sPrevStopFreq = freq; }
std::uint8_t imc_GetLastZeroSpan() { return sLastZeroSpan; }
void imc_SetLastZeroSpan(std::uint8_t zeroSpan) { sLastZeroSpan = zeroSpan; }
std::uint8_t imc_GetRbwManualByUser() { return sRbwManualByUser; }
void imc_SetRbwManualByUser(std::uint8_t manual) { sRbwManualByUser = manual; }
std::uint8_t imc_GetZeroingState() { return sZeroingState; }
void imc_SetZeroingState(std::uint8_t state) { sZeroingState = state; }

void imc_ForgetSetups() {
  sSetups = {};
  sFocus = IMC_SETUP_MEASURE;
  sPrevStartFreq = 0.0;
  sPrevStopFreq = 3000000000.0;
  sLastZeroSpan = 0;
  sRbwManualByUser = 0;
  sZeroingState = 0;
}

void IMC_SetFocus(IMC_SETUP_INDEX st) {
  IDB_ASSERT_MSG((st == IMC_SETUP_MEASURE) || (st == IMC_SETUP_RECALL), "%s",
                 "(st == IMC_SETUP_MEASURE) || (st == IMC_SETUP_RECALL)");
  imc_Notify(IMC_REPORT_FOCUS);
  sFocus = st;
}

IMC_SETUP_INDEX IMC_GetFocus() {
  imc_CheckFocus(sFocus);
  return sFocus;
}

void IMC_GetMeasureSetup(IMC_SETUP* pDest) {
  IDB_ASSERT(pDest != NULL);
  *pDest = sSetups[IMC_SETUP_MEASURE];
}

void IMC_GetRestoreSetup(IMC_SETUP* pDest) {
  IDB_ASSERT(pDest != NULL);
  *pDest = sSetups[IMC_SETUP_RESTORE];
}

void IMC_PutSetup(IMC_SETUP_INDEX st, const IMC_SETUP* pSrc) {
  IDB_ASSERT(pSrc != NULL);
  imc_WriteSetup(st) = *pSrc;
}

void IMC_RestoreSetup() {
  sSetups[IMC_SETUP_MEASURE] = sSetups[IMC_SETUP_RESTORE];
  imc_Notify(IMC_REPORT_MEASUREMENT_TYPE);
}

namespace {

// Stores a field that differs and notifies it as its setter would, so that
// the type's coupling follows it as it follows the panel. By its bytes: the
// packed record's doubles need not be aligned.
void imc_TakeField(void* pLive, const void* pTaken, std::size_t size, IMC_REPORT_ID report,
                   IMC_REPORT_ID report2) {
  if (std::memcmp(pLive, pTaken, size) == 0) return;
  std::memcpy(pLive, pTaken, size);
  imc_NotifyField(IMC_SETUP_MEASURE, report, report2);
}

// The distance to fault sweeps above 10 MHz, and its distance display the
// span its cable length gives: a window or length taken is held as the
// panel holds it, around the centre taken.
void imc_HoldDistanceWindow(const IMC_SETUP& before) {
  const IMC_SETUP& live = sSetups[IMC_SETUP_MEASURE];
  if (live.MeasurementType != MEASUREMENT_DTF) return;
  const bool moved = std::memcmp(&live.StartFreq, &before.StartFreq, sizeof(double)) != 0 ||
                     std::memcmp(&live.StopFreq, &before.StopFreq, sizeof(double)) != 0 ||
                     std::memcmp(&live.CableLength, &before.CableLength, sizeof(double)) != 0 ||
                     live.DtfMeasMode != before.DtfMeasMode ||
                     std::strncmp(live.CableModel, before.CableModel, sizeof(live.CableModel)) != 0;
  if (!moved) return;
  if (live.DtfMeasMode == MEAS_MODE_DTF) {
    IMC_msSetCableLength(imc_GetCableLength(IMC_SETUP_MEASURE));
  } else {
    IMC_msSetSpan(IMC_msGetSpan());
  }
}

// A PC's setup that makes the measurement the distance to fault has the
// window its coupling gives at once, the span of the cable length above
// 10 MHz: a frequency box the user had open acts on the new type before
// the type's first pass.
void imc_GiveDistanceWindowOnEntry() {
  if (sSetups[IMC_SETUP_MEASURE].MeasurementType != MEASUREMENT_DTF) return;
  IMC_msSetCableLength(imc_GetCableLength(IMC_SETUP_MEASURE));
}

// Channel power measures in a window of 1.2 channel bandwidths, never in
// zero span; its centre keeps that window. A zero span a PS leaves in
// channel power (the spectrum's, when the PS makes the type channel power)
// gets that window at once, before any adaptation, so that a screen open
// over it (the centre box) sets a centre the type can take.
void imc_GiveChannelPowerItsWindow() {
  const IMC_SETUP& live = sSetups[IMC_SETUP_MEASURE];
  if (live.MeasurementType != MEASUREMENT_CHP || IMC_msIsZeroSpan() == 0) return;
  IMC_msSetChannelBandwidth(imc_GetChannelBandwidth(IMC_SETUP_MEASURE));
}

}  // namespace

void imc_GiveTypeItsWindowOnEntry() {
  imc_GiveDistanceWindowOnEntry();
  imc_GiveChannelPowerItsWindow();
}

void IMC_TakeRestoreSetup() {
  IMC_SETUP& live = sSetups[IMC_SETUP_MEASURE];
  // What the type (and the distance to fault's mode) does not allow is
  // brought to what it sets itself (imc_type_rules.h): a screen opened
  // before the next pass finds a setup it can show.
  IMC_BringSetupToItsType(&sSetups[IMC_SETUP_RESTORE]);
  IMC_SETUP taken = sSetups[IMC_SETUP_RESTORE];
  if (taken.MeasurementType != live.MeasurementType) {
    IMC_RestoreSetup();
    imc_GiveTypeItsWindowOnEntry();
    return;
  }
  // What only the instrument itself sets: the calibrations' states with the
  // display they go with, and the coupling's indicator bits.
  taken.InstrumentMode = live.InstrumentMode;
  taken.TransmissionCalState = live.TransmissionCalState;
  taken.ReflectionCalState = live.ReflectionCalState;
  taken.DtfCalState = live.DtfCalState;
  taken.IndicatorFlags = live.IndicatorFlags;
  // An RBW set, as on the bandwidth screen: by hand or coupled again.
  if (taken.AutoRbwIsActive != live.AutoRbwIsActive || taken.RbwIndex != live.RbwIndex) {
    sRbwManualByUser = taken.AutoRbwIsActive == 0 ? 1 : 0;
  }
  const IMC_SETUP before = live;
#define IMC_TAKE_FIELD(type, name, offset, report, report2, dflt) \
  imc_TakeField(&live.name, &taken.name, sizeof(type), report, report2);
#define IMC_TAKE_TEXT(name, offset, size, report, dflt)               \
  if (std::strncmp(live.name, taken.name, (size)) != 0) {             \
    std::memcpy(live.name, taken.name, (size));                       \
    imc_NotifyField(IMC_SETUP_MEASURE, report, IMC_NO_SECOND_REPORT); \
  }
#define IMC_TAKE_PAD(offset, size)
  IMC_SETUP_FIELDS(IMC_TAKE_FIELD, IMC_TAKE_TEXT, IMC_TAKE_PAD)
#undef IMC_TAKE_FIELD
#undef IMC_TAKE_TEXT
#undef IMC_TAKE_PAD
  imc_HoldDistanceWindow(before);
  imc_GiveChannelPowerItsWindow();
}

void IMC_CheckSetupSize(std::uint32_t size) {
  IDB_ASSERT_MSG(size >= sizeof(IMC_SETUP), "Increase the DATASET_SETUP_SIZE in imc_dtst to %d",
                 static_cast<int>(sizeof(IMC_SETUP)));
}

// Its full rule (with the span of the distance-to-fault measurement) comes
// with the distance-to-fault setting services.
void IMC_msSetCableModel(const char* CableModel) {
  IDB_ASSERT(CableModel != NULL);
  IDB_ASSERT(std::strlen(CableModel) <= APL_CABLE_MODEL_CHAR_NR);
  imc_SetCableModel(IMC_SETUP_MEASURE, CableModel);
}

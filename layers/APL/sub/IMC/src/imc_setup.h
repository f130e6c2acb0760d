// imc_setup.h - the measurement setup record IMC_SETUP and its value sets,
// the three setups the instrument control keeps, the setup in focus and the
// instrument control's reports.
//
// The record is copied byte for byte into datasets and their file, so its
// layout is fixed: 312 bytes, little-endian, 4-byte packing (the doubles sit
// at offsets that are multiples of 4), pinned below field by field. One
// table, IMC_SETUP_FIELDS, lists every field with its offset, report(s) and
// default; the record, the raw accessors (imc_local.h), the checks of the
// offsets and the file coding are all generated from it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "ism.h"

static_assert(std::endian::native == std::endian::little,
              "the setup record is stored byte for byte in little-endian order");

// ---------------------------------------------------------------------------
// Value sets of the fields

enum MEASUREMENT_TYPE : std::int32_t {
  MEASUREMENT_NON = 0,
  MEASUREMENT_SPA = 1,  // spectrum
  MEASUREMENT_TRG = 2,  // tracking generator
  MEASUREMENT_PWS = 3,  // power sensor
  MEASUREMENT_CHP = 4,  // channel power
  MEASUREMENT_TDA = 5,  // TDMA power
  MEASUREMENT_DTF = 6,  // distance to fault
};
inline constexpr std::int32_t MEASUREMENT_MAX = 7;

enum CHP_STANDARD : std::int32_t {
  CHP_STANDARD_USER = 0,      // "USER"
  CHP_STANDARD_WCDMA = 1,     // "3GPP WCDMA"
  CHP_STANDARD_CDMAONE = 2,   // "cdmaOne"
  CHP_STANDARD_CDMA2000 = 3,  // "cdma2000 1x"
};
enum TDMA_STANDARD : std::int32_t {
  TDMA_STANDARD_USER = 0,  // "USER"
  TDMA_STANDARD_GSM = 1,   // "GSM / EDGE"
};
// 1 is not stored.
enum SWEEP_MODE : std::int32_t { SWEEP_MODE_SINGLE = 0, SWEEP_MODE_CONT = 2 };
enum TRIGGER_MODE : std::int32_t {
  TRIGGER_FREE_RUN = 0,
  TRIGGER_VIDEO = 1,
  TRIGGER_EXTERN_RISE = 2,
  TRIGGER_EXTERN_FALL = 3,
};
enum TRACE_MODE : std::int32_t {
  TRACE_MODE_CLEAR_WRITE = 0,
  TRACE_MODE_AVERAGE = 1,
  TRACE_MODE_MAX_HOLD = 2,
};
// 0 is not offered.
enum DETECTOR : std::int32_t {
  DETECTOR_RMS = 1,
  DETECTOR_AUTO_PEAK = 2,
  DETECTOR_SAMPLE = 3,
  DETECTOR_MAX_PEAK = 4,
};
enum DEMOD_TYPE : std::int32_t { DEMOD_FM = 0, DEMOD_AM = 1, DEMOD_OFF = 2 };
enum IMC_CAL_STATE : std::int32_t {
  CAL_STATE_VALID = 0,             // calibrated
  CAL_STATE_SETTINGS_CHANGED = 1,  // calibrated, but level settings changed since
  CAL_STATE_NONE = 2,              // not calibrated
};
enum IMC_DTF_MEAS_MODE : std::int32_t {
  MEAS_MODE_DTF = 0,
  MEAS_MODE_REFLECTION = 1,
  MEAS_MODE_SPECTRUM = 2,
};
enum POWER_MEAS_TIME : std::int32_t {
  POWER_MEAS_TIME_SHORT = 0,
  POWER_MEAS_TIME_NORMAL = 1,
  POWER_MEAS_TIME_LONG = 2,
};

// Number of instrument modes of the sense-trace block (0 analyser .. 8
// calibration load).
inline constexpr std::int32_t IMC_NR_OF_INSTRUMENT_MODES = 9;
inline constexpr std::int32_t IMC_NR_OF_RBW = 7;   // 1 kHz .. 1 MHz
inline constexpr std::int32_t IMC_NR_OF_VBW = 12;  // 10 Hz .. 3 MHz
inline constexpr std::int32_t IMC_NR_OF_RANGES = 7;

// Bits of IndicatorFlags; bits 5 to 7 stay 0.
inline constexpr std::uint8_t IMC_FLAG_RBW_NOT_COUPLED = 0x01;
inline constexpr std::uint8_t IMC_FLAG_VBW_NOT_COUPLED = 0x02;
inline constexpr std::uint8_t IMC_FLAG_SWEEP_TIME_NOT_COUPLED = 0x04;
inline constexpr std::uint8_t IMC_FLAG_REF_OFFSET_ACTIVE = 0x08;
inline constexpr std::uint8_t IMC_FLAG_DEVIATES_FROM_STANDARD = 0x10;
inline constexpr std::uint8_t IMC_FLAGS_USED = 0x1F;

// The reference level's limits at the input, in dBm.
inline constexpr double IMC_REF_LEVEL_DEFAULT_MIN = -80.0;
inline constexpr double IMC_REF_LEVEL_DEFAULT_MAX = 20.0;

// Characters of a cable-model name; the setup's field holds them and a
// terminator.
inline constexpr std::size_t APL_CABLE_MODEL_CHAR_NR = 15;
inline constexpr std::size_t IMC_CABLE_MODEL_SIZE = APL_CABLE_MODEL_CHAR_NR + 1;

// ---------------------------------------------------------------------------
// The instrument control's reports, in the order they are allocated.
// IMC_GetReport gives the report number handed out for each.

enum IMC_REPORT_ID : std::uint8_t {
  IMC_REPORT_RECALL_DATA = 0,
  IMC_REPORT_RECALL_SELECT,
  IMC_REPORT_DATASET_ACTIVATED,
  IMC_REPORT_RECALL_DATASET,
  IMC_REPORT_DATASET_LIST,
  IMC_REPORT_CABLE_LIST,
  IMC_REPORT_FOCUS,
  // The field reports of the setup record.
  IMC_REPORT_MEASUREMENT_TYPE,  // 7
  IMC_REPORT_START_FREQ,
  IMC_REPORT_STOP_FREQ,
  IMC_REPORT_FREQ_STEP_SIZE,
  IMC_REPORT_FREQ_STEP_SIZE_MODE,
  IMC_REPORT_SWEEP_MODE,
  IMC_REPORT_INSTRUMENT_MODE,
  IMC_REPORT_AUTO_SWEEP_TIME,
  IMC_REPORT_SWEEP_TIME,
  IMC_REPORT_TRIGGER_LEVEL,
  IMC_REPORT_TRIGGER_DELAY,
  IMC_REPORT_TRIGGER_MODE,
  IMC_REPORT_RBW,
  IMC_REPORT_AUTO_RBW,
  IMC_REPORT_VBW,
  IMC_REPORT_AUTO_VBW,
  IMC_REPORT_REF_LEVEL,
  IMC_REPORT_REF_OFFSET,
  IMC_REPORT_RANGE,
  IMC_REPORT_UNIT,
  IMC_REPORT_RF_INPUT,
  IMC_REPORT_SHOW_MEMORY,
  IMC_REPORT_TRACE_MODE,
  IMC_REPORT_DETECTOR,
  IMC_REPORT_MARKER1_POS,
  IMC_REPORT_MARKER2_POS,
  IMC_REPORT_DEMOD_TIME,
  IMC_REPORT_VOLUME,
  IMC_REPORT_MARKER1,
  IMC_REPORT_MARKER2,
  IMC_REPORT_NOISE_MARKER,
  IMC_REPORT_FREQ_COUNT,
  IMC_REPORT_DEMOD,
  IMC_REPORT_DEMOD_TYPE,
  IMC_REPORT_POWER_REFERENCE,
  IMC_REPORT_POWER_UNIT,
  IMC_REPORT_POWER_SENSOR_FREQ,
  IMC_REPORT_POWER_MEAS_TIME,
  IMC_REPORT_CHANNEL_BANDWIDTH,
  IMC_REPORT_POWER_DISPLAY,
  IMC_REPORT_STANDARD,
  IMC_REPORT_TDMA_MEAS_TIME,
  IMC_REPORT_CABLE_LENGTH,
  IMC_REPORT_DTF_MEAS_MODE,
  IMC_REPORT_DTF_THRESHOLD,
  IMC_REPORT_DTF_THRESHOLD_VISIBLE,
  IMC_REPORT_CABLE_MODEL,
  IMC_REPORT_UNCAL_FLAGS,
  IMC_REPORT_CAL_STATE,  // 55
  // Actions of the active mode and their ends.
  IMC_REPORT_ACTION_START,  // 56
  IMC_REPORT_ACTION_READY,
  IMC_REPORT_ACTION_ABORT,
  IMC_REPORT_ACTION_START2,
  IMC_REPORT_ACTION_READY2,
  IMC_REPORT_ACTION_ABORT2,
  IMC_REPORT_ACTION_START3,
  IMC_REPORT_ACTION_READY3,
  IMC_REPORT_ACTION_ABORT3,
  IMC_REPORT_POWER_SENSOR_ERROR,  // 65
  IMC_NR_OF_REPORTS,
};
static_assert(IMC_REPORT_CAL_STATE == 55 && IMC_NR_OF_REPORTS == 66);
// A field with one report only.
inline constexpr IMC_REPORT_ID IMC_NO_SECOND_REPORT = IMC_NR_OF_REPORTS;

// The report number allocated for `id`; ISM_NO_REPORT before the
// allocation.
ISM_REPORT IMC_GetReport(IMC_REPORT_ID id);

// ---------------------------------------------------------------------------
// The field table: FIELD(type, name, offset, report, second report,
// default), TEXT(name, offset, size, report, default) and PAD(offset, size)
// for the bytes between fields.

#define IMC_SETUP_FIELDS(FIELD, TEXT, PAD)                                                    \
  FIELD(std::int32_t, MeasurementType, 0, IMC_REPORT_MEASUREMENT_TYPE, IMC_NO_SECOND_REPORT, \
        MEASUREMENT_SPA)                                                                     \
  FIELD(std::int32_t, ChpStandard, 4, IMC_REPORT_STANDARD, IMC_NO_SECOND_REPORT, 0)          \
  FIELD(std::int32_t, TdmaStandard, 8, IMC_REPORT_STANDARD, IMC_NO_SECOND_REPORT, 0)         \
  FIELD(double, StartFreq, 12, IMC_REPORT_START_FREQ, IMC_NO_SECOND_REPORT, 0.0)             \
  FIELD(double, StopFreq, 20, IMC_REPORT_STOP_FREQ, IMC_NO_SECOND_REPORT, 3000000000.0)      \
  FIELD(double, FreqStepSize, 28, IMC_REPORT_FREQ_STEP_SIZE, IMC_NO_SECOND_REPORT, 1000000.0) \
  FIELD(std::int32_t, FreqStepSizeMode, 36, IMC_REPORT_FREQ_STEP_SIZE_MODE,                  \
        IMC_NO_SECOND_REPORT, 0)                                                             \
  FIELD(std::int32_t, SweepMode, 40, IMC_REPORT_SWEEP_MODE, IMC_NO_SECOND_REPORT,            \
        SWEEP_MODE_CONT)                                                                     \
  FIELD(std::int32_t, InstrumentMode, 44, IMC_REPORT_INSTRUMENT_MODE, IMC_NO_SECOND_REPORT, 0) \
  FIELD(std::uint8_t, AutoSweepTimeIsActive, 48, IMC_REPORT_AUTO_SWEEP_TIME,                 \
        IMC_NO_SECOND_REPORT, 1)                                                             \
  PAD(49, 3)                                                                                 \
  FIELD(double, SweepTime, 52, IMC_REPORT_SWEEP_TIME, IMC_NO_SECOND_REPORT, 0.1)             \
  FIELD(std::uint8_t, TriggerLevel, 60, IMC_REPORT_TRIGGER_LEVEL, IMC_NO_SECOND_REPORT, 50)  \
  PAD(61, 3)                                                                                 \
  FIELD(double, TriggerDelay, 64, IMC_REPORT_TRIGGER_DELAY, IMC_NO_SECOND_REPORT, 0.0)       \
  FIELD(std::int32_t, TriggerMode, 72, IMC_REPORT_TRIGGER_MODE, IMC_NO_SECOND_REPORT,        \
        TRIGGER_FREE_RUN)                                                                    \
  FIELD(std::int32_t, RbwIndex, 76, IMC_REPORT_RBW, IMC_NO_SECOND_REPORT, 6)                 \
  FIELD(std::uint8_t, AutoRbwIsActive, 80, IMC_REPORT_AUTO_RBW, IMC_NO_SECOND_REPORT, 1)     \
  PAD(81, 3)                                                                                 \
  FIELD(std::int32_t, VbwIndex, 84, IMC_REPORT_VBW, IMC_NO_SECOND_REPORT, 10)                \
  FIELD(std::uint8_t, AutoVbwIsActive, 88, IMC_REPORT_AUTO_VBW, IMC_NO_SECOND_REPORT, 1)     \
  PAD(89, 3)                                                                                 \
  FIELD(double, RefLevelDbm, 92, IMC_REPORT_REF_LEVEL, IMC_NO_SECOND_REPORT, -20.0)          \
  FIELD(double, RefOffset, 100, IMC_REPORT_REF_OFFSET, IMC_REPORT_REF_LEVEL, 0.0)            \
  FIELD(std::int32_t, Range, 108, IMC_REPORT_RANGE, IMC_NO_SECOND_REPORT, 0)                 \
  FIELD(std::int32_t, Unit, 112, IMC_REPORT_UNIT, IMC_REPORT_REF_LEVEL, 0)                   \
  FIELD(std::int32_t, RfInput, 116, IMC_REPORT_RF_INPUT, IMC_REPORT_REF_LEVEL, 0)            \
  FIELD(std::uint8_t, ShowMemoryIsActive, 120, IMC_REPORT_SHOW_MEMORY, IMC_NO_SECOND_REPORT, 0) \
  PAD(121, 3)                                                                                \
  FIELD(std::int32_t, TraceMode, 124, IMC_REPORT_TRACE_MODE, IMC_NO_SECOND_REPORT,           \
        TRACE_MODE_CLEAR_WRITE)                                                              \
  FIELD(std::int32_t, Detector, 128, IMC_REPORT_DETECTOR, IMC_NO_SECOND_REPORT,              \
        DETECTOR_AUTO_PEAK)                                                                  \
  FIELD(double, Marker1Freq, 132, IMC_REPORT_MARKER1_POS, IMC_NO_SECOND_REPORT, -1.0)        \
  FIELD(double, Marker2Freq, 140, IMC_REPORT_MARKER2_POS, IMC_NO_SECOND_REPORT, -1.0)        \
  FIELD(double, Marker1Time, 148, IMC_REPORT_MARKER1_POS, IMC_NO_SECOND_REPORT, -1.0)        \
  FIELD(double, Marker2Time, 156, IMC_REPORT_MARKER2_POS, IMC_NO_SECOND_REPORT, -1.0)        \
  FIELD(double, Marker1Distance, 164, IMC_REPORT_MARKER1_POS, IMC_NO_SECOND_REPORT, 0.0)     \
  FIELD(double, Marker2Distance, 172, IMC_REPORT_MARKER2_POS, IMC_NO_SECOND_REPORT, 0.0)     \
  FIELD(double, DemodTime, 180, IMC_REPORT_DEMOD_TIME, IMC_NO_SECOND_REPORT, 0.5)            \
  FIELD(std::uint8_t, Volume, 188, IMC_REPORT_VOLUME, IMC_NO_SECOND_REPORT, 25)              \
  FIELD(std::uint8_t, Marker1IsActive, 189, IMC_REPORT_MARKER1, IMC_NO_SECOND_REPORT, 0)     \
  FIELD(std::uint8_t, Marker2IsActive, 190, IMC_REPORT_MARKER2, IMC_NO_SECOND_REPORT, 0)     \
  FIELD(std::uint8_t, NoiseIsActive, 191, IMC_REPORT_NOISE_MARKER, IMC_NO_SECOND_REPORT, 0)  \
  FIELD(std::uint8_t, FreqCountIsActive, 192, IMC_REPORT_FREQ_COUNT, IMC_NO_SECOND_REPORT, 0) \
  FIELD(std::uint8_t, DemodIsActive, 193, IMC_REPORT_DEMOD, IMC_NO_SECOND_REPORT, 0)         \
  PAD(194, 2)                                                                                \
  FIELD(std::int32_t, DemodType, 196, IMC_REPORT_DEMOD_TYPE, IMC_NO_SECOND_REPORT, DEMOD_OFF) \
  FIELD(std::int32_t, TransmissionCalState, 200, IMC_REPORT_CAL_STATE, IMC_NO_SECOND_REPORT, \
        CAL_STATE_NONE)                                                                      \
  FIELD(std::int32_t, ReflectionCalState, 204, IMC_REPORT_CAL_STATE, IMC_NO_SECOND_REPORT,   \
        CAL_STATE_NONE)                                                                      \
  FIELD(double, ChannelBandwidth, 208, IMC_REPORT_CHANNEL_BANDWIDTH, IMC_NO_SECOND_REPORT,   \
        3840000.0)                                                                           \
  FIELD(std::uint8_t, ChpDisplayIsActive, 216, IMC_REPORT_POWER_DISPLAY, IMC_NO_SECOND_REPORT, 1) \
  PAD(217, 3)                                                                                \
  FIELD(double, TdmaMeasTime, 220, IMC_REPORT_TDMA_MEAS_TIME, IMC_NO_SECOND_REPORT, 0.00047) \
  FIELD(std::uint8_t, TdmaDisplayIsActive, 228, IMC_REPORT_POWER_DISPLAY, IMC_NO_SECOND_REPORT, 1) \
  PAD(229, 3)                                                                                \
  TEXT(CableModel, 232, IMC_CABLE_MODEL_SIZE, IMC_REPORT_CABLE_MODEL, "<none>")              \
  FIELD(double, CableLength, 248, IMC_REPORT_CABLE_LENGTH, IMC_NO_SECOND_REPORT, 20.0)       \
  FIELD(std::int32_t, DtfMeasMode, 256, IMC_REPORT_DTF_MEAS_MODE, IMC_NO_SECOND_REPORT,      \
        MEAS_MODE_DTF)                                                                       \
  FIELD(std::int32_t, DtfCalState, 260, IMC_REPORT_CAL_STATE, IMC_NO_SECOND_REPORT,          \
        CAL_STATE_NONE)                                                                      \
  FIELD(double, DtfThreshold, 264, IMC_REPORT_DTF_THRESHOLD, IMC_NO_SECOND_REPORT, -25.0)    \
  FIELD(std::uint8_t, DtfThresholdIsVisible, 272, IMC_REPORT_DTF_THRESHOLD_VISIBLE,          \
        IMC_NO_SECOND_REPORT, 0)                                                             \
  PAD(273, 3)                                                                                \
  FIELD(double, PowerSensorFreq, 276, IMC_REPORT_POWER_SENSOR_FREQ, IMC_NO_SECOND_REPORT,    \
        2000000000.0)                                                                        \
  FIELD(std::int32_t, PowerUnit, 284, IMC_REPORT_POWER_UNIT, IMC_NO_SECOND_REPORT, 0)        \
  FIELD(double, PowerReference, 288, IMC_REPORT_POWER_REFERENCE, IMC_NO_SECOND_REPORT, 0.0)  \
  FIELD(double, PowerOffset, 296, IMC_REPORT_REF_OFFSET, IMC_NO_SECOND_REPORT, 0.0)          \
  FIELD(std::int32_t, PowerMeasTime, 304, IMC_REPORT_POWER_MEAS_TIME, IMC_NO_SECOND_REPORT,  \
        POWER_MEAS_TIME_NORMAL)                                                              \
  FIELD(std::uint8_t, IndicatorFlags, 308, IMC_REPORT_UNCAL_FLAGS, IMC_NO_SECOND_REPORT, 0)  \
  PAD(309, 3)

// The measurement setup (312 bytes).
#pragma pack(push, 4)
struct IMC_SETUP {
#define IMC_MEMBER_FIELD(type, name, offset, report, report2, dflt) type name;
#define IMC_MEMBER_TEXT(name, offset, size, report, dflt) char name[size];
#define IMC_MEMBER_PAD(offset, size) std::uint8_t Pad##offset[size];
  IMC_SETUP_FIELDS(IMC_MEMBER_FIELD, IMC_MEMBER_TEXT, IMC_MEMBER_PAD)
#undef IMC_MEMBER_FIELD
#undef IMC_MEMBER_TEXT
#undef IMC_MEMBER_PAD
};
#pragma pack(pop)

inline constexpr std::uint32_t DATASET_SETUP_SIZE = 312;
static_assert(sizeof(IMC_SETUP) == DATASET_SETUP_SIZE);
#define IMC_CHECK_FIELD(type, name, offset, report, report2, dflt) \
  static_assert(offsetof(IMC_SETUP, name) == (offset) && sizeof(IMC_SETUP::name) == sizeof(type));
#define IMC_CHECK_TEXT(name, offset, size, report, dflt) \
  static_assert(offsetof(IMC_SETUP, name) == (offset) && sizeof(IMC_SETUP::name) == (size));
#define IMC_CHECK_PAD(offset, size) static_assert(offsetof(IMC_SETUP, Pad##offset) == (offset));
IMC_SETUP_FIELDS(IMC_CHECK_FIELD, IMC_CHECK_TEXT, IMC_CHECK_PAD)
#undef IMC_CHECK_FIELD
#undef IMC_CHECK_TEXT
#undef IMC_CHECK_PAD

// ---------------------------------------------------------------------------
// The setups

using IMC_SETUP_INDEX = std::uint32_t;
inline constexpr IMC_SETUP_INDEX IMC_SETUP_MEASURE = 0;  // live: measured, notifies
inline constexpr IMC_SETUP_INDEX IMC_SETUP_RECALL = 1;   // of the recalled dataset
inline constexpr IMC_SETUP_INDEX IMC_SETUP_RESTORE = 2;  // restore copy and transfer scratch
inline constexpr IMC_SETUP_INDEX IMC_SETUP_FOCUS = 3;    // getters only: the setup in focus
inline constexpr IMC_SETUP_INDEX IMC_NR_OF_SETUPS = 3;

// The setup of the table's defaults, all padding 0.
IMC_SETUP IMC_MakeDefaultSetup();

// Notifies IMC_REPORT_FOCUS, then puts the focus on st (0 or 1).
void IMC_SetFocus(IMC_SETUP_INDEX st);
IMC_SETUP_INDEX IMC_GetFocus();

// Copies of the live setup and of the restore copy (312 bytes).
void IMC_GetMeasureSetup(IMC_SETUP* pDest);
void IMC_GetRestoreSetup(IMC_SETUP* pDest);
// Copies a whole record into setup 0, 1 or 2 without notification.
void IMC_PutSetup(IMC_SETUP_INDEX st, const IMC_SETUP* pSrc);
// The restore copy becomes the live setup, announced with
// IMC_REPORT_MEASUREMENT_TYPE.
void IMC_RestoreSetup();
// The restore copy becomes the live setup as a PC's setup does, first
// brought to what its type allows (imc_type_rules.h): of another
// measurement type, as IMC_RestoreSetup (the type starts anew), and into
// the distance to fault with the span of the cable length above 10 MHz at
// once; of the type that runs, only the fields that differ are stored,
// each notified as its setter does, so that the type keeps its state and
// couples the change as from the panel. The calibration states, the
// instrument mode and the indicator bits stay the instrument's own. A
// window or cable length taken in the distance to fault is held as its
// panel holds it: above 10 MHz, and in the distance display with the span
// of the length.
void IMC_TakeRestoreSetup();
// Asserts that a dataset's room for a setup (`size` bytes) holds one.
void IMC_CheckSetupSize(std::uint32_t size);

// Whether every field of `pSetup` lies in its domain: every enumeration
// and index in its range, flags 0 or 1, numbers finite and within the
// limits of their setters, the cable name terminated. What a stored
// dataset must be to load; what its type does not allow is brought to
// what the type sets when the dataset is recalled or made live.
bool IMC_IsSetupSound(const IMC_SETUP* pSetup);
// Whether `pSetup` is a sound setup whose level (unit and display range)
// its type offers (imc_type_rules.h: no display range 4, no VSWR range
// but in dB, dB alone in the tracking generator) and whose marker modes
// are consistent (the counter only with marker 1, never with the noise
// marker). For records that come from outside: a PC's dataset.
bool IMC_CheckSetup(const IMC_SETUP* pSetup);
// The same for a setup that IMC_TakeRestoreSetup makes live: of another
// type or distance-to-fault mode, the unit and display range that view
// sets on entry are not held against it (only a level no view offers
// is); of the type that runs, the reflection mode of the distance to
// fault only while reflection is permitted.
bool IMC_CheckLiveSetup(const IMC_SETUP* pSetup);

// mbb.h - the measurement building blocks of the program model (mmm.h):
// block handling, the handler table, and the input (PROB), conditioner
// (COND), trigger (TRIG) and sense-trace (STRA) blocks.
//
// A block is a module-static record with a constant default record, one
// setter per field that stores the value and notifies the field's change
// item (MMM_NotifyChange), and up to four handlers run by slot:
//
//   0 init: copy the default record into the live record (at MBB_Create);
//   1 publish: write the block's settings into its data objects and into
//     result handling (every accept of class 1 or higher);
//   2 hold update: program the sweep settings that may change while the
//     sweep is held (class 2 or higher);
//   3 build: program the sweep object (class 3 or higher).
//
// Setters do not check their arguments: instrument control clamps values
// before it calls them. Everything here runs in the application's tasks
// under "ISM_Sema".
#pragma once

#include <array>
#include <cstdint>

#include "lib_level.h"

// ---------------------------------------------------------------------------
// Block types and handlers

// Building-block types; at most one block per type.
enum BB_TYPE : std::uint32_t {
  BB_PROB = 0,  // input: input selector, reference offset, impedance, level unit
  BB_COND = 1,  // signal conditioner: reference level, display range, RBW, VBW
  BB_TRIG = 2,  // trigger
  BB_STRA = 3,  // sense trace: acquisition and instrument mode, detector, method, times, span
  BB_SMRK = 4,  // sense marker
  BB_CPWR = 5,  // channel power
  BB_TDMA = 6,  // time-slot power
  BB_PWRS = 7,  // power sensor
  BB_DTF = 8,   // distance to fault
  BB_TGEN = 9,  // tracking generator on/off
};
inline constexpr std::uint32_t BB_MAX_TYPE = 10;

// Handler slots.
enum MBB_SLOT : std::uint32_t {
  MBB_SLOT_INIT = 0,
  MBB_SLOT_PUBLISH = 1,
  MBB_SLOT_HOLD = 2,
  MBB_SLOT_BUILD = 3,
};
inline constexpr std::uint32_t MBB_NR_OF_SLOTS = 4;

// A handler; null where the block has nothing to do in that slot.
using MBB_HANDLER = void (*)();
using MBB_HANDLER_ROW = std::array<MBB_HANDLER, MBB_NR_OF_SLOTS>;
// One row per block type, indexed by slot (mbb_handlers.cpp).
extern const std::array<MBB_HANDLER_ROW, BB_MAX_TYPE> MBB_HANDLER_TABLE;

// Clears the block-in-use table (the MBB sub's INIT phase).
void MBB_Init();
// Creates the block of type t and runs its slot 0: "t < BB_MAX_TYPE";
// a block that exists already is the assertion "No mbb avialable on create".
void MBB_Create(BB_TYPE t);
// Releases the block (no handler runs) and notifies item 1. Its live
// record keeps its values until the next create.
void MBB_Destroy(BB_TYPE t);
bool MBB_IsCreated(BB_TYPE t);
// Runs the slot's handler of type t if the block is created and the slot
// has a handler.
void MBB_RunHandler(BB_TYPE t, MBB_SLOT slot);

// ---------------------------------------------------------------------------
// Input block (PROB)

inline constexpr std::int32_t MBB_INPUT_RF = 0;
inline constexpr std::int32_t MBB_INPUT_POWERSENSOR = 1;

inline constexpr std::int32_t MBB_RF_INPUT_50_OHM = 0;
inline constexpr std::int32_t MBB_RF_INPUT_75_OHM = 1;

// Level units (the values of LIB_LEVEL_UNIT).
inline constexpr std::int32_t MBB_UNIT_DB_M = 0;
inline constexpr std::int32_t MBB_UNIT_DB_MV = 1;
inline constexpr std::int32_t MBB_UNIT_DB_UV = 2;
inline constexpr std::int32_t MBB_UNIT_VOLT = 3;
inline constexpr std::int32_t MBB_UNIT_WATT = 4;
inline constexpr std::int32_t MBB_UNIT_DB = 5;
inline constexpr std::int32_t MBB_UNIT_VSWR = 6;
inline constexpr std::int32_t MBB_UNIT_PERC = 7;

void MBB_probSetInput(std::int32_t input);          // item 2; default RF
void MBB_probSetRefOffset(double refOffsetDb);      // item 3; default 0 dB
void MBB_probSetRfInput(std::int32_t rfInput);      // item 4; default 50 ohm
void MBB_probSetUnit(std::int32_t unit);            // item 5; default dBm
std::int32_t MBB_probGetInput();
double MBB_probGetRefOffset();
std::int32_t MBB_probGetRfInput();
std::int32_t MBB_probGetUnit();

// ---------------------------------------------------------------------------
// Signal conditioner (COND)

// Display ranges.
inline constexpr std::int32_t MBB_RANGE_10DB_DIV = 0;
inline constexpr std::int32_t MBB_RANGE_5DB_DIV = 1;
inline constexpr std::int32_t MBB_RANGE_2DB_DIV = 2;
inline constexpr std::int32_t MBB_RANGE_LINEAR = 3;
inline constexpr std::int32_t MBB_RANGE_LINEAR2 = 4;  // LINEAR with unit WATT or DB
inline constexpr std::int32_t MBB_RANGE_VSWR_LOW = 5;
inline constexpr std::int32_t MBB_RANGE_VSWR_HIGH = 6;

// Resolution bandwidths 1 kHz .. 1 MHz.
inline constexpr std::int32_t MBB_RBW_1K = 0;
inline constexpr std::int32_t MBB_RBW_3K = 1;
inline constexpr std::int32_t MBB_RBW_10K = 2;
inline constexpr std::int32_t MBB_RBW_30K = 3;
inline constexpr std::int32_t MBB_RBW_100K = 4;
inline constexpr std::int32_t MBB_RBW_300K = 5;
inline constexpr std::int32_t MBB_RBW_1M = 6;

// Video bandwidths 10 Hz .. 3 MHz, and off.
inline constexpr std::int32_t MBB_VBW_10 = 0;
inline constexpr std::int32_t MBB_VBW_30 = 1;
inline constexpr std::int32_t MBB_VBW_100 = 2;
inline constexpr std::int32_t MBB_VBW_300 = 3;
inline constexpr std::int32_t MBB_VBW_1K = 4;
inline constexpr std::int32_t MBB_VBW_3K = 5;
inline constexpr std::int32_t MBB_VBW_10K = 6;
inline constexpr std::int32_t MBB_VBW_30K = 7;
inline constexpr std::int32_t MBB_VBW_100K = 8;
inline constexpr std::int32_t MBB_VBW_300K = 9;
inline constexpr std::int32_t MBB_VBW_1M = 10;
inline constexpr std::int32_t MBB_VBW_3M = 11;
inline constexpr std::int32_t MBB_VBW_OFF = 13;

// Scale modes written into the data objects (LinLog).
inline constexpr std::int32_t MBB_LINLOG_LINEAR = 0;
inline constexpr std::int32_t MBB_LINLOG_LOGARITHMIC = 1;
inline constexpr std::int32_t MBB_LINLOG_VSWR_HIGH = 2;
inline constexpr std::int32_t MBB_LINLOG_VSWR_LOW = 3;

// Reference level in the input block's unit; item 6; default -20.
void MBB_condSetRefLevel(double referenceLevel);
// Item 10 when exactly one of the old and the new range is LINEAR, else 7;
// default 10 dB/div.
void MBB_condSetRange(std::int32_t range);
void MBB_condSetRbw(std::int32_t rbw);  // item 8; default 1 MHz
void MBB_condSetVbw(std::int32_t vbw);  // item 9; default 1 MHz
double MBB_condGetRefLevelSetting();
std::int32_t MBB_condGetRange();
std::int32_t MBB_condGetRbw();
std::int32_t MBB_condGetVbw();

// The internal level of the value 0 in a unit at an input impedance:
// "wrong unit" for a unit outside 0..7, "RF_Input < 2" for an impedance of
// 2 or more.
LIB_LEVEL MBB_condUnitOffset(std::int32_t unit, std::int32_t rfInput);
// A value in a user unit as internal level, less the reference offset (a
// level): "result >= (-40 * FACTOR_DB)" and "result <= (321 * FACTOR_DB)".
LIB_LEVEL MBB_condLevelToInternal(float value, std::int32_t unit, std::int32_t rfInput,
                                  LIB_LEVEL refOffset);
// The reference level as internal level.
LIB_LEVEL MBB_condGetRefLevel();
// The reference offset as level minus the unit offset of the input block's
// unit and impedance: added to an internal level, it gives the level shown.
LIB_LEVEL MBB_condGetUnitOffset();
// True when the two settings fall into different attenuation / IF-gain rows
// (a reference-level change that re-couples other settings). The reference
// offsets are in dB.
bool MBB_condIsAttenuationChange(double referenceLevel1, double referenceLevel2,
                                 double refOffset1, double refOffset2, std::int32_t unit1,
                                 std::int32_t unit2, std::int32_t rfInput1,
                                 std::int32_t rfInput2);
// The display scaling written into the data objects.
void MBB_condGetScaling(std::int32_t* PixelFactor, LIB_LEVEL* Offset, LIB_LEVEL* UnitOffset,
                        std::int32_t* LinLog, std::int32_t* Unit);

// ---------------------------------------------------------------------------
// Trigger (TRIG)

inline constexpr std::int32_t MBB_TRIG_FREERUN = 0;
inline constexpr std::int32_t MBB_TRIG_VIDEO = 1;
inline constexpr std::int32_t MBB_TRIG_EXT_RISE = 2;
inline constexpr std::int32_t MBB_TRIG_EXT_FALL = 3;

void MBB_trigSetSource(std::int32_t source);  // item 11; default free run
// Video trigger level, percent of the display height; item 12; default 50.
void MBB_trigSetLevel(std::int8_t rfLevel);
void MBB_trigSetDelay(float delay);  // s; item 13; default 0
std::int32_t MBB_trigGetSource();
std::int8_t MBB_trigGetLevel();
float MBB_trigGetDelay();
// A level as percent of the display height, on the conditioner's scale.
LIB_LEVEL MBB_trigPercentToLevel(std::int8_t percent);

// ---------------------------------------------------------------------------
// Sense trace (STRA)

// Acquisition modes; 1 is a single sweep that continues an average or max
// hold, chosen by MBB_straSetAcqMode.
inline constexpr std::int32_t MBB_ACQ_SINGLE = 0;
inline constexpr std::int32_t MBB_ACQ_SINGLE_CONTINUE = 1;
inline constexpr std::int32_t MBB_ACQ_CONTINUOUS = 2;

// Instrument modes; 3 is a distance-to-fault mode without reference
// subtraction.
inline constexpr std::int32_t MBB_MODE_ANALYSER = 0;
inline constexpr std::int32_t MBB_MODE_NORMALIZED = 1;
inline constexpr std::int32_t MBB_MODE_DTF = 2;
inline constexpr std::int32_t MBB_MODE_DTF_NO_REFERENCE = 3;
inline constexpr std::int32_t MBB_MODE_CAL_OPEN = 4;
inline constexpr std::int32_t MBB_MODE_CAL_CLOSED = 5;
inline constexpr std::int32_t MBB_MODE_CAL_SHORTVSWR_DTF = 6;
inline constexpr std::int32_t MBB_MODE_CAL_SHORTCPLR_DTF = 7;
inline constexpr std::int32_t MBB_MODE_CAL_LOAD_DTF = 8;

// Detectors (the values of the sweep engine's SAC_DETECTOR).
inline constexpr std::int32_t MBB_DETECTOR_ALL = 0;
inline constexpr std::int32_t MBB_DETECTOR_RMSCOUNT = 1;
inline constexpr std::int32_t MBB_DETECTOR_PEAKMINMAX = 2;
inline constexpr std::int32_t MBB_DETECTOR_SAMPLE = 3;
inline constexpr std::int32_t MBB_DETECTOR_PEAKMAX = 4;

// Trace methods.
inline constexpr std::int32_t MBB_METHOD_CLEARWRITE = 0;
inline constexpr std::int32_t MBB_METHOD_AVERAGE = 1;
inline constexpr std::int32_t MBB_METHOD_MAXHOLD = 2;

// Callback at the end of the sweep list (no arguments).
using MBB_SWEEP_END_CALLBACK = void (*)();

// Item 16; default SINGLE. SINGLE requested while the mode is SINGLE or 1
// and the method is not CLEARWRITE stores 1 (the next single sweep continues
// the average or max hold).
void MBB_straSetAcqMode(std::int32_t acqMode);
// Item 62; default ANALYSER; also sets the front-end submode (1 for the
// modes 2, 3, 7 and 8).
void MBB_straSetInstrumentMode(std::int32_t instrumentMode);
void MBB_straSetDetector(std::int32_t detector);  // item 14; default PEAKMINMAX
void MBB_straSetMethod(std::int32_t method);      // item 15; default CLEARWRITE
void MBB_straSetSweepTime(float sweepTime);       // s; item 17; default 100
void MBB_straSetStartFreq(double startFreq);      // Hz; item 18; default 3 GHz
void MBB_straSetStopFreq(double stopFreq);        // Hz; item 19; default 0
void MBB_straSetSweepEndCallback(MBB_SWEEP_END_CALLBACK pCallback);  // item 45
std::int32_t MBB_straGetAcqMode();
std::int32_t MBB_straGetInstrumentMode();
std::int32_t MBB_straGetFrontendSubmode();
std::int32_t MBB_straGetDetector();
std::int32_t MBB_straGetMethod();
float MBB_straGetSweepTime();
double MBB_straGetStartFreq();
double MBB_straGetStopFreq();
// The model's fall-back of a continued single sweep (mode 1) to SINGLE,
// when a restart-class change arrives.
void MBB_straEndSingleContinue();
// The largest value of the trace object's upper row in the trace's unit,
// read under the object's consumer lock.
double MBB_straGetTraceMax();
// Points of a partial result for a sweep time (the burst-size table).
std::uint16_t MBB_straBurstSize(float sweepTime);

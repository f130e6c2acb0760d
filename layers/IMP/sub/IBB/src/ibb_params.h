// ibb_params.h - the shared measurement parameters of the processing chain.
//
// One module-static record through which the building blocks' handlers hand
// values to the processing chain: the handlers write the fields at accept
// (in the application tasks, under "ISM_Sema"), the chain reads them in
// "SACTASK" inside the sweep's result callbacks. Changes that matter to a
// running sweep arrive with accepts that hold or stop the sweep first, so
// the fields need no lock of their own.
//
// Every field has a plain setter and getter. Setting the start or the stop
// frequency also recomputes dtfBinOffset from the new span.
//
// Frequency differences: the span of the shared range is stopFreq -
// startFreq when stopFreq is not below startFreq, and 0 for a reversed range
// (the sense trace's defaults put the start above the stop until its
// setters run). A reversed range is so a zero span at the start frequency,
// as the sense trace sweeps it (a time sweep whenever the stop is less than
// 1 Hz above the start). Every derived value below uses that span, so a
// reversed range never wraps into a huge unsigned span.
#pragma once

#include <cstdint>

#include "lib_level.h"

// The record; the values after IBB_InitParams are given per field.
struct IBB_MEAS_PARAMS {
  std::int32_t ifGainIndex;        // IF gain step 0..3 (conditioner hold handler); 0
  std::int32_t attenuationIndex;   // RF attenuation step 0..3 (conditioner hold handler); 0
  std::uint32_t startFreq;         // Hz (sense-trace build handler); 0
  std::uint32_t stopFreq;          // Hz (sense-trace build handler); 0
  double dtfBinScale;              // distance-to-fault bin scale; 3.71e-9
  std::int32_t dtfBinOffset;       // distance-to-fault bin offset; from the span (0)
  LIB_LEVEL dtfLevelOffset;        // distance-to-fault level offset; 99418
  double dtfLength;                // cable length, m (distance-to-fault build handler); 0
  LIB_LEVEL dtfLossPerPoint;       // cable loss per trace point; 3300
  LIB_LEVEL dtfThreshold;          // peak-list threshold; 0
  float sweepTime;                 // s (sense-trace build handler); 0
  float triggerDelay;              // s (trigger hold handler); 0
  LIB_LEVEL unitOffset;            // trace unit offset (sense-trace publish handler); 0
  std::int32_t unit;               // trace unit, LIB_LEVEL_UNIT; 0
  LIB_LEVEL peakExcursion;         // marker peak excursion (sense-marker publish); 0
  std::int16_t channelStartPoint;  // first trace point of the channel; 0
  std::int16_t channelStopPoint;   // last trace point of the channel; 0
  double rbwHz;                    // resolution bandwidth, Hz (conditioner build); 0
};

// Level limits of the processing chain: plus and minus 400 x 58054.
inline constexpr std::int32_t ibb_MIN_VAL = -23221600;
inline constexpr std::int32_t ibb_MAX_VAL = 23221600;

// Initial values of the distance-to-fault fields.
inline constexpr double IBB_DTF_BIN_SCALE_INIT = 3.71e-9;
inline constexpr LIB_LEVEL IBB_DTF_LEVEL_OFFSET_INIT = 99418;
inline constexpr LIB_LEVEL IBB_DTF_LOSS_PER_POINT_INIT = 3300;

// Frequency above which a span is not limited in IF gain, Hz.
inline constexpr std::uint32_t IBB_IF_GAIN_LIMIT_STOP_FREQ = 30000000;

// Sets every field to its initial value (the IBB sub's INIT phase).
void IBB_InitParams();

// ---------------------------------------------------------------------------
// Fields

// IF gain step 0..3 chosen by the conditioner.
void IBB_SetIfGainIndex(std::int32_t ifGainIndex);
std::int32_t IBB_GetIfGainIndex();
// RF attenuation step 0..3 chosen by the conditioner.
void IBB_SetAttenuationIndex(std::int32_t attenuationIndex);
std::int32_t IBB_GetAttenuationIndex();
// Start and stop frequency of the trace, whole Hz; each recomputes
// dtfBinOffset = dtfBinScale x 1024 x span / 301 + 0.5, truncated.
void IBB_SetStartFreq(std::uint32_t startFreq);
std::uint32_t IBB_GetStartFreq();
void IBB_SetStopFreq(std::uint32_t stopFreq);
std::uint32_t IBB_GetStopFreq();
void IBB_SetDtfBinScale(double dtfBinScale);
double IBB_GetDtfBinScale();
void IBB_SetDtfBinOffset(std::int32_t dtfBinOffset);
std::int32_t IBB_GetDtfBinOffset();
void IBB_SetDtfLevelOffset(LIB_LEVEL dtfLevelOffset);
LIB_LEVEL IBB_GetDtfLevelOffset();
void IBB_SetDtfLength(double dtfLength);
double IBB_GetDtfLength();
void IBB_SetDtfLossPerPoint(LIB_LEVEL dtfLossPerPoint);
LIB_LEVEL IBB_GetDtfLossPerPoint();
void IBB_SetDtfThreshold(LIB_LEVEL dtfThreshold);
LIB_LEVEL IBB_GetDtfThreshold();
void IBB_SetSweepTime(float sweepTime);
float IBB_GetSweepTime();
void IBB_SetTriggerDelay(float triggerDelay);
float IBB_GetTriggerDelay();
void IBB_SetUnitOffset(LIB_LEVEL unitOffset);
LIB_LEVEL IBB_GetUnitOffset();
void IBB_SetUnit(std::int32_t unit);
std::int32_t IBB_GetUnit();
void IBB_SetPeakExcursion(LIB_LEVEL peakExcursion);
LIB_LEVEL IBB_GetPeakExcursion();
void IBB_SetChannelStartPoint(std::int16_t channelStartPoint);
std::int16_t IBB_GetChannelStartPoint();
void IBB_SetChannelStopPoint(std::int16_t channelStopPoint);
std::int16_t IBB_GetChannelStopPoint();
void IBB_SetRbwHz(double rbwHz);
double IBB_GetRbwHz();

// ---------------------------------------------------------------------------
// Derived values

// Span of the shared range in Hz: stopFreq - startFreq, 0 for a reversed
// range.
std::uint32_t IBB_GetSpan();
// Zero span: startFreq equals stopFreq. A reversed range counts as zero
// span too: the sense trace sweeps it in time at the start frequency.
bool IBB_IsZeroSpan();
// Start and stop of the x axis: 0 and dtfLength in the distance-to-fault
// instrument modes (result handling's mode, IMM_IsDtfMode); the trigger
// delay and trigger delay plus sweep time in zero span; else startFreq and
// stopFreq.
double IBB_GetXAxisStart();
double IBB_GetXAxisStop();
// How far a position may lie outside the x axis and still stand on its
// first or last point: the zero-span axis is built from the 32-bit float
// sweep time and trigger delay, so its ends may miss a double position
// that was clamped to them by up to the floats' rounding; the frequency
// and distance axes are exact (0).
double IBB_GetXAxisTolerance();
// The event-flags byte of a result block to keep: 0 (dropped) when stopFreq
// is above 30 MHz and the IF gain index exceeds the limit of the start
// frequency (start below 1.5 MHz: 0; below 2 MHz: 1; up to and including
// 2.5 MHz: 2; above: 3); otherwise the flags unchanged.
std::uint8_t IBB_FilterEventFlags(std::uint8_t eventFlags);
// The highest IF gain step a span that ends at or below 30 MHz may use at
// this start frequency (the limits above).
std::int32_t IBB_IfGainLimit(std::uint32_t startFreq);

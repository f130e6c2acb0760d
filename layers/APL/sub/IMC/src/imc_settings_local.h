// imc_settings_local.h - inside the instrument control: what the setting
// services offer the measurement procedures, the coupling and the manager.
#pragma once

#include <cstdint>

#include "apl_util.h"
#include "imc_cable.h"
#include "imc_frequency.h"
#include "imc_settings.h"

// Whether the coupling of the RBW, the VBW or the sweep time may be on:
// RBW and sweep time only outside zero span, the VBW always.
std::uint8_t imc_RbwIsCoupleable();
std::uint8_t imc_VbwIsCoupleable();
std::uint8_t imc_SweepTimeIsCoupleable();

// The common writer of the frequency axis: rounds to 10 Hz, stores start
// and stop and moves the previous window along.
void imc_SetStartStop(double start, double stop);
// A window of `span` around the live centre, moved up to begin at `lowest`
// or down to end at 3 GHz where it does not fit; true when the centre moved.
bool imc_SetSpanAroundCenter(double span, double lowest);
// The cable of the live setup: the named model of the cable table, the
// ideal cable for "<none>" and for a name the table does not hold (a
// recalled or received setup, a deleted cable).
const DTF_CABLE_SPEC* imc_GetLiveCableSpec();
// A range change in distance to fault into or out of the linear range
// converts the threshold between percent and dB at the reference level.
void imc_ConvertDtfThreshold(std::int32_t oldRange, std::int32_t newRange);

// The sweep times the setter allows in the live setup's span mode and at its
// bandwidths: never below what the sweep engine can run at those bandwidths.
struct imc_SWEEP_TIME_LIMITS {
  double min;
  double max;
  double resolution;
};
imc_SWEEP_TIME_LIMITS imc_GetSweepTimeLimits();
// The sweep time IMC_msSetSweepTime stores for `seconds`: rounded to the
// resolution and held within the limits.
double imc_HeldSweepTime(double seconds);

// When the instrument switches on: whether a continuous sweep runs.
void imc_InitSweepRunning();

// Ends of the actions, called by the procedures from their sweep-end or
// device callbacks; each notifies one ready report.
void imc_TransmissionCalReady();         // IMC_REPORT_ACTION_READY
void imc_DtfCalReady();                  // IMC_REPORT_ACTION_READY
void imc_ChannelPowerLevelAdjustReady(); // IMC_REPORT_ACTION_READY
void imc_TdmaLevelAdjustReady();         // IMC_REPORT_ACTION_READY
void imc_OpenCalReady();                 // IMC_REPORT_ACTION_READY2
void imc_DtfCal2Ready();                 // IMC_REPORT_ACTION_READY2
void imc_ShortCalReady();                // IMC_REPORT_ACTION_READY3
void imc_DtfLoadCalReady();              // IMC_REPORT_ACTION_READY3

// The power-sensor procedure installs these with the sensor's block.
// Zeroing finished: result 1, IMC_REPORT_ACTION_READY.
void imc_PowerSensorZeroReady();
// Stores the code, result 0; outside a zeroing the installed error
// callback is told; IMC_REPORT_POWER_SENSOR_ERROR.
void imc_PowerSensorError(std::int32_t code);
// When the power-sensor measurement starts: result, running mark and code
// cleared.
void imc_InitPowerSensorZeroing();

// The status of a value asked for against its limits, and the value held
// within them (both with the tolerant comparisons).
inline IMC_SET_STATUS imc_LimitStatus(double asked, double min, double max) {
  if (APL_F64_IsSmaller(asked, min)) return IMC_SET_MIN_REACHED;
  if (APL_F64_IsGreater(asked, max)) return IMC_SET_MAX_REACHED;
  return IMC_SET_OK;
}
inline double imc_Clamp(double value, double min, double max) {
  if (APL_F64_IsSmaller(value, min)) return min;
  if (APL_F64_IsGreater(value, max)) return max;
  return value;
}

// imc_frequency.h - the frequency axis of the measurement: centre, span,
// start and stop (the setup stores start and stop only), the step size,
// the previous window of the last-span function and the pause of a
// continuous sweep.
//
// Every setter rounds to the synthesizer's 10 Hz grid, keeps the axis in
// 0..3 GHz (10 MHz..3 GHz in a distance-to-fault measurement) with a span
// of 0 or at least IMC_SPAN_MIN, and returns an IMC_SET_STATUS
// (imc_settings.h) that says what had to move.
#pragma once

#include "imc_settings.h"

inline constexpr double IMC_SPAN_MIN = 10000.0;
inline constexpr double IMC_SPAN_MAX = 3000000000.0;
inline constexpr double IMC_FREQ_MAX = 3000000000.0;
inline constexpr double IMC_DTF_FREQ_MIN = 10000000.0;

double IMC_fcGetCenterFreq();
double IMC_msGetCenterFreq();
double IMC_fcGetStartFreq();
double IMC_fcGetStopFreq();
double IMC_fcGetSpan();
double IMC_msGetSpan();
std::uint8_t IMC_fcIsZeroSpan();
std::uint8_t IMC_msIsZeroSpan();
// Start at the lowest frequency (of the live measurement type) and stop at
// 3 GHz.
std::uint8_t IMC_fcIsFullSpan();
std::uint8_t IMC_msIsFullSpan();

double IMC_fcGetFreqStepSize();
// Hz to 10 Hz, within 10 Hz..3 GHz.
IMC_SET_STATUS IMC_msSetFreqStepSize(double hz);
std::int32_t IMC_fcGetFreqStepSizeMode();
IMC_SET_STATUS IMC_msSetFreqStepSizeMode(std::int32_t mode);

// Keeps the span (channel power: 1.2 channel bandwidths; distance to
// fault: the span of the cable length) and moves the window; a span that
// had to shrink at an end gives IMC_SET_SPAN_CHANGED.
IMC_SET_STATUS IMC_msSetCenterFreq(double hz);
// With zeroSpanAllowed, a start equal to the stop (outside distance to
// fault) makes zero span; otherwise the stop keeps IMC_SPAN_MIN above the
// start (IMC_SET_STOP_CHANGED when it moved). The stop setter mirrors it.
IMC_SET_STATUS IMC_msSetStartFreq(double hz, std::uint8_t zeroSpanAllowed);
IMC_SET_STATUS IMC_msSetStopFreq(double hz, std::uint8_t zeroSpanAllowed);
// Keeps the centre where the window fits (IMC_SET_CENTER_CHANGED when it
// moved); 0 is zero span, except in distance to fault.
IMC_SET_STATUS IMC_msSetSpan(double hz);
// The previous window becomes the live one and the live one the previous.
void IMC_msSwapFreqWindow();

// A list view over the trace pauses a continuous sweep and resumes it
// when it closes.
void IMC_PauseContinuousSweep();
void IMC_ResumeContinuousSweep();

// imc_dtf.h - the distance-to-fault settings of the measurement setup: the
// cable model and length, which together fix the span, the measurement
// mode and the threshold line.
//
// The cable of the setup is the named model of the cable table, or the
// ideal cable for "<none>" and for a name the table does not hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imc_settings.h"

// Copies at most capacity - 1 characters of the focus setup's cable model
// and a terminator into pCableModel.
void IMC_fcGetCableModel(char* pCableModel, std::size_t capacity);
double IMC_fcGetCableLength();
// Whole metres within the lengths the cable allows at 1.505 GHz and just
// below 3 GHz (3 to 1000 m); the span follows around the centre, moved up
// from 10 MHz or down from 3 GHz where needed (IMC_SET_CENTER_CHANGED).
IMC_SET_STATUS IMC_msSetCableLength(double metres);
std::int32_t IMC_msGetDtfMeasMode();
// Distance (0), reflection (1) or spectrum (2): the distance mode keeps its
// centre frequency while another mode runs; the unit and range of the mode,
// memory trace, markers and demodulation off.
IMC_SET_STATUS IMC_msSetDtfMeasMode(std::int32_t mode);
double IMC_fcGetDtfThreshold();
// Whole units: percent (0..100) in the linear range, else dB from 100, 50
// or 20 dB (by range) below the reference level up to it.
IMC_SET_STATUS IMC_msSetDtfThreshold(double value);
// The threshold's default at the reference level for the range.
IMC_SET_STATUS IMC_msResetDtfThreshold();
std::uint8_t IMC_fcGetDtfThresholdIsVisible();
IMC_SET_STATUS IMC_msSetDtfThresholdVisible(std::uint8_t flag);

// lib_fft.h - the inverse FFT of the distance-to-fault processing.
//
// A 301-point frequency-domain trace becomes a time-domain (distance)
// response in one buffer of LIB_IFFT_BUFFER_SIZE signed 32-bit integers:
// prepare, transform, then magnitudes to levels. Element 0 holds INT32_MAX
// while the buffer holds complex points; elements 1 to 2048 hold 1024
// complex points as (real, imaginary) pairs, point p at 2p + 1 and 2p + 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib_level.h"

inline constexpr std::size_t LIB_IFFT_POINTS = 1024;
inline constexpr std::size_t LIB_IFFT_BUFFER_SIZE = 2 * LIB_IFFT_POINTS + 1;
inline constexpr std::size_t LIB_IFFT_TRACE_POINTS = 301;

// Weights the LIB_IFFT_TRACE_POINTS levels of in with a Hamming window and
// writes their linear amplitudes as real parts of the first complex points
// of out (LIB_IFFT_BUFFER_SIZE elements); the other points are zero.
// in may be the start of out.
void LIB_PrepareIfftInput(const LIB_LEVEL* in, std::int32_t* out);

// Transforms the 1024 complex points in place (radix 2, sign -1, no 1/N
// scaling); results are truncated to integers, held in the 32-bit range.
void LIB_InverseFft1024(std::int32_t* in);

// Replaces element i (0 to 300) with the level of the magnitude of complex
// point i. The buffer must hold complex points (element 0 INT32_MAX).
void LIB_IfftMagnitudeToLevel(std::int32_t* data);

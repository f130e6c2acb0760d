// drv_main.h - the board drivers' start-up and the numeric helpers of the
// data controller driver.
//
// The start, background, calibrate and stop routines of the board drivers
// are the DRV sub's phase routines (hal_subs.h).
#pragma once

#include <cstdint>

// Initialises every board driver, in a fixed order. The front end calls it
// once, before the kernel starts.
void DRV_Init();

// A fixed-point number with 8 fraction bits in the integer word and 32
// more in the fraction word: x = (integer + fraction / 2^32) / 256.
struct DRV_FIXED {
  std::uint32_t integer;
  std::uint32_t fraction;
};

// x x 256 truncated towards zero, and the fraction of x x 256 times 2^32.
// Meant for values from 0 to below 2^24; others wrap.
DRV_FIXED DRV_DoubleToFixed(double x);
double DRV_FixedToDouble(std::uint32_t integer, std::uint32_t fraction);
// The `width` (1 to 32) bits of the 64-bit value high:low from bit `lsbPos`
// (0 to 63) up; bits past bit 63 read as 0.
std::uint32_t DRV_GetBitField(std::uint32_t high, std::uint32_t low, std::uint8_t lsbPos,
                              std::uint8_t width);
// The position of the highest set bit of the 48-bit value made of bits 0 to
// 15 of `integer` (positions 32 to 47) and `fraction` (0 to 31).
std::uint8_t DRV_GetHighestBit(std::uint32_t integer, std::uint32_t fraction);
// The drivers' wait between register accesses: no effect in the simulator.
std::uint32_t DRV_Delay(std::uint32_t count);

// Adds the sub's test menu "DRV" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int DRV_RegisterTestMenu();

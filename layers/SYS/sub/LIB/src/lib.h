// lib.h - the firmware's library: time and calendar, fixed-point levels,
// units and number formatting, CRC-16 and the inverse FFT.
#pragma once

#include "lib_crc.h"
#include "lib_fft.h"
#include "lib_level.h"
#include "lib_time.h"
#include "lib_unit.h"

// Registers the test menu "LIB"; returns 0.
int LIB_RegisterTestMenu();

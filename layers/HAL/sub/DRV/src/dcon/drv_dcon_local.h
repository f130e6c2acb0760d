// drv_dcon_local.h - the data controller's setups, shared inside DRV only.
#pragma once

#include <cstdint>

#include "drv_dcon.h"

struct drv_DconGSetup {
  std::uint32_t ctrl;
  std::uint32_t gain;       // bits 0-11 mantissa, 12-14 shift, 15 gain enable
  std::uint32_t ddc_Ctrl;   // bits 0-23 decimation, 24-26 class, 29 set
  std::uint32_t detectCtrl; // bits 16-17 set together for a non-RMS detector
  std::uint32_t time;       // 40 ns units
  std::uint32_t trigDelay;  // 40 ns units
  std::uint32_t trigEnable;
  std::uint32_t trigLevelHigh;
  std::uint32_t trigLevelLow;
  std::uint32_t trigCtrl;
  std::uint32_t sweepCtrl;
  std::uint32_t trigFlags;
  std::int32_t vbw;
  std::int32_t rbw;
  std::uint8_t filled;
  std::uint8_t checked;
};

struct drv_DconFSetup {
  std::uint32_t stopWord;
  std::uint32_t firstWord;
  std::uint32_t lsbPos;
  std::uint32_t bank;
  std::uint32_t slowDivRat;
  std::uint32_t stepInt;
  std::uint32_t stepFrac;
  std::uint32_t startInt;
  std::uint32_t startFrac;
  std::uint32_t listAddr;
  std::uint32_t time;  // sample time of a time sweep, 40 ns units
  double startFreq;
  double stopFreq;
  double stepFreq;
  std::uint32_t nrData;
  const double* pFreqList;
  std::uint32_t SwpMode;
  std::uint8_t filled;
  std::uint8_t checked;
};

// Module state, owned by drv_dcon.cpp.
bool drv_DconEnabled();
drv_DconGSetup& drv_DconG(DCON_HANDLE hSetup);
drv_DconFSetup& drv_DconF(DCON_HANDLE hSetup);
void drv_DconSetActiveG(DCON_HANDLE hSetup, std::int32_t vbw, std::int32_t rbw);
void drv_DconSetActiveF(DCON_HANDLE hSetup);
DCON_HANDLE drv_DconActiveF();

// List RAM bookkeeping (drv_dcon_fsetup.cpp).
void drv_DconResetFSetups();

// The G-setup table (drv_dcon_gsetup.cpp).
void drv_DconResetGSetups();

// Fixed point of a normalised frequency below 256: trunc(x x 2^40), the
// integer part of x x 256 in bits 32..47 and its fraction in bits 0..31.
std::uint64_t drv_DconFixed(double x);
// Index of the highest set bit ("mask != 0x0UL" for 0).
std::uint32_t drv_DconMsb(std::uint64_t value);
// (integer part + fraction / 2^32) / 256 of a fixed-point value.
double drv_DconFixedToDouble(std::uint64_t value);

// Timer channel 0 without the enable check: the settling timer has its own.
void drv_DconTimerHalt(std::uint32_t channel, bool halt);
void drv_DconTimerStrobe(std::uint32_t channel);

// drv_synth.h - the synthesizer driver (local oscillator, RF front end,
// tracking generator).
//
// Two synthesizer chips sit on the board's serial synthesizer bus: device 0,
// the receiver's local oscillator with the RF front end behind it (RF
// attenuation, IF gain, tracking generator on or off), and device 1, the
// tracking generator's own synthesizer. The driver writes 32-bit values to
// their registers 0 to 15 through the board services (DRV_WriteSerialBus).
//
// A frequency sweep is a ramp that the main synthesizer runs by itself: it
// starts at nStart and adds nStep every microsecond (divided down by the
// data controller's slow sweep clock). The sweep engine computes the
// values; this driver holds them in setups and writes them when a setup is
// applied. Like the other measurement drivers it keeps general setups (G:
// the front-end control bits) and frequency setups (F: the synthesizer
// words) that are allocated, set, checked and applied; an apply writes only
// the registers whose shadow differs. Only the enable itself looks at the
// enable flag: setup bookkeeping and applies do not assert it.
//
// Values nStart, nStep and nTg are below 256 and are held as fixed-point
// numbers with 40 fractional bits in two words: integer word = x x 256
// truncated, fraction word = (x x 256 - integer word) x 2^32 truncated.
#pragma once

#include <cstdint>

using SYNC_HANDLE = std::uint8_t;
inline constexpr SYNC_HANDLE SYNC_INVALID_HANDLE = 255;
inline constexpr std::uint32_t NR_SYNCON_GSETUPS = 2;
inline constexpr std::uint32_t NR_SYNCON_FSETUPS = 100;

inline constexpr std::uint32_t RFATT_MAX = 4;   // RF attenuation indices 0..3
inline constexpr std::uint32_t IFGAIN_MAX = 4;  // IF gain indices 0..3
inline constexpr std::uint32_t VCO_MAX = 3;     // VCOs 0..2
inline constexpr std::uint32_t PRESCALER_32 = 32;
inline constexpr std::uint32_t PRESCALER_64 = 64;

// Once at driver start-up: disabled, not initialised, no setups, no active
// setups.
void DRV_SyncInit();
// On (1): when not yet enabled, resets the chips and loads the default G-
// and F-setups, writing every register. Off (0): clears the flag; the chips
// keep what they hold. Called by the board when it enters (1) or leaves (0)
// the front-end measurement mode.
void DRV_SyncEnable(std::uint8_t on);
// DRV_SyncEnable (0).
void DRV_SyncStop();

// ---------------------------------------------------------------------------
// General setups: RF attenuation, IF gain, tracking generator

// A new G-setup with the default control bits (attenuation index 3, IF
// gain index 0, tracking generator off).
SYNC_HANDLE DRV_SyncAllocGSetup();
void DRV_SyncSetRfAttenuation(SYNC_HANDLE hSetup, std::uint32_t value);
void DRV_SyncSetIfGain(SYNC_HANDLE hSetup, std::uint32_t value);
void DRV_SyncSetTrackingGenerator(SYNC_HANDLE hSetup, std::uint8_t on);
// Marks the setup checked (its values need no check).
void DRV_SyncCheckGSetup(SYNC_HANDLE hSetup);
// Loads a checked setup into the chips and makes it the active one.
void DRV_SyncApplyGSetup(SYNC_HANDLE hSetup);
SYNC_HANDLE DRV_SyncGetActiveGSetup();
void DRV_SyncFreeGSetup(SYNC_HANDLE hSetup);

// ---------------------------------------------------------------------------
// Frequency setups: start, step, sweep mode, prescaler, reference divider,
// VCO and tracking-generator value. The value setters refuse a checked
// setup: an F-setup is filled once after allocation and then checked.

// A new F-setup, a copy of the default (nStart 4599 / 256, zero span, VCO 0,
// prescaler 32, reference divider 7, the tracking value of IF offset 0).
SYNC_HANDLE DRV_SyncAllocFSetup();
void DRV_SyncSetStart(SYNC_HANDLE hSetup, double nStart);
// The step word (nStep normalised below 2^-8 by halving, x 2^40) and the
// number of halvings as the mode word's step shift.
void DRV_SyncSetStep(SYNC_HANDLE hSetup, double nStep);
// SWP_MODE_FREQ runs the ramp, SWP_MODE_TIME holds the frequency.
void DRV_SyncSetSweepMode(SYNC_HANDLE hSetup, std::uint32_t mode);
// PRESCALER_32 or PRESCALER_64.
void DRV_SyncSetPrescaler(SYNC_HANDLE hSetup, std::uint32_t value);
std::uint32_t DRV_SyncGetPrescaler(SYNC_HANDLE hSetup);
// 2 to 15, 32 or 33; read back 32 gives 0 and 33 gives 8.
void DRV_SyncSetRefDivider(SYNC_HANDLE hSetup, std::uint32_t value);
std::uint32_t DRV_SyncGetRefDivider(SYNC_HANDLE hSetup);
void DRV_SyncSetVco(SYNC_HANDLE hSetup, std::uint32_t value);
void DRV_SyncSetTgValue(SYNC_HANDLE hSetup, double nTg);
// Marks the setup checked (its values need no check).
void DRV_SyncCheckFSetup(SYNC_HANDLE hSetup);
// Loads a checked setup into the chips and makes it the active one. A
// frequency-sweep setup always re-tunes and starts the 35 ms settling time;
// a zero-span setup with an unchanged start does not.
void DRV_SyncApplyFSetup(SYNC_HANDLE hSetup);
SYNC_HANDLE DRV_SyncGetActiveFSetup();
void DRV_SyncFreeFSetup(SYNC_HANDLE hSetup);

// drv_ddc.h - the digital down-converter driver (DRV_DDC) and the board's
// filter tables (RBW filters, video filters, PFM filter, counter gates).
//
// The down-converter sits between the IF sampler and the data controller:
// a decimating resolution-bandwidth filter with a coefficient set per RBW
// index, an NCO that shifts the IF by the synthesizer segment's offset, and
// a PFM filter for one of the audio demodulation types. Like the other
// measurement drivers it keeps general setups (G) and frequency setups (F)
// that are allocated, set, checked and applied; an apply writes only what
// the chip does not already hold. Setup bookkeeping works while the driver
// is disabled; every operation that touches the chip asserts "sDdcEnabled".
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Filter tables

inline constexpr std::int32_t RBW_MAX = 7;    // 1, 3, 10, 30, 100, 300 kHz, 1 MHz
inline constexpr std::int32_t VBW_MAX = 12;   // video-filter rows
inline constexpr std::int32_t VBW_OFF = 13;   // no video filter
inline constexpr std::int32_t DRV_PFM_MODE_MAX = 1;

// One resolution-bandwidth filter.
struct DRV_FILT_RBW_ENTRY {
  std::uint32_t settleTime;  // 40 ns steps of the settling timer
  float rbwGain;             // handed to the data controller
  std::uint32_t dec1;        // decimation - 1 of stage 1
  std::uint32_t word1;
  std::uint32_t word2;
  std::uint32_t word3;
  std::uint32_t dec2;   // decimation - 1 of stage 2
  std::uint32_t taps;   // taps in the low byte; bit 8 marks a symmetric filter
  const std::int32_t* pCoefBank1;
  const std::int32_t* pCoefBank2;
};

// One video filter (for the data controller).
struct DRV_FILT_VBW_ENTRY {
  std::uint32_t settleTime;  // 40 ns steps
  std::uint32_t ctrl1;       // bits 5..22 (mask 0x7FFFFE) the video decimation factor
  std::uint32_t ctrl2;
};

// The PFM filter of the audio path.
struct DRV_FILT_PFM_ENTRY {
  std::uint32_t dec;  // decimation - 1
  std::uint32_t taps;
  const std::int32_t* pCoef;
};

const DRV_FILT_RBW_ENTRY* DRV_FiltGetRbwEntry(std::int32_t rbw);
const DRV_FILT_VBW_ENTRY* DRV_FiltGetVbwEntry(std::int32_t vbw, std::int32_t rbw);
const DRV_FILT_PFM_ENTRY* DRV_FiltGetPfmEntry(std::int32_t pfm);
// The counter gate word of an RBW (the data controller's count control).
const std::uint32_t* DRV_FiltGetCountGate(std::int32_t rbw);
// Stage 1 x stage 2 x video-filter decimation; VBW_OFF counts as factor 1.
std::uint32_t DRV_FiltGetTotalDsf(std::int32_t rbw, std::int32_t vbw);
// The video-filter decimation factor held in a control word.
std::uint32_t DRV_FiltGetVideoDecimation(const DRV_FILT_VBW_ENTRY* pEntry);

// ---------------------------------------------------------------------------
// Driver

using DDC_HANDLE = std::uint8_t;
inline constexpr DDC_HANDLE DDC_INVALID_HANDLE = 255;
inline constexpr std::uint32_t NR_DDC_GSETUPS = 2;
inline constexpr std::uint32_t NR_DDC_FSETUPS = 100;
inline constexpr double NCO_TABLE_LENGTH = 4294967296.0;  // 2^32

// The chip's registers as the simulated hardware holds them.
struct DRV_DDC_REGISTERS {
  std::uint32_t DDC_CONTROL;  // bit 3 hold while registers change, bit 4 second bank
  std::uint32_t DDC_STATUS;   // bit 7 overload
  std::uint32_t DDC_MODE;     // 0x8006 after enable; bits 1..3: 4 with PFM, 6 without
  std::uint32_t DDC_DEC1;
  std::uint32_t DDC_DEC2;
  std::uint32_t DDC_FILTER_1;
  std::uint32_t DDC_FILTER_2;
  std::uint32_t DDC_FILTER_3;
  std::uint32_t DDC_TAPS;
  std::int32_t DDC_COEF[128];
  std::uint32_t DDC_NCO_L;  // NCO word bits 0..23
  std::uint32_t DDC_NCO_H;  // NCO word bits 24..31
  std::uint32_t DDC_PFM_DEC;
  std::uint32_t DDC_PFM_TAPS;
  std::int32_t DDC_PFM_COEF[64];
  std::uint32_t DDC_AUX1;
  std::uint32_t DDC_AUX2;
  std::uint32_t DDC_AUX3;
  std::uint32_t DDC_AUX4;
};

inline constexpr std::uint32_t DDC_CONTROL_HOLD_MSK = 1u << 3;
inline constexpr std::uint32_t DDC_CONTROL_BANK2_MSK = 1u << 4;
inline constexpr std::uint32_t DDC_STATUS_OVERLOAD_MSK = 1u << 7;

// The register file (the simulated hardware sets the overload bit).
DRV_DDC_REGISTERS& DRV_DdcRegisters();

// Once at driver start-up: disabled, no setups.
void DRV_DdcInit();
void DRV_DdcEnable(std::uint8_t on);
void DRV_DdcStop();

DDC_HANDLE DRV_DdcAllocGSetup();
void DRV_DdcSetRbw(DDC_HANDLE hSetup, std::int32_t rbw);
std::int32_t DRV_DdcGetRbw(DDC_HANDLE hSetup);
void DRV_DdcCheckGSetup(DDC_HANDLE hSetup);
void DRV_DdcApplyGSetup(DDC_HANDLE hSetup);
DDC_HANDLE DRV_DdcGetActiveGSetup();
void DRV_DdcFreeGSetup(DDC_HANDLE hSetup);
float DRV_DdcGetRbwGain(DDC_HANDLE hSetup);
// The down-converter's decimation of the setup's RBW, with the PFM factor
// while the PFM filter is on.
std::uint32_t DRV_DdcGetDecimation(DDC_HANDLE hSetup);

DDC_HANDLE DRV_DdcAllocFSetup();
// The NCO divisor: 25 MHz divided by the NCO frequency (1.0 .. 2^32).
void DRV_DdcSetNco(DDC_HANDLE hSetup, double value);
double DRV_DdcGetNco(DDC_HANDLE hSetup);
void DRV_DdcCheckFSetup(DDC_HANDLE hSetup);
void DRV_DdcApplyFSetup(DDC_HANDLE hSetup);
DDC_HANDLE DRV_DdcGetActiveFSetup();
void DRV_DdcFreeFSetup(DDC_HANDLE hSetup);

// Starts the settling timer with the settling time of the loaded RBW filter.
void DRV_DdcStartSettling();
std::uint8_t DRV_DdcIsOverload();
void DRV_DdcClearOverload();
std::uint32_t DRV_DdcGetStatus();
void DRV_DdcClearStatus();
// Switches the PFM filter of the audio path on or off.
void DRV_DdcSetPfm(std::uint8_t on);

// drv_cham_local.h - state of the display controller driver, shared by its
// source files (drv_cham_*.cpp) and its unit tests.
//
// In this system the controller's registers are plain variables that nothing
// but this driver reads, so one copy stands for each register and its shadow:
// every writer updates it and every query reads it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "drv_cham.h"

// Register fields and masks; their names appear in the assertion texts.
inline constexpr std::uint16_t drv_CHAM_CTLDSP_DISP_ENABLE_MSK = 0x0001;
inline constexpr std::uint16_t drv_CHAM_CTLDSP_LINES_233_MIN = 233;
inline constexpr std::uint16_t drv_CHAM_CTLDSP_LINES_233_MAX = 264;
inline constexpr std::uint8_t drv_CHAM_CTLDSP_PRESCALER_MAX = 15;
inline constexpr std::uint8_t drv_CHAM_CTLCLK_A_RATE_MAX = 31;
inline constexpr std::uint8_t drv_CHAM_CTLCLK_B_RATE_MAX = 15;
inline constexpr std::uint8_t drv_CHAM_CTLCLK_DATA_LOW_MAX = 7;
inline constexpr std::uint8_t drv_CHAM_CTLCLK_DATA_HIGH_MAX = 7;
inline constexpr std::uint8_t drv_CHAM_CTLADAP_PREDATA_CLK_MAX = 31;
inline constexpr std::uint8_t drv_CHAM_CTLTRC_PRINT_INTENS_MAX = 6;
inline constexpr std::uint8_t drv_CHAM_CTLDECAY_MODE_MAX = 3;
inline constexpr std::uint8_t drv_CHAM_CTLDECAY_SCHEDULE_MAX = 3;
inline constexpr std::uint8_t drv_CHAM_CTRLWAITSTATES_MAX = 3;

inline constexpr std::uint16_t drv_CHAM_PLANE_PLANE_MODE_MSK = 0x0180;
inline constexpr std::uint16_t drv_CHAM_PLANE_FIRST_BLOCK_MSK = 0x007F;
inline constexpr std::uint8_t drv_CHAM_PLANE_COLOR_ENTRY_MAX = 15;
inline constexpr std::uint16_t drv_CHAM_PLANE_COL_MAX = 319;
inline constexpr std::uint16_t drv_CHAM_PLANE_LINE_MIN = 8;
inline constexpr std::uint16_t drv_CHAM_PLANE_LINE_MAX = 247;

inline constexpr std::uint16_t drv_CHAM_TRACE_SLOT_MSK = 0x000F;
inline constexpr std::uint16_t drv_CHAM_TRACE_FLAG4_MSK = 0x0010;
inline constexpr std::uint16_t drv_CHAM_TRACE_CONNECT_MSK = 0x0020;
inline constexpr std::uint16_t drv_CHAM_TRACE_MINMAX_MSK = 0x0040;
inline constexpr unsigned drv_CHAM_TRACE_GROUP_SHIFT = 7;
inline constexpr std::uint16_t drv_CHAM_TRACE_VISIBLE_MSK = 0x0200;

inline constexpr std::uint16_t drv_CHAM_GROUP_COL_MAX = 319;
inline constexpr std::uint8_t drv_CHAM_GROUP_Y_MIN = 8;
inline constexpr std::uint8_t drv_CHAM_GROUP_Y_MAX = 247;
inline constexpr std::uint16_t drv_CHAM_GROUP_OFFSET_MAX = 511;
inline constexpr std::uint8_t drv_CHAM_GROUP_LEVEL_MAX = 11;
inline constexpr std::int16_t drv_CHAM_GROUP_POS_MIN = -256;
inline constexpr std::int16_t drv_CHAM_GROUP_POS_MAX = 255;

// Values of the global registers after initialisation.
inline constexpr std::uint16_t drv_CHAM_DISPCTRL_INIT = 0x021C;
inline constexpr std::uint16_t drv_CHAM_CLOCK_INIT = 0x122D;
inline constexpr std::uint16_t drv_CHAM_ADAPTER_INIT = 0x0011;
inline constexpr std::uint16_t drv_CHAM_TRACECTRL_INIT = 0x031D;
inline constexpr std::uint16_t drv_CHAM_DECAY_INIT = 0x0086;
inline constexpr std::uint16_t drv_CHAM_WAITSTATES_INIT = 0;

struct drv_ChamPlaneRegs {
  std::uint16_t control;     // first block, mode, colour entry
  std::uint16_t leftCol;
  std::uint16_t rightCol;
  std::uint16_t topLine;     // controller line (screen line + 8)
  std::uint16_t bottomLine;  // controller line
};

struct drv_ChamPlane {
  drv_ChamPlaneRegs regs;
  std::uint16_t width;
  std::uint16_t height;
  DRV_CHAM_HANDLE handle;  // DRV_CHAM_NO_HANDLE when none
};

struct drv_ChamMainGroupRegs {
  std::uint16_t firstCol;
  std::uint16_t lastCol;
  std::uint16_t yLimits;      // minimum in the low byte, maximum in the high byte
  std::uint16_t offsetLevel;  // offset bits 0 to 8, level bits 9 to 12
  std::uint16_t position;
  std::uint16_t position2;
};

struct drv_ChamGroupAlloc {
  std::uint16_t width;
  std::uint16_t height;
  DRV_CHAM_HANDLE memory;  // DRV_CHAM_NO_HANDLE when none
};

struct drv_ChamState {
  // Global registers.
  std::uint16_t dispCtrl;
  std::uint16_t clock;
  std::uint16_t adapter;
  std::uint16_t traceCtrl;
  std::uint16_t decay;
  std::uint16_t waitStates;
  // Base registers of the five memories.
  std::uint16_t planeBase;
  std::uint16_t traceBase;
  std::uint16_t groupABase;
  std::uint16_t groupBBase;
  std::uint16_t screenBase;

  std::uint16_t planeEnable;  // bit i: plane number i is in use
  std::array<drv_ChamPlane, DRV_CHAM_NR_OF_PLANES> planes;

  std::uint8_t traceEnable;  // drv_chamTraceEnable: bit i: channel i is in use
  std::array<std::uint16_t, DRV_CHAM_NR_OF_TRACES> traceControl;
  std::array<DRV_CHAM_HANDLE, DRV_CHAM_NR_OF_TRACES> traceHandles;

  std::array<drv_ChamMainGroupRegs, 2> mainGroups;  // groups 0 and 1
  std::array<std::uint16_t, 2> subYLimits;          // groups 2 and 3
  std::uint8_t groupAllocated;                      // bits 0 to 3
  std::array<drv_ChamGroupAlloc, 4> groupAlloc;

  std::array<std::uint16_t, DRV_CHAM_NR_OF_CLUT_ENTRIES> clut;

  // The memories. Plane and trace memory are held as 16-bit words (drawing
  // writes words; bytes are reached through the byte view, which may alias
  // any object).
  std::unique_ptr<std::uint16_t[]> planeMemory;
  std::unique_ptr<std::uint16_t[]> traceMemory;
  std::unique_ptr<std::uint8_t[]> groupMemoryA;
  std::unique_ptr<std::uint8_t[]> groupMemoryB;
  std::unique_ptr<std::uint8_t[]> screenImage;
};

extern drv_ChamState sDrvCham;

// Sets or clears `mask` in a register.
inline void drv_ChamSetBits(std::uint16_t& reg, std::uint16_t mask, bool on) {
  reg = static_cast<std::uint16_t>(on ? (reg | mask) : (reg & ~mask));
}

// Writes a field of `width` bits at `shift`, leaving the other bits.
inline void drv_ChamSetField(std::uint16_t& reg, unsigned shift, unsigned width, unsigned value) {
  const unsigned mask = ((1u << width) - 1u) << shift;
  reg = static_cast<std::uint16_t>((reg & ~mask) | ((value << shift) & mask));
}

inline unsigned drv_ChamGetField(std::uint16_t reg, unsigned shift, unsigned width) {
  return (reg >> shift) & ((1u << width) - 1u);
}

// Plane number of an enabled plane by handle, else 0xFFFF.
std::uint16_t drv_ChamGetPlaneNr(DRV_CHAM_HANDLE handle);
// Channel number of an enabled channel by handle, else 0xFFFF.
std::uint16_t drv_ChamGetTraceNr(DRV_CHAM_HANDLE handle);
// Counts a change of the colour table (DRV_ChamGetClutChangeCount).
void drv_ChamClutChanged();

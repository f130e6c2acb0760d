// drv_timer_intr.h - the interrupt driver: the processor's exception
// vectors, their handler table, the interrupt controller's enable mask and
// the interrupt lock.
//
// The controller's registers are plain memory on the simulated board:
// nothing raises an interrupt through them (the simulation calls the
// vector routines of the interrupt and clock sub directly). The lock pair
// is empty; register changes rely on the kernel running one firmware
// thread at a time.
#pragma once

#include <cstdint>

// Exception vector numbers that may carry a handler.
inline constexpr std::uint32_t DRV_EXCEPTION_UNDEF = 1;
inline constexpr std::uint32_t DRV_EXCEPTION_DATA_ABORT = 4;
inline constexpr std::uint32_t DRV_EXCEPTION_IRQ = 6;
inline constexpr std::uint32_t DRV_EXCEPTION_FIQ = 7;
inline constexpr std::uint32_t DRV_NR_OF_EXCEPTION_VECTORS = 7;  // vectors 1 to 7

// The processor's load-PC-from-table instruction in every vector word.
inline constexpr std::uint32_t DRV_EXCEPTION_VECTOR_WORD = 0xE59FF00C;

// Interrupt enable bits: 0 to 19 and 31 may be switched.
inline constexpr std::uint32_t DRV_INTR_UART0 = 17;  // also covers bits 20 and 21
inline constexpr std::uint32_t DRV_INTR_UART1 = 18;  // also covers bits 24, 25 and 27
inline constexpr std::uint32_t DRV_INTR_CMDDONE = 19;
inline constexpr std::uint32_t DRV_INTR_EXTINT = 31;  // the sweep-data source

struct DRV_INTR_REGISTERS {
  std::uint32_t EXCEPTION_VECTOR[DRV_NR_OF_EXCEPTION_VECTORS];  // vectors 1 to 7
  std::uint32_t INTR_ENABLE;                                    // copy of the enable mask
};

DRV_INTR_REGISTERS& DRV_IntrRegisters();

using DRV_EXCEPTION_HANDLER = void (*)();

// Driver initialisation: vector words set, handler table and enable mask
// cleared.
void DRV_InterruptInit();
// Sets (on) or clears one enable bit (with the bits it covers) and copies
// the mask into the enable register.
void DRV_EnableInterrupt(std::uint32_t bitSelect, std::uint8_t on);

void DRV_SetExceptionHandler(std::uint32_t vectorNr, DRV_EXCEPTION_HANDLER handler);
DRV_EXCEPTION_HANDLER DRV_GetExceptionHandler(std::uint32_t vectorNr);

// Locks the interrupts and returns the previous level (always 0 here);
// the unlock restores it. Both have no effect in the simulator.
std::uint32_t DRV_LockInterrupts();
void DRV_UnlockInterrupts(std::uint32_t level);

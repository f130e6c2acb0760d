// drv_timer_intr.cpp - the interrupt driver.
#include <array>
#include <cstddef>

#include "drv_timer_intr.h"
#include "idb.h"

namespace {

// Bits that a switch of another bit carries along: the serial ports'
// receive, transmit and status sources.
constexpr std::uint32_t kUart0Covered = (1u << 20) | (1u << 21);
constexpr std::uint32_t kUart1Covered = (1u << 24) | (1u << 25) | (1u << 27);

// The object has static storage and is zero until DRV_InterruptInit fills the vector words.
DRV_INTR_REGISTERS sIntrRegs{};
// Indexed directly by vector number, so there are eight slots; 0 and 5 exist but intr_CheckVector
// refuses them.
std::array<DRV_EXCEPTION_HANDLER, DRV_EXCEPTION_FIQ + 1> sExceptionHandlers{};
// Master copy of the mask: changes are made here and then copied out, so the register is never
// read back.
std::uint32_t sIntrEnableMask = 0;

void intr_CheckVector(std::uint32_t vectorNr) {
  IDB_ASSERT_MSG(((vectorNr >= DRV_EXCEPTION_UNDEF) && (vectorNr <= DRV_EXCEPTION_DATA_ABORT)) ||
                     ((vectorNr >= DRV_EXCEPTION_IRQ) && (vectorNr <= DRV_EXCEPTION_FIQ)),
                 "((vectorNr >= DRV_EXCEPTION_UNDEF) && (vectorNr <= DRV_EXCEPTION_DATA_ABORT)) || "
                 "((vectorNr >= DRV_EXCEPTION_IRQ ) && (vectorNr <= DRV_EXCEPTION_FIQ ))");
}

}  // namespace

DRV_INTR_REGISTERS& DRV_IntrRegisters() { return sIntrRegs; }

void DRV_InterruptInit() {
  for (std::uint32_t& word : sIntrRegs.EXCEPTION_VECTOR) word = DRV_EXCEPTION_VECTOR_WORD;
  sExceptionHandlers.fill(nullptr);
  sIntrEnableMask = 0;
  sIntrRegs.INTR_ENABLE = sIntrEnableMask;
}

void DRV_EnableInterrupt(std::uint32_t bitSelect, std::uint8_t on) {
  IDB_ASSERT_MSG((bitSelect <= DRV_INTR_CMDDONE) || (bitSelect == DRV_INTR_EXTINT),
                 "(bitSelect <= DRV_INTR_CMDDONE) || (bitSelect == DRV_INTR_EXTINT )");
  // The range check above keeps the shift within 32 bits. DRV_INTR_UART0 gives 0x00020000 and
  // grows to 0x00320000 with its covered bits; DRV_INTR_UART1 gives 0x0B040000.
  std::uint32_t bits = 1u << bitSelect;
  if (bitSelect == DRV_INTR_UART0) bits |= kUart0Covered;
  if (bitSelect == DRV_INTR_UART1) bits |= kUart1Covered;
  if (on) {
    sIntrEnableMask |= bits;
  } else {
    sIntrEnableMask &= ~bits;
  }
  sIntrRegs.INTR_ENABLE = sIntrEnableMask;
}

void DRV_SetExceptionHandler(std::uint32_t vectorNr, DRV_EXCEPTION_HANDLER handler) {
  // The check has to come before the indexing, because the table has no bounds check of its own.
  intr_CheckVector(vectorNr);
  sExceptionHandlers[vectorNr] = handler;
}

DRV_EXCEPTION_HANDLER DRV_GetExceptionHandler(std::uint32_t vectorNr) {
  intr_CheckVector(vectorNr);
  // Returns null for a vector that had no handler set since initialisation.
  return sExceptionHandlers[vectorNr];
}

std::uint32_t DRV_LockInterrupts() { return 0; }

void DRV_UnlockInterrupts(std::uint32_t /*level*/) {}

// drv_timer.cpp - the hardware timers.
#include <cstddef>

#include "drv_timer.h"
#include "drv_timer_intr.h"
#include "idb.h"

namespace {

// Bits 1, 3, 5 and 7, the strobe bits of timers 0 to 3. The enable bits 0, 2, 4 and 6 are zero in
// this pattern.
constexpr std::uint16_t kAllStrobes = 0xAA;
constexpr std::uint32_t kSourcePos = 12;
// Two bits directly above the per-timer control bits, which end at bit 11 (3 * 3 + 2).
constexpr std::uint16_t kSourceMsk = 3u << kSourcePos;

// The one register block behind all functions here. Functions that change it hold the interrupt
// lock, because the timers share the control and flag registers and an interrupted
// read-modify-write could lose another change. The getters read without the lock.
DRV_TIMER_REGISTERS sTimerRegs{};

void timer_Check(std::uint32_t timerNr) { IDB_ASSERT(timerNr <= DRV_TIMER3); }

// Each timer owns three neighbouring bits: timer 2, bit 1 gives 3 * 2 + 1 = 7, so mask 0x80.
std::uint16_t timer_ControlBit(std::uint32_t timerNr, std::uint32_t bit) {
  return static_cast<std::uint16_t>(1u << (3 * timerNr + bit));
}
std::uint16_t timer_EnableBit(std::uint32_t timerNr) {
  return static_cast<std::uint16_t>(1u << (2 * timerNr));
}
std::uint16_t timer_StrobeBit(std::uint32_t timerNr) {
  return static_cast<std::uint16_t>(1u << (2 * timerNr + 1));
}

void timer_Change(std::uint16_t& reg, std::uint16_t bits, bool on) {
  if (on) {
    reg |= bits;
  } else {
    reg &= static_cast<std::uint16_t>(~bits);
  }
}

// The new register value is copied before the lock is released, so the result reflects this change
// and not a later one from an interrupt.
std::uint16_t timer_SetControlBit(std::uint32_t timerNr, std::uint32_t bit, std::uint8_t on) {
  timer_Check(timerNr);
  const std::uint32_t level = DRV_LockInterrupts();
  timer_Change(sTimerRegs.TIMER_CONTROL, timer_ControlBit(timerNr, bit), on != 0);
  const std::uint16_t control = sTimerRegs.TIMER_CONTROL;
  DRV_UnlockInterrupts(level);
  return control;
}

std::uint8_t timer_GetControlBit(std::uint32_t timerNr, std::uint32_t bit) {
  timer_Check(timerNr);
  return (sTimerRegs.TIMER_CONTROL & timer_ControlBit(timerNr, bit)) ? 1 : 0;
}

// The high word is widened with its sign, then shifted as unsigned to avoid shifting a negative
// number. High 0xFFFF with low 0xFFFE gives -2; the largest reload, 0x003F and 0xFFFF, stays
// positive at 4194303.
std::int32_t timer_Value(std::uint16_t low, std::uint16_t high) {
  const auto extendedHigh = static_cast<std::int32_t>(static_cast<std::int16_t>(high));
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(extendedHigh) << 16) | low);
}

}  // namespace

DRV_TIMER_REGISTERS& DRV_TimerRegisters() { return sTimerRegs; }

// Clearing the control register also selects clock source 0, and the final zero leaves every timer
// interrupt disabled. Reload, count and status registers keep their contents.
void DRV_TimerInit() {
  const std::uint32_t level = DRV_LockInterrupts();
  sTimerRegs.TIMER_CONTROL = 0;
  sTimerRegs.TIMER_FLAGS = kAllStrobes;
  sTimerRegs.TIMER_FLAGS = 0;
  DRV_UnlockInterrupts(level);
}

std::uint16_t DRV_TimerSetControlBit0(std::uint32_t timerNr, std::uint8_t on) {
  return timer_SetControlBit(timerNr, 0, on);
}
void DRV_TimerSetControlBit1(std::uint32_t timerNr, std::uint8_t on) {
  timer_SetControlBit(timerNr, 1, on);
}
void DRV_TimerSetControlBit2(std::uint32_t timerNr, std::uint8_t on) {
  timer_SetControlBit(timerNr, 2, on);
}
std::uint8_t DRV_TimerGetControlBit0(std::uint32_t timerNr) {
  return timer_GetControlBit(timerNr, 0);
}
std::uint8_t DRV_TimerGetControlBit1(std::uint32_t timerNr) {
  return timer_GetControlBit(timerNr, 1);
}
std::uint8_t DRV_TimerGetControlBit2(std::uint32_t timerNr) {
  return timer_GetControlBit(timerNr, 2);
}

// The number is checked before it indexes the four-entry TIMER array. A value of 0x12345 is split
// into low 0x2345 and high 0x0001.
void DRV_TimerSetReload(std::uint32_t timerNr, std::uint32_t value) {
  timer_Check(timerNr);
  IDB_ASSERT(value <= drv_TIMER_RELOAD_VAL_MAX);
  const std::uint32_t level = DRV_LockInterrupts();
  DRV_TIMER_CHANNEL_REGISTERS& timer = sTimerRegs.TIMER[timerNr];
  // The strobe stays set until both halves are written. Setting and clearing just this bit
  // preserves the interrupt enables in the same register.
  sTimerRegs.TIMER_FLAGS |= timer_StrobeBit(timerNr);
  timer.RELOAD_LOW = static_cast<std::uint16_t>(value & 0xFFFFu);
  timer.RELOAD_HIGH = static_cast<std::uint16_t>(value >> 16);
  sTimerRegs.TIMER_FLAGS &= static_cast<std::uint16_t>(~timer_StrobeBit(timerNr));
  DRV_UnlockInterrupts(level);
}

std::int32_t DRV_TimerGetReload(std::uint32_t timerNr) {
  timer_Check(timerNr);
  const DRV_TIMER_CHANNEL_REGISTERS& timer = sTimerRegs.TIMER[timerNr];
  return timer_Value(timer.RELOAD_LOW, timer.RELOAD_HIGH);
}

std::int32_t DRV_TimerGetCount(std::uint32_t timerNr) {
  timer_Check(timerNr);
  const DRV_TIMER_CHANNEL_REGISTERS& timer = sTimerRegs.TIMER[timerNr];
  return timer_Value(timer.COUNT_LOW, timer.COUNT_HIGH);
}

void DRV_TimerEnableInterrupt(std::uint32_t timerNr, std::uint8_t on) {
  timer_Check(timerNr);
  const std::uint32_t level = DRV_LockInterrupts();
  timer_Change(sTimerRegs.TIMER_FLAGS, timer_EnableBit(timerNr), on != 0);
  DRV_UnlockInterrupts(level);
}

void DRV_Timer0InterruptOn() { DRV_TimerEnableInterrupt(DRV_TIMER0, 1); }
void DRV_Timer0InterruptOff() { DRV_TimerEnableInterrupt(DRV_TIMER0, 0); }
void DRV_Timer1InterruptOn() { DRV_TimerEnableInterrupt(DRV_TIMER1, 1); }
void DRV_Timer1InterruptOff() { DRV_TimerEnableInterrupt(DRV_TIMER1, 0); }
void DRV_Timer2InterruptOn() { DRV_TimerEnableInterrupt(DRV_TIMER2, 1); }
void DRV_Timer2InterruptOff() { DRV_TimerEnableInterrupt(DRV_TIMER2, 0); }
void DRV_Timer3InterruptOn() { DRV_TimerEnableInterrupt(DRV_TIMER3, 1); }
void DRV_Timer3InterruptOff() { DRV_TimerEnableInterrupt(DRV_TIMER3, 0); }

// Status uses one bit per timer, so the shift is timerNr itself, unlike the two-bit spacing of the
// flags.
std::uint8_t DRV_TimerIsExpired(std::uint32_t timerNr) {
  timer_Check(timerNr);
  return (sTimerRegs.TIMER_STATUS & (1u << timerNr)) ? 1 : 0;
}

// An expired timer whose interrupt is disabled gives 0 here, although DRV_TimerIsExpired gives 1.
std::uint8_t DRV_TimerIsPending(std::uint32_t timerNr) {
  timer_Check(timerNr);
  const bool enabled = (sTimerRegs.TIMER_FLAGS & timer_EnableBit(timerNr)) != 0;
  return (enabled && DRV_TimerIsExpired(timerNr)) ? 1 : 0;
}

// The strobe ends low and the enable bit is unchanged, so the interrupt need not be enabled again
// afterwards.
void DRV_TimerAcknowledge(std::uint32_t timerNr) {
  timer_Check(timerNr);
  const std::uint32_t level = DRV_LockInterrupts();
  sTimerRegs.TIMER_FLAGS |= timer_StrobeBit(timerNr);
  sTimerRegs.TIMER_FLAGS &= static_cast<std::uint16_t>(~timer_StrobeBit(timerNr));
  DRV_UnlockInterrupts(level);
}

// The range check keeps the shifted source inside its two bits. Source 2 becomes 0x2000, and the
// timers' control bits are carried over.
void DRV_TimerSetSource(std::uint32_t source) {
  IDB_ASSERT(source <= DRV_SRC_TIMER3);
  const std::uint32_t level = DRV_LockInterrupts();
  sTimerRegs.TIMER_CONTROL =
      static_cast<std::uint16_t>((sTimerRegs.TIMER_CONTROL & ~kSourceMsk) | (source << kSourcePos));
  DRV_UnlockInterrupts(level);
}

std::uint32_t DRV_TimerGetSource() { return (sTimerRegs.TIMER_CONTROL & kSourceMsk) >> kSourcePos; }

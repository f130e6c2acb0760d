// drv_timer.h - the board's four hardware timers.
//
// The timer registers are plain memory on the simulated board: nothing
// counts down or expires on its own, so the timers are only programmed and
// read back. Every operation asserts "timerNr <= DRV_TIMER3" and brackets
// its register changes with the interrupt lock.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t DRV_TIMER0 = 0;
inline constexpr std::uint32_t DRV_TIMER1 = 1;
inline constexpr std::uint32_t DRV_TIMER2 = 2;
inline constexpr std::uint32_t DRV_TIMER3 = 3;

// Clock sources of the timer block (control register bits 12-13).
inline constexpr std::uint32_t DRV_SRC_TIMER0 = 0;
inline constexpr std::uint32_t DRV_SRC_TIMER1 = 1;
inline constexpr std::uint32_t DRV_SRC_TIMER2 = 2;
inline constexpr std::uint32_t DRV_SRC_TIMER3 = 3;

// A reload value has up to 22 bits.
inline constexpr std::uint32_t drv_TIMER_RELOAD_VAL_MAX = 0x3FFFFF;

struct DRV_TIMER_CHANNEL_REGISTERS {
  std::uint16_t RELOAD_LOW;
  std::uint16_t RELOAD_HIGH;
  std::uint16_t COUNT_LOW;
  std::uint16_t COUNT_HIGH;
};

struct DRV_TIMER_REGISTERS {
  std::uint16_t TIMER_CONTROL;  // bits 3n, 3n + 1, 3n + 2 of timer n; 12-13 clock source
  std::uint16_t TIMER_FLAGS;    // bit 2n interrupt enable of timer n, 2n + 1 its strobe
  std::uint16_t TIMER_STATUS;   // bit n: timer n has expired
  DRV_TIMER_CHANNEL_REGISTERS TIMER[4];
};

DRV_TIMER_REGISTERS& DRV_TimerRegisters();

// Driver initialisation: control register 0; every strobe pulsed (flag
// register 0xAA, then 0).
void DRV_TimerInit();

// The three control bits of a timer. The first setter returns the new
// control register value.
std::uint16_t DRV_TimerSetControlBit0(std::uint32_t timerNr, std::uint8_t on);
void DRV_TimerSetControlBit1(std::uint32_t timerNr, std::uint8_t on);
void DRV_TimerSetControlBit2(std::uint32_t timerNr, std::uint8_t on);
std::uint8_t DRV_TimerGetControlBit0(std::uint32_t timerNr);
std::uint8_t DRV_TimerGetControlBit1(std::uint32_t timerNr);
std::uint8_t DRV_TimerGetControlBit2(std::uint32_t timerNr);

// Writes a reload value of up to 22 bits, with the timer's strobe held.
void DRV_TimerSetReload(std::uint32_t timerNr, std::uint32_t value);
// The values of the two 16-bit registers, high word sign-extended.
std::int32_t DRV_TimerGetReload(std::uint32_t timerNr);
std::int32_t DRV_TimerGetCount(std::uint32_t timerNr);

void DRV_TimerEnableInterrupt(std::uint32_t timerNr, std::uint8_t on);
void DRV_Timer0InterruptOn();
void DRV_Timer0InterruptOff();
void DRV_Timer1InterruptOn();
void DRV_Timer1InterruptOff();
void DRV_Timer2InterruptOn();
void DRV_Timer2InterruptOff();
void DRV_Timer3InterruptOn();
void DRV_Timer3InterruptOff();

std::uint8_t DRV_TimerIsExpired(std::uint32_t timerNr);
// Interrupt enabled and expired.
std::uint8_t DRV_TimerIsPending(std::uint32_t timerNr);
// Acknowledges the timer's interrupt (sources 3 to 6): pulses its strobe.
void DRV_TimerAcknowledge(std::uint32_t timerNr);

void DRV_TimerSetSource(std::uint32_t source);
std::uint32_t DRV_TimerGetSource();

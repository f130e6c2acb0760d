// cti.h - the interrupt controller and the clock of the hardware layer.
//
// Interrupts: each of the 32 sources may have a low-level client, run at
// once where the interrupt is raised, and a high-level client, run later by
// one of the two high-level interrupt routines "HISR P1" and "HISR P2"
// (ahead of every task). In the simulator no hardware interrupts: the
// simulation raises a source by calling its vector routine directly.
//
// Clock: the calendar time (seconds from 1995-01-01), taken from the host's
// local time when the layer starts, and an elapsed time that starts at zero
// and serves as the base for time-outs.
#pragma once

#include <cstdint>

#include "kvx_types.h"
#include "lib_time.h"

inline constexpr std::uint8_t CTI_NR_OF_INT_SOURCES = 32;

// Interrupt sources (CTI_INT_SOURCE).
inline constexpr std::uint8_t CTI_SRC_POWER_CONTROL = 0;
inline constexpr std::uint8_t CTI_SRC_ONOFF_KEY = 1;
inline constexpr std::uint8_t CTI_SRC_RTC_ALARM = 2;
inline constexpr std::uint8_t CTI_SRC_TIMER0 = 3;  // timers 0 to 3: sources 3 to 6
inline constexpr std::uint8_t CTI_SRC_KEY_MATRIX = 7;
inline constexpr std::uint8_t CTI_SRC_DISPLAY = 12;
inline constexpr std::uint8_t CTI_SRC_UART0_RECEIVE = 20;
inline constexpr std::uint8_t CTI_SRC_UART0_TRANSMIT = 21;
inline constexpr std::uint8_t CTI_SRC_UART1_RECEIVE = 24;
inline constexpr std::uint8_t CTI_SRC_UART1_TRANSMIT = 25;
inline constexpr std::uint8_t CTI_SRC_UART1_STATUS = 27;
inline constexpr std::uint8_t CTI_SRC_SWEEP_DATA = 31;

enum CTI_CLIENT_TYPE : std::uint8_t {
  CTI_LISR = 0,  // low level: runs where the interrupt is raised
  CTI_HISR = 1,  // high level: runs in "HISR P1" or "HISR P2"
};

// Priorities of the two high-level routines.
inline constexpr std::uint8_t CTI_HISR_PRIORITY_1 = 1;
inline constexpr std::uint8_t CTI_HISR_PRIORITY_2 = 2;

using CTI_CLIENT = void (*)();

// Installs `client` for a source; returns 0.
int CTI_RegisterClient(CTI_CLIENT client, std::uint8_t interruptSource, CTI_CLIENT_TYPE type);
// Removes `client` when it is the installed one and returns 0; else 1.
int CTI_UnregisterClient(CTI_CLIENT client, std::uint8_t interruptSource, CTI_CLIENT_TYPE type);
// The installed client, or null.
CTI_CLIENT CTI_GetClient(std::uint8_t interruptSource, CTI_CLIENT_TYPE type);

// Queues a source for its high-level client on "HISR P1" (priority 1) or
// "HISR P2" (priority 2) and activates that routine. Nothing happens when
// the source has no high-level client or is already queued, so each source
// is queued at most once until its client has started.
void CTI_QueueHisrSource(std::uint8_t priority, std::uint8_t source);

// The vector routine of a source: runs its low-level client, if any, and
// queues it for its high-level client. The source's driver acknowledges the
// interrupt after raising it.
void CTI_RaiseInterrupt(std::uint8_t priority, std::uint8_t source);

// The ON/OFF key: raises source 1 on "HISR P2" (run by "RPCTASK" for the
// front end).
void CTI_RaiseOnOffInterrupt();

// Calendar time: the base plus the kernel's time-of-day ticks (counted on
// past their 32-bit wrap); it holds at the last second the seconds since
// 1995 reach, 2131-02-07 06:28:15.
void CTI_GetTime(LIB_TIME* pTime);
// The time since the clock started: zero right after start-up, and not
// moved by CTI_SetTime.
void CTI_GetElapsedTime(LIB_TIME* pTime);
// True when the elapsed time is at or past `deadline`.
bool CTI_IsTimeReached(LIB_TIME deadline);
// Makes `time` the calendar time.
void CTI_SetTime(LIB_TIME time);

// Fixes the calendar time the clock starts from instead of the host's local
// time (tests on the virtual clock, so that results do not depend on the
// day). Call before the hardware layer's STARTUP.
void CTI_SetStartTime(const LIB_DATE_TIME* pDate);

// Phase routines.
void CTI_Init();
void CTI_Startup();
void CTI_Background();

// Adds the sub's test menu "CTI" to the test tool; returns 0 (a full
// menu list is reported by the test tool).
int CTI_RegisterTestMenu();

// drv_rtc.h - the real-time clock: a counter of 1/1024 s, an alarm and an
// elapsed time that stays continuous when the clock is set.
//
// On the simulated board nothing counts: the counter advances by one step
// each time the driver reads it. The firmware's calendar comes from the
// clock of the interrupt and clock sub, not from this real-time clock.
#pragma once

#include <cstdint>

// The board's clock registers (16-bit words). Counter and alarm share one
// layout: low word fraction (1/1024 s) in bits 0-9 and second bits 0-5 in
// bits 10-15; middle word second bits 6-21; high word second bits 22-31.
struct DRV_RTC_REGISTERS {
  std::uint16_t RTC_COUNT_LOW;
  std::uint16_t RTC_COUNT_MID;
  std::uint16_t RTC_COUNT_HIGH;
  std::uint16_t RTC_ALARM_LOW;
  std::uint16_t RTC_ALARM_MID;
  std::uint16_t RTC_ALARM_HIGH;
  std::uint16_t RTC_CONTROL;  // see the DRV_RTC_CTRL_ masks
};

inline constexpr std::uint16_t DRV_RTC_CTRL_LOAD_MSK = 1u << 0;          // pulsed on a set
inline constexpr std::uint16_t DRV_RTC_CTRL_ALARM_ENABLE_MSK = 1u << 2;  // alarm interrupt on
inline constexpr std::uint16_t DRV_RTC_CTRL_ALARM_ACK_MSK = 1u << 3;     // pulsed
inline constexpr std::uint16_t DRV_RTC_CTRL_ALARM_FLAG_MSK = 1u << 15;

DRV_RTC_REGISTERS& DRV_RtcRegisters();

struct DRV_RTC_TIME {
  std::uint32_t seconds;
  std::uint16_t milliseconds;
};

// Driver initialisation: reads the counter once; no offset.
void DRV_RtcInit();
// Reads the counter: seconds and milliseconds.
void DRV_RtcGetTime(DRV_RTC_TIME* rtcValue);
// Sets the counter; the elapsed time (DRV_RtcGetTimePassed) continues from
// where it was.
void DRV_RtcSetTime(std::uint32_t seconds, std::uint16_t milliseconds);
// The elapsed time: the counter corrected by the offset of every set.
void DRV_RtcGetTimePassed(DRV_RTC_TIME* rtcPassed);

void DRV_RtcSetAlarm(std::uint32_t seconds, std::uint16_t milliseconds);
void DRV_RtcGetAlarm(DRV_RTC_TIME* alarmValue);
void DRV_RtcEnableAlarm(std::uint8_t on);
// Acknowledges the alarm interrupt (interrupt source 2).
void DRV_RtcClearAlarmInterrupt();

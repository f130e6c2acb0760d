// drv_rtc.h - the real-time clock: a counter of 1/1024 s that the simulated
// board advances by one step each time it is read.
#pragma once

#include <cstdint>

struct DRV_RTC_TIME {
  std::uint32_t seconds;
  std::uint16_t milliseconds;
};

// Reads the counter: seconds and milliseconds.
void DRV_RtcGetTime(DRV_RTC_TIME* rtcValue);

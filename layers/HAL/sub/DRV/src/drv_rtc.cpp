// drv_rtc.cpp - reading the real-time clock's counter.
#include <cstddef>

#include "drv_rtc.h"
#include "idb.h"

namespace {

std::uint64_t sRtcCounter = 0;  // 1/1024 s

}  // namespace

void DRV_RtcGetTime(DRV_RTC_TIME* rtcValue) {
  IDB_ASSERT(rtcValue != NULL);
  // Nothing counts on the simulated board: each read advances one step.
  ++sRtcCounter;
  rtcValue->seconds = static_cast<std::uint32_t>(sRtcCounter / 1024);
  rtcValue->milliseconds = static_cast<std::uint16_t>((sRtcCounter % 1024) * 1000 / 1024);
}

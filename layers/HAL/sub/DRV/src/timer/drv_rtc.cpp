// drv_rtc.cpp - the real-time clock driver.
//
// The counter lives in three 16-bit registers as a count of 1/1024 s. Since
// nothing on the simulated board counts, every read advances it by one step
// first (carrying into the middle and high words). Setting the clock keeps
// an offset between the new counter and the elapsed value before the set,
// with its sign, so that the elapsed value runs on without a jump.
#include <cstddef>

#include "drv_rtc.h"
#include "idb.h"

namespace {

constexpr std::uint32_t kFractionBits = 10;
constexpr std::uint64_t kFractionMsk = (1u << kFractionBits) - 1;
constexpr std::uint64_t kCounterMsk = (1ull << (32 + kFractionBits)) - 1;  // 32 second bits
constexpr std::uint64_t kOffsetMsk = (1ull << 48) - 1;                     // three words

DRV_RTC_REGISTERS sRtcRegs{};
std::uint64_t sRtcOffset = 0;  // magnitude, three 16-bit words
std::uint8_t sRtcOffsetNegative = 0;

std::uint64_t rtc_Words(std::uint16_t low, std::uint16_t mid, std::uint16_t high) {
  return (static_cast<std::uint64_t>(high) << 32) | (static_cast<std::uint64_t>(mid) << 16) | low;
}

std::uint64_t rtc_FromTime(std::uint32_t seconds, std::uint16_t milliseconds) {
  return (static_cast<std::uint64_t>(seconds) << kFractionBits) +
         static_cast<std::uint64_t>(milliseconds) * 1024 / 1000;
}

void rtc_ToTime(std::uint64_t rtc1024, DRV_RTC_TIME* pTime) {
  rtc1024 &= kCounterMsk;
  pTime->seconds = static_cast<std::uint32_t>(rtc1024 >> kFractionBits);
  pTime->milliseconds = static_cast<std::uint16_t>((rtc1024 & kFractionMsk) * 1000 / 1024);
}

// Advances the counter by one step and returns the new value.
void rtc_ReadCounter(std::uint64_t* rtc1024) {
  IDB_ASSERT(rtc1024 != NULL);
  DRV_RTC_REGISTERS& regs = sRtcRegs;
  if (++regs.RTC_COUNT_LOW == 0) {
    if (++regs.RTC_COUNT_MID == 0) ++regs.RTC_COUNT_HIGH;
  }
  *rtc1024 = rtc_Words(regs.RTC_COUNT_LOW, regs.RTC_COUNT_MID, regs.RTC_COUNT_HIGH);
}

// The counter corrected by the offset.
void rtc_ReadElapsed(std::uint64_t* rtcTimePassed) {
  IDB_ASSERT(rtcTimePassed != NULL);
  std::uint64_t counter = 0;
  rtc_ReadCounter(&counter);
  *rtcTimePassed = sRtcOffsetNegative ? counter - sRtcOffset : counter + sRtcOffset;
}

void rtc_PulseControl(std::uint16_t bit) {
  sRtcRegs.RTC_CONTROL |= bit;
  sRtcRegs.RTC_CONTROL &= static_cast<std::uint16_t>(~bit);
}

}  // namespace

DRV_RTC_REGISTERS& DRV_RtcRegisters() { return sRtcRegs; }

void DRV_RtcInit() {
  std::uint64_t counter = 0;
  rtc_ReadCounter(&counter);
  sRtcOffset = 0;
  sRtcOffsetNegative = 0;
}

void DRV_RtcGetTime(DRV_RTC_TIME* rtcValue) {
  IDB_ASSERT(rtcValue != NULL);
  std::uint64_t counter = 0;
  rtc_ReadCounter(&counter);
  rtc_ToTime(counter, rtcValue);
}

void DRV_RtcSetTime(std::uint32_t seconds, std::uint16_t milliseconds) {
  std::uint64_t elapsed = 0;
  rtc_ReadElapsed(&elapsed);
  const std::uint64_t value = rtc_FromTime(seconds, milliseconds);
  sRtcRegs.RTC_COUNT_LOW = static_cast<std::uint16_t>(value & 0xFFFFu);
  sRtcRegs.RTC_COUNT_MID = static_cast<std::uint16_t>((value >> 16) & 0xFFFFu);
  sRtcRegs.RTC_COUNT_HIGH = static_cast<std::uint16_t>((value >> 32) & 0xFFFFu);
  rtc_PulseControl(DRV_RTC_CTRL_LOAD_MSK);
  std::uint64_t readBack = 0;
  rtc_ReadCounter(&readBack);
  if (elapsed >= readBack) {
    sRtcOffset = (elapsed - readBack) & kOffsetMsk;
    sRtcOffsetNegative = 0;
  } else {
    sRtcOffset = (readBack - elapsed) & kOffsetMsk;
    sRtcOffsetNegative = 1;
  }
}

void DRV_RtcGetTimePassed(DRV_RTC_TIME* rtcPassed) {
  IDB_ASSERT(rtcPassed != NULL);
  std::uint64_t elapsed = 0;
  rtc_ReadElapsed(&elapsed);
  rtc_ToTime(elapsed, rtcPassed);
}

void DRV_RtcSetAlarm(std::uint32_t seconds, std::uint16_t milliseconds) {
  const std::uint64_t value = rtc_FromTime(seconds, milliseconds);
  sRtcRegs.RTC_ALARM_LOW = static_cast<std::uint16_t>(value & 0xFFFFu);
  sRtcRegs.RTC_ALARM_MID = static_cast<std::uint16_t>((value >> 16) & 0xFFFFu);
  sRtcRegs.RTC_ALARM_HIGH = static_cast<std::uint16_t>((value >> 32) & 0xFFFFu);
}

void DRV_RtcGetAlarm(DRV_RTC_TIME* alarmValue) {
  IDB_ASSERT(alarmValue != NULL);
  rtc_ToTime(rtc_Words(sRtcRegs.RTC_ALARM_LOW, sRtcRegs.RTC_ALARM_MID, sRtcRegs.RTC_ALARM_HIGH),
             alarmValue);
}

void DRV_RtcEnableAlarm(std::uint8_t on) {
  if (on) {
    sRtcRegs.RTC_CONTROL |= DRV_RTC_CTRL_ALARM_ENABLE_MSK;
  } else {
    sRtcRegs.RTC_CONTROL &= static_cast<std::uint16_t>(~DRV_RTC_CTRL_ALARM_ENABLE_MSK);
  }
}

void DRV_RtcClearAlarmInterrupt() { rtc_PulseControl(DRV_RTC_CTRL_ALARM_ACK_MSK); }

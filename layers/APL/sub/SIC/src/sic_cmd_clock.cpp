// sic_cmd_clock.cpp - the clock commands RD, RT, WD and WT, and the checks
// of dates and times that come from outside.
#include "isc.h"
#include "lib_time.h"
#include "sic_local.h"

namespace {

constexpr int kFirstYear = 1995;
// The last year the 32-bit seconds since 1995 reach.
constexpr int kLastYear = 2131;

struct sic_DATE {
  std::uint32_t year, month, day;
};
struct sic_TIME {
  std::uint32_t hour, minute, second;
};

sic_DATE sic_Today() { return {ISC_GetYear(), ISC_GetMonth(), ISC_GetDay()}; }
sic_TIME sic_Now() { return {ISC_GetHour(), ISC_GetMinute(), ISC_GetSecond()}; }

// Reads ',' (or CR after the last value).
bool sic_ReadInt8Then(std::int8_t* pValue, CPL_SEPARATOR separator) {
  return CPL_ReadInt8(pValue) == CPL_DONE && sic_ReadSeparatorIs(separator);
}

bool sic_AreDateFieldsInRange(int year, int month, int day) {
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= 31;
}

}  // namespace

bool sic_IsCalendarDate(int year, int month, int day) {
  if (!sic_AreDateFieldsInRange(year, month, day)) return false;
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int length = month == 2 && LIB_IsLeapYear(year - 1900) ? 29 : kLengths[month - 1];
  return day <= length;
}

bool sic_IsTimeOfDay(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

void SIC_CplRD() {
  if (!sic_BeginCommand(SIC_CMD_RD)) return;
  const sic_DATE today = sic_Today();
  CPL_WriteUInt16(static_cast<std::uint16_t>(today.year), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(today.month), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(today.day), CPL_DEC_NUM, CPL_RMT);
}

void SIC_CplRT() {
  if (!sic_BeginCommand(SIC_CMD_RT)) return;
  const sic_TIME now = sic_Now();
  CPL_WriteUInt8(static_cast<std::uint8_t>(now.hour), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(now.minute), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(now.second), CPL_DEC_NUM, CPL_RMT);
}

// Every field is checked before anything is set, and the date is set whole,
// so that it does not depend on today's date: a day beyond its month, and a
// date that with today's time of day lies past the clock's end
// (2131-02-07 06:28:15), are refused and change nothing.
void SIC_CplWD() {
  if (!sic_BeginCommand(SIC_CMD_WD)) return;
  std::int16_t year = 0;
  if (CPL_ReadInt16(&year) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  std::int8_t month = 0;
  std::int8_t day = 0;
  if (!sic_ReadSeparatorIs(CPL_PDS) || !sic_ReadInt8Then(&month, CPL_PDS) ||
      !sic_ReadInt8Then(&day, CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  if (!sic_IsCalendarDate(year, month, day)) {
    sic_RefuseValue();
    return;
  }
  const bool set = ISC_SetDate(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                               static_cast<std::uint32_t>(day)) == 0;
  CPL_WriteAcknowledge(set ? CPL_ACK_OK : CPL_ACK_EXEC_ERR);
}

void SIC_CplWT() {
  if (!sic_BeginCommand(SIC_CMD_WT)) return;
  std::int8_t hour = 0;
  std::int8_t minute = 0;
  std::int8_t second = 0;
  if (!sic_ReadInt8Then(&hour, CPL_PDS) || !sic_ReadInt8Then(&minute, CPL_PDS) ||
      !sic_ReadInt8Then(&second, CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  if (!sic_IsTimeOfDay(hour, minute, second)) {
    sic_RefuseValue();
    return;
  }
  // Set whole, so that it does not depend on the time of day now; a time
  // past the clock's end is refused and changes nothing.
  const bool set = ISC_SetTimeOfDay(static_cast<std::uint32_t>(hour),
                                    static_cast<std::uint32_t>(minute),
                                    static_cast<std::uint32_t>(second)) == 0;
  CPL_WriteAcknowledge(set ? CPL_ACK_OK : CPL_ACK_EXEC_ERR);
}

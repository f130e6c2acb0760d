// sic_transfer.cpp - names, dates and header checks of the dataset and
// cable transfers.
#include <cstdio>
#include <cstring>

#include "imc_setup.h"
#include "sic_local.h"
#include "sic_transfer.h"

// The range checks come before the narrowing casts, so an oversized field is refused rather than
// cut down to a plausible one. A refused date leaves `pTime` untouched.
bool SIC_DateFieldsToTime(const SIC_DATE_FIELDS& f, LIB_TIME* pTime) {
  // A day beyond its month is refused, not carried into the next month.
  if (!sic_IsCalendarDate(f.year, f.month, f.day) ||
      !sic_IsTimeOfDay(f.hour, f.minute, f.second)) {
    return false;
  }
  LIB_DATE_TIME date{};
  // LIB_DATE_TIME counts years from 1900 and months from 0: 15 March 2024 becomes year 124, month
  // 2, day 15.
  date.year = static_cast<std::int16_t>(f.year - 1900);
  date.month = static_cast<std::int8_t>(f.month - 1);
  date.day = static_cast<std::int8_t>(f.day);
  date.hour = static_cast<std::int8_t>(f.hour);
  date.minute = static_cast<std::int8_t>(f.minute);
  date.second = static_cast<std::int8_t>(f.second);
  return LIB_DateToTime(__FILE__, __LINE__, &date, pTime) == 0;
}

// Undoes the year and month offsets of SIC_DateFieldsToTime and writes the fields in the order
// sic_ReadDateFields takes them. The caller picks the separator after the seconds.
void sic_WriteDateFields(LIB_TIME time, CPL_SEPARATOR last) {
  LIB_DATE_TIME date{};
  LIB_TimeToDate(time, &date);
  CPL_WriteUInt16(static_cast<std::uint16_t>(date.year + 1900), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(date.month + 1), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(date.day), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(date.hour), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(date.minute), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteUInt8(static_cast<std::uint8_t>(date.second), CPL_DEC_NUM, last);
}

bool sic_ReadDateFields(SIC_DATE_FIELDS* pFields) {
  if (CPL_ReadUInt16(&pFields->year) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PDS)) return false;
  // The list order is the order on the line. The seconds too must be followed by CPL_PDS, so a
  // date cannot end a line. Ranges are not checked here but in SIC_DateFieldsToTime, and a failure
  // leaves the fields already read in place.
  for (std::uint8_t* pField : {&pFields->month, &pFields->day, &pFields->hour, &pFields->minute,
                               &pFields->second}) {
    if (CPL_ReadUInt8(pField) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PDS)) return false;
  }
  return true;
}

bool sic_ReadText(char* pBuffer, std::uint16_t capacity) {
  std::uint16_t length = capacity;
  // A text that fills the capacity is not complete (CPL_MORE_AVAILABLE).
  return CPL_ReadString(pBuffer, &length) == CPL_DONE;
}

// Refuses the line itself on failure, so a caller must not refuse it again. Only a wrong separator
// after a readable text reports the number of parameters.
bool sic_ReadNameLine(char* pBuffer, std::uint16_t capacity) {
  if (!sic_ReadText(pBuffer, capacity)) {
    sic_RefuseLine();
    return false;
  }
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return false;
  }
  return true;
}

void sic_WriteQuoted(const char* pText, CPL_SEPARATOR separator) {
  CPL_WriteString(CPL_BLK_COMPL, pText, static_cast<std::uint16_t>(std::strlen(pText)), separator);
}

// Brings the extension to three digits, so "AB.7" and "AB.007" are both stored as "AB.007". The
// body ends at the first dot; a second dot falls among the digits and is refused.
bool SIC_MakeStoredDatasetName(const char* pReceived,
                               std::array<char, IMC_DATASET_NAME_SIZE>& stored) {
  const char* pDot = std::strchr(pReceived, '.');
  if (pDot == nullptr) return false;
  const std::size_t bodyLength = static_cast<std::size_t>(pDot - pReceived);
  if (bodyLength == 0 || bodyLength > MAX_DATASET_NAME_BODY_LEN) return false;
  const char* pDigits = pDot + 1;
  const std::size_t digits = std::strlen(pDigits);
  // At most three digits keep the number within 999, so it cannot overflow and %03d prints exactly
  // three.
  if (digits == 0 || digits > 3) return false;
  int number = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (pDigits[i] < '0' || pDigits[i] > '9') return false;
    number = number * 10 + (pDigits[i] - '0');
  }
  // The precision stops the copy at the dot, as the body has no terminator of its own.
  std::snprintf(stored.data(), stored.size(), "%.*s.%03d", static_cast<int>(bodyLength),
                pReceived, number);
  return true;
}

bool SIC_IsDatasetTypeAllowed(std::uint8_t type, bool tgAvailable) {
  // Tested ahead of the general range, so that this type depends on `tgAvailable` alone.
  if (type == MEASUREMENT_TRG) return tgAvailable;
  return type < MEASUREMENT_MAX;
}

// sic_transfer.h - pieces the dataset and cable transfers share: names
// read from the line, date and time fields out and in, and the checks of
// a received dataset's header.
#pragma once

#include <array>
#include <cstdint>

#include "cpl.h"
#include "imc_dataset.h"
#include "lib_time.h"

// The date and time fields of a header, as they travel.
struct SIC_DATE_FIELDS {
  std::uint16_t year;
  std::uint8_t month, day, hour, minute, second;
};

// Year 1995-2131, month 1-12, a day of that month, hour 0-23, minute and
// second 0-59, and a time the seconds since 1995 can hold: *pTime and true;
// false
// otherwise (the conversion itself treats a field out of range as fatal).
bool SIC_DateFieldsToTime(const SIC_DATE_FIELDS& fields, LIB_TIME* pTime);
// Writes the six fields of `time` separated by ','; `last` follows them.
void sic_WriteDateFields(LIB_TIME time, CPL_SEPARATOR last);
// Reads the six fields, each followed by ','; false when one cannot be read.
bool sic_ReadDateFields(SIC_DATE_FIELDS* pFields);

// Reads a quoted text into pBuffer, whose `capacity` bytes hold the text
// and its terminator; false when it cannot be read or is longer than
// capacity - 1 characters.
bool sic_ReadText(char* pBuffer, std::uint16_t capacity);
// A quoted name and CR, the line of QD, DD, QK and DK; false once the
// command is answered "1" (a wrong separator also sets
// CPL_ERR_INVALID_NUM_OF_PARAMETERS).
bool sic_ReadNameLine(char* pBuffer, std::uint16_t capacity);
// Writes a text quoted, followed by `separator`.
void sic_WriteQuoted(const char* pText, CPL_SEPARATOR separator);

// The name a received dataset is stored under: a body of 1 to 15
// characters, '.', and a number 0 to 999 of 1 to 3 digits, written as the
// body and ".%03d". False for any other name.
bool SIC_MakeStoredDatasetName(const char* pReceived,
                               std::array<char, IMC_DATASET_NAME_SIZE>& stored);
// Types a received dataset may have: none, spectrum, power sensor, channel
// and TDMA power, distance to fault, and the tracking generator where the
// instrument has one.
bool SIC_IsDatasetTypeAllowed(std::uint8_t type, bool tgAvailable);

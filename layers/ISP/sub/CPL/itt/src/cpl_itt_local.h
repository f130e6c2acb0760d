// cpl_itt_local.h - shared parts of the test menu "CPL": the name tables,
// the common result line and the argument helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpl.h"
#include "itt.h"

// Name tables (a row with an empty name ends each).
extern const ITT_KEYWORD kCplSeparatorNames[];
extern const ITT_KEYWORD kCplStatusNames[];
extern const ITT_KEYWORD kCplStatusBitNames[];
extern const ITT_KEYWORD kCplFormatNames[];
extern const ITT_KEYWORD kCplBlockStateNames[];
extern const ITT_KEYWORD kCplAckNames[];

// The name of `value` in `pTable`, or null.
const char* cplitt_NameOf(const ITT_KEYWORD* pTable, std::uint32_t value);

// "Function: %s, returned status: %s" (or the undefined-status form).
void cplitt_PrintResult(const char* pFunction, std::uint32_t status);
// "Error: wrong number of parameters or wrong type" and the usage text;
// returns 1.
int cplitt_WrongArguments(const char* pUsage);
// printf-style line to the test tool's output.
void cplitt_Print(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

// The bytes of "hh hh ..." (tokens of one or two hexadecimal digits) into
// pOut; the count, or -1 for a bad token or more than `capacity` bytes.
int cplitt_ParseHexBytes(const char* pText, std::uint8_t* pOut, std::size_t capacity);
// The bytes as "hh hh ..." lines of 24.
void cplitt_PrintHex(const std::uint8_t* pData, std::size_t length);

// Largest capacity of the readers' and writers' test buffers.
inline constexpr std::uint16_t CPLITT_MAX_DATA = 128;

// The test command tables.
extern const CPL_COMM_DEF_ENTRY kCplIttTable1[];
extern const CPL_COMM_DEF_ENTRY kCplIttTable2[];

// Menu rows of the queue, status-word, reader and writer commands.
int cplitt_ClearOutputQueue();
int cplitt_ClearInputQueue();
int cplitt_ReadAsciiFromOutQ();
int cplitt_WriteAsciiToInQ();
int cplitt_ReadHexFromOutQ();
int cplitt_WriteHexToInQ();
int cplitt_ClearStatusWord();
int cplitt_SetStatusBit();
int cplitt_WriteStatusWord();
int cplitt_ReadStatusWordFromOutputQueue();
int cplitt_CheckStwAndClearOutQ();

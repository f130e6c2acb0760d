// sic_cmd_service.cpp - CL and EX: each reads its sub-command's code and
// runs the row of that code; the parameter readers and waits the
// sub-commands share.
#include <cstdio>
#include <cstdlib>

#include "apl.h"
#include "dob.h"
#include "idh.h"
#include "imc_manager.h"
#include "ios_uart.h"
#include "krn.h"
#include "sic_local.h"
#include "sic_service_local.h"

namespace {

// Polls of the live trace, one per tick: 10 s.
constexpr std::uint32_t kSweepWaitTicks = 500;

// The code after "0": a reader error is flushed and answered "1".
bool sic_ReadCode(std::uint16_t* pCode) {
  if (CPL_ReadUInt16(pCode) == CPL_DONE) return true;
  sic_RefuseLine();
  return false;
}

// The first row with the code wins, so codes in a table need to be unique. An unknown code gives
// nullptr, which the caller has to answer itself.
template <typename ROWS>
const typename ROWS::value_type* sic_FindRow(const ROWS& rows, std::uint16_t code) {
  for (const auto& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// Takes the last parameter of a line: comma, value, CR. `bits` are reported only when the value or
// the CR fails; a missing comma is refused without them. On false the refusal is already sent, so
// the caller just returns, and *pValue is not to be used.
template <typename T, typename READ>
bool sic_ReadCommaValue(T* pValue, std::uint16_t bits, READ read) {
  if (!sic_ReadSeparatorIs(CPL_PDS)) {
    sic_RefuseLine();
    return false;
  }
  if (read(pValue) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(bits);
    return false;
  }
  return true;
}

}  // namespace

bool sic_ReadLineEnd(std::uint16_t bits) {
  if (sic_ReadSeparatorIs(CPL_PMT)) return true;
  sic_RefuseLine(bits);
  return false;
}

// Leaves the rest of a bad line unread, unlike sic_ReadLineEnd. The parameter-count bit is set
// only when a comma stands where CR was due.
bool sic_ReadLineEndUnflushed() {
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadSeparator(&separator) == CPL_DONE && separator == CPL_PMT) return true;
  if (separator == CPL_PDS) CPL_SetStatusBits(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
  return false;
}

bool sic_ReadCommaUInt8(std::uint8_t* pValue, std::uint16_t bits) {
  return sic_ReadCommaValue(pValue, bits, CPL_ReadUInt8);
}
bool sic_ReadCommaInt8(std::int8_t* pValue, std::uint16_t bits) {
  return sic_ReadCommaValue(pValue, bits, CPL_ReadInt8);
}
bool sic_ReadCommaUInt16(std::uint16_t* pValue, std::uint16_t bits) {
  return sic_ReadCommaValue(pValue, bits, CPL_ReadUInt16);
}
bool sic_ReadCommaFloat64(double* pValue, std::uint16_t bits) {
  return sic_ReadCommaValue(pValue, bits, CPL_ReadFloat64);
}

// False means no trace object, a dropped line or no complete sweep within the 500 polls.
bool sic_WaitForCompleteSweep() {
  const DOB_HANDLE hTrace = IMC_GetTraceDob();
  if (hTrace == nullptr) return false;
  for (std::uint32_t tick = 0; tick < kSweepWaitTicks && !IOS_IsOutsideLineDropped(); ++tick) {
    // The lock covers one query only and is released before the sleep, so the trace is not held
    // between polls.
    IDH_ConsumerLockDataObject(hTrace);
    const bool complete = DOB_TrcQuerySweepPosition(hTrace) >= DOB_NR_OF_TRACE_POINTS;
    IDH_ConsumerUnlockDataObject(hTrace);
    if (complete) return true;
    KRN_Sleep(1);
  }
  return false;
}

// Sleeps tick by tick, so a drop ends the wait within about one tick. With 0 ticks it only reports
// the line's state.
bool sic_SleepUnlessLineDropped(std::uint32_t ticks) {
  for (std::uint32_t tick = 0; tick < ticks; ++tick) {
    if (IOS_IsOutsideLineDropped()) return false;
    KRN_Sleep(1);
  }
  return !IOS_IsOutsideLineDropped();
}

// The sign is written apart from the magnitude because -5 / 10 is 0 and would lose it: -5 gives
// "-0.5", 234 gives "23.4".
void sic_WriteTemperature(std::int32_t tenths, CPL_SEPARATOR separator) {
  char text[16];
  const long magnitude = std::labs(static_cast<long>(tenths));
  const int n = std::snprintf(text, sizeof text, "%s%ld.%ld", tenths < 0 ? "-" : "",
                              magnitude / 10, magnitude % 10);
  CPL_WriteUnquotedString(CPL_BLK_COMPL, text, static_cast<std::uint16_t>(n), separator);
}

// CL never flushes its line: outside the service state, after a code that
// cannot be read and after an unknown code it answers at once.
void SIC_CplCL() {
  if (!sic_BeginCommandWithoutFlush(SIC_CMD_CL)) return;
  std::uint16_t code = 0;
  if (CPL_ReadUInt16(&code) != CPL_DONE) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  const sic_CL_ROW* pRow = sic_FindRow(sic_ClTable, code);
  if (pRow == nullptr) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  // Only the code has been read: its separator and any parameters are left to the handler.
  pRow->handler();
}

void SIC_CplEX() {
  if (!sic_BeginCommand(SIC_CMD_EX)) return;
  std::uint16_t code = 0;
  if (!sic_ReadCode(&code)) return;
  const sic_EX_ROW* pRow = sic_FindRow(sic_ExTable, code);
  if (pRow == nullptr) {
    // sic_RefuseValue is otherwise used after a line read to its CR, so the rest of this one is
    // skipped first.
    CPL_SkipToMessageTerminator();
    sic_RefuseValue();
    return;
  }
  // Any other control value would pass the state test below and run like SIC_EX_ALWAYS.
  IDB_ASSERT_MSG(pRow->control == SIC_EX_ALWAYS || pRow->control == SIC_EX_SERVICE_ONLY,
                 "Invalid EX control status");
  if (pRow->control == SIC_EX_SERVICE_ONLY && APL_GetState() != APL_STATE_SERVICE) {
    sic_RefuseLine();
    return;
  }
  pRow->handler();
}

// sic_cl_eeprom.cpp - the EEPROM calibration record of CL: correction
// switch, tracking-generator flag, the 559-byte calibration block read and
// written, the default record, its version and the raw EEPROM dump.
//
// A block to be written is checked whole first, its date included: a date
// that is not digits or no calendar date never reaches the record.
#include <array>
#include <cstdio>
#include <cstring>

#include "drv_eeprom.h"
#include "drv_misc.h"
#include "mmm.h"
#include "sac_exec.h"
#include "sic_local.h"
#include "sic_service_local.h"

namespace {

constexpr std::uint16_t kCalBlockId = 100;
constexpr std::uint16_t kCalBlockSize = 559;
static_assert(kCalBlockSize <= CPL_MAX_BLOCK_LENGTH, "the flush skips the block by its length");
constexpr std::size_t kDateSize = 14;
constexpr std::size_t kCorrOffset = 19;
constexpr std::size_t kCorrSize = 539;
constexpr std::uint16_t kDumpBlockId = 0;
constexpr std::uint16_t kDumpSize = DRV_EEPROM_SIZE;
constexpr std::uint16_t kDefaultWordA = 2048;

using sic_CAL_BLOCK = std::array<std::uint8_t, kCalBlockSize>;

struct sic_CAL_RECORD {
  LIB_DATE_TIME dateTime{};
  std::uint8_t calibrated = 0;
  std::uint16_t wordA = 0;
  std::uint16_t wordB = 0;
  DRV_EEPROM_CORR_DATA corrData{};
  std::uint8_t corrEnabled = 0;
};

// Walks the correction fields in their block order; `field` gets each
// field's address and size in the record and its offset in the block.
template <typename FIELD>
void sic_ForEachCorrField(DRV_EEPROM_CORR_DATA& corr, FIELD field) {
  std::size_t at = kCorrOffset;
  for (DRV_EEPROM_FREQ_RESP_TABLE& table : corr.freqResp) {
    field(reinterpret_cast<std::uint8_t*>(table.point), sizeof table.point, at, false);
    at += sizeof table.point;
    field(reinterpret_cast<std::uint8_t*>(&table.offset), 2, at, true);
    at += 2;
  }
  field(reinterpret_cast<std::uint8_t*>(&corr.ifGainCorrA), 1, at++, false);
  field(reinterpret_cast<std::uint8_t*>(&corr.ifGainCorrB), 1, at++, false);
  for (DRV_EEPROM_TEMP_ENTRY& entry : corr.temperature) {
    field(reinterpret_cast<std::uint8_t*>(&entry.temperature), 2, at, true);
    at += 2;
    field(reinterpret_cast<std::uint8_t*>(&entry.correction), 1, at++, false);
  }
}

// 16-bit fields travel big-endian.
void sic_PutWord(std::uint8_t* pTo, std::uint16_t value) {
  pTo[0] = static_cast<std::uint8_t>(value >> 8);
  pTo[1] = static_cast<std::uint8_t>(value & 0xFF);
}
std::uint16_t sic_GetWord(const std::uint8_t* pFrom) {
  return static_cast<std::uint16_t>(pFrom[0] << 8 | pFrom[1]);
}

sic_CAL_BLOCK sic_BuildBlock(sic_CAL_RECORD record) {
  sic_CAL_BLOCK block{};
  const LIB_DATE_TIME& t = record.dateTime;
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", (t.year + 1900) % 10000,
                (t.month + 1) % 100, t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  std::memcpy(block.data(), date, kDateSize);
  block[14] = record.calibrated;
  sic_PutWord(&block[15], record.wordA);
  sic_PutWord(&block[17], record.wordB);
  sic_ForEachCorrField(record.corrData,
                       [&](std::uint8_t* pField, std::size_t size, std::size_t at, bool word) {
                         if (word) {
                           std::uint16_t value = 0;
                           std::memcpy(&value, pField, 2);
                           sic_PutWord(&block[at], value);
                         } else {
                           std::memcpy(&block[at], pField, size);
                         }
                       });
  block[kCorrOffset + kCorrSize] = record.corrEnabled;
  return block;
}

// `digits` ASCII digits as a number; -1 when any is not a digit.
int sic_Digits(const std::uint8_t* pText, std::size_t digits) {
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (pText[i] < '0' || pText[i] > '9') return -1;
    value = value * 10 + (pText[i] - '0');
  }
  return value;
}

// The record of a block; false when its date is no valid date and time.
bool sic_ParseBlock(const sic_CAL_BLOCK& block, sic_CAL_RECORD* pRecord) {
  const int year = sic_Digits(&block[0], 4);
  const int month = sic_Digits(&block[4], 2);
  const int day = sic_Digits(&block[6], 2);
  const int hour = sic_Digits(&block[8], 2);
  const int minute = sic_Digits(&block[10], 2);
  const int second = sic_Digits(&block[12], 2);
  if (!sic_IsCalendarDate(year, month, day) || !sic_IsTimeOfDay(hour, minute, second)) {
    return false;
  }
  LIB_DATE_TIME& t = pRecord->dateTime;
  t.year = static_cast<std::int16_t>(year - 1900);
  t.month = static_cast<std::int8_t>(month - 1);
  t.day = static_cast<std::int8_t>(day);
  t.hour = static_cast<std::int8_t>(hour);
  t.minute = static_cast<std::int8_t>(minute);
  t.second = static_cast<std::int8_t>(second);
  pRecord->calibrated = block[14] == 1 ? 1 : 0;
  pRecord->wordA = sic_GetWord(&block[15]);
  pRecord->wordB = sic_GetWord(&block[17]);
  sic_ForEachCorrField(pRecord->corrData,
                       [&](std::uint8_t* pField, std::size_t size, std::size_t at, bool word) {
                         if (word) {
                           const std::uint16_t value = sic_GetWord(&block[at]);
                           std::memcpy(pField, &value, 2);
                         } else {
                           std::memcpy(pField, &block[at], size);
                         }
                       });
  pRecord->corrEnabled = block[kCorrOffset + kCorrSize] == 1 ? 1 : 0;
  return true;
}

// Writes the record with the sweep list stopped around the write. Only a
// list the program model started is restarted: a stopped one may hold a
// sweep that was changed and not yet built again.
bool sic_WriteRecord(const sic_CAL_RECORD& record) {
  const bool restart = MMM_IsSweepListStarted();
  if (restart) SAC_StopSweepList();
  const bool written =
      DRV_EepromWriteCalibration(&record.dateTime, record.calibrated, record.wordA, record.wordB,
                                 &record.corrData, record.corrEnabled);
  if (restart) {
    SAC_StartSweepList();
    SAC_HoldSweep();
  }
  return written;
}

void sic_AnswerWritten(bool written) {
  CPL_WriteAcknowledge(written ? CPL_ACK_OK : CPL_ACK_EXEC_ERR);
}

}  // namespace

void sic_ClCorrectionOnOff() {
  std::uint8_t on = 0;
  if (!sic_ReadCommaUInt8(&on, 0)) return;
  if (on > 1) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  sic_AnswerWritten(DRV_EepromSetOnOff(on));
}

void sic_ClTrackingGenerator() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt8(DRV_EepromIsTgAvailable() != 0 ? 1 : 0, CPL_DEC_NUM, CPL_RMT);
}

void sic_ClWriteCalibration() {
  if (!sic_ReadSeparatorIs(CPL_PDS)) {
    sic_RefuseLine();
    return;
  }
  std::uint16_t id = 0;
  std::uint16_t length = 0;
  const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length);
  if (header != CPL_DONE || id != kCalBlockId || length != kCalBlockSize) {
    if (header == CPL_DONE || header == CPL_MORE_AVAILABLE) CPL_SkipBlockData();
    sic_RefuseLine();
    return;
  }
  sic_CAL_BLOCK block{};
  std::uint16_t received = kCalBlockSize;
  if (CPL_ReadBlockData(block.data(), &received) != CPL_DONE || received != kCalBlockSize ||
      !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine();
    return;
  }
  sic_CAL_RECORD record;
  if (!sic_ParseBlock(block, &record)) {
    sic_RefuseValue();
    return;
  }
  sic_AnswerWritten(sic_WriteRecord(record));
}

void sic_ClReadCalibration() {
  if (!sic_ReadLineEnd()) return;
  sic_CAL_RECORD record;
  DRV_EepromGetCalDateTime(&record.dateTime);
  record.calibrated = DRV_EepromIsCalibrated();
  record.wordA = DRV_EepromGetCalWordA();
  record.wordB = DRV_EepromGetCalWordB();
  DRV_EepromGetCorrData(&record.corrData);
  record.corrEnabled = DRV_EepromIsCorrEnabled();
  const sic_CAL_BLOCK block = sic_BuildBlock(record);
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteBlockHeader(CPL_BLK_COMPL, CPL_BLOCK_ID_1BYTE, kCalBlockId, kCalBlockSize, CPL_NOSEP);
  CPL_WriteBlockData(CPL_BLK_COMPL, block.data(), kCalBlockSize);
  CPL_WriteSeparator(CPL_RMT);
}

void sic_ClDefaultCalibration() {
  if (!sic_ReadLineEnd()) return;
  sic_CAL_RECORD record;
  record.dateTime.year = 95;
  record.dateTime.month = 0;
  record.dateTime.day = 1;
  record.wordA = kDefaultWordA;
  sic_AnswerWritten(sic_WriteRecord(record));
}

void sic_ClCalibrationVersion() {
  if (!sic_ReadLineEnd()) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt32(static_cast<std::uint32_t>(DRV_EEPROM_CAL_VERSION), CPL_DEC_NUM, CPL_RMT);
}

// The EEPROM shares the front end's serial bus: with the front end off
// (the power sensor's measurement, none) the bus lines are down and no
// byte can be read.
void sic_ClEepromDump() {
  if (!sic_ReadLineEnd()) return;
  if (DRV_GetMeasMode() != DRV_MEAS_MODE_FRONTEND) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  std::array<std::uint8_t, kDumpSize> image{};
  if (DRV_I2cEepromRead(0, 0, kDumpSize, image.data()) != kDumpSize) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteBlockHeader(CPL_BLK_COMPL, CPL_BLOCK_ID_1BYTE, kDumpBlockId, kDumpSize, CPL_NOSEP);
  CPL_WriteBlockData(CPL_BLK_COMPL, image.data(), kDumpSize);
  CPL_WriteSeparator(CPL_RMT);
}

// drv_eeprom_record.cpp - the calibration record as bytes: written field by
// field, little-endian, in the layout the store step receives.
//
//   store record   0  version (signed 32-bit)        4  calibration record
//   cal record     0  date      4  time      8  calibrated      9  reserved
//                 10  word A   12  word B   14  correction data (558)
//                572  correction enabled   573  reserved (3)
//   corr data      0  four frequency-response tables of 124 bytes:
//                     121 points, 1 reserved, offset (signed 16-bit)
//                496  IF-gain correction A   497  IF-gain correction B
//                498  15 temperature entries of 4 bytes:
//                     reading (signed 16-bit), correction, reserved
#include <cstddef>

#include "drv_eeprom.h"
#include "drv_eeprom_local.h"

namespace {

constexpr std::size_t kPointsPerTable = 121;
constexpr std::size_t kNrTables = 4;
constexpr std::size_t kNrTempEntries = 15;
constexpr std::uint32_t kDefaultDate = 0x07CB0101;  // 1995-01-01
constexpr std::uint16_t kDefaultCalWordA = 2048;

// The field widths written below add up to the record sizes.
static_assert(kNrTables * (kPointsPerTable + 1 + 2) + 1 + 1 + kNrTempEntries * (2 + 1 + 1) ==
              DRV_EEPROM_CORR_DATA_SIZE);
static_assert(4 + 4 + 1 + 1 + 2 + 2 + DRV_EEPROM_CORR_DATA_SIZE + 1 + 3 ==
              DRV_EEPROM_CAL_RECORD_SIZE);
static_assert(4 + DRV_EEPROM_CAL_RECORD_SIZE == DRV_EEPROM_STORE_RECORD_SIZE);

// Appends little-endian fields to a byte buffer of known size.
class eeprom_Writer {
 public:
  explicit eeprom_Writer(std::uint8_t* pBytes) : mpBytes(pBytes) {}

  void U8(std::uint8_t v) { mpBytes[mPos++] = v; }
  void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xFFu));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFFu));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void Bytes(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) U8(p[i]);
  }

 private:
  std::uint8_t* mpBytes;
  std::size_t mPos = 0;
};

}  // namespace

std::array<std::uint8_t, DRV_EEPROM_CORR_DATA_SIZE> drv_EepromEncodeCorrData(
    const DRV_EEPROM_CORR_DATA& data) {
  std::array<std::uint8_t, DRV_EEPROM_CORR_DATA_SIZE> bytes{};
  eeprom_Writer w(bytes.data());
  for (std::size_t k = 0; k < kNrTables; ++k) {
    const DRV_EEPROM_FREQ_RESP_TABLE& table = data.freqResp[k];
    for (std::size_t i = 0; i < kPointsPerTable; ++i) w.I8(table.point[i]);
    w.U8(table.reserved);
    w.I16(table.offset);
  }
  w.I8(data.ifGainCorrA);
  w.I8(data.ifGainCorrB);
  for (std::size_t k = 0; k < kNrTempEntries; ++k) {
    const DRV_EEPROM_TEMP_ENTRY& entry = data.temperature[k];
    w.I16(entry.temperature);
    w.I8(entry.correction);
    w.U8(entry.reserved);
  }
  return bytes;
}

std::array<std::uint8_t, DRV_EEPROM_CAL_RECORD_SIZE> drv_EepromEncodeCalRecord(
    const DRV_EEPROM_CAL_RECORD& record) {
  std::array<std::uint8_t, DRV_EEPROM_CAL_RECORD_SIZE> bytes{};
  eeprom_Writer w(bytes.data());
  w.U32(record.date);
  w.U32(record.time);
  w.U8(record.calibrated);
  w.U8(record.reserved1);
  w.U16(record.calWordA);
  w.U16(record.calWordB);
  const auto corr = drv_EepromEncodeCorrData(record.corrData);
  w.Bytes(corr.data(), corr.size());
  w.U8(record.corrEnabled);
  for (std::uint8_t reserved : record.reserved2) w.U8(reserved);
  return bytes;
}

std::array<std::uint8_t, DRV_EEPROM_STORE_RECORD_SIZE> drv_EepromEncodeStoreRecord(
    std::int32_t version, const DRV_EEPROM_CAL_RECORD& record) {
  std::array<std::uint8_t, DRV_EEPROM_STORE_RECORD_SIZE> bytes{};
  eeprom_Writer w(bytes.data());
  w.U32(static_cast<std::uint32_t>(version));
  const auto cal = drv_EepromEncodeCalRecord(record);
  w.Bytes(cal.data(), cal.size());
  return bytes;
}

DRV_EEPROM_CAL_RECORD drv_EepromDefaultCalRecord() {
  DRV_EEPROM_CAL_RECORD record{};
  record.date = kDefaultDate;
  record.calWordA = kDefaultCalWordA;
  return record;
}

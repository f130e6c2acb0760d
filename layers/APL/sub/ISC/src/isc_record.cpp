// isc_record.cpp - the persistent record of the system setup: continent,
// PIN protection and PIN code in section 0x6400 of the calibration data
// object, and the PIN attempts.
//
// Layout (24 bytes): 0 reserved (12, kept as loaded), 12 PIN protection,
// 13 PIN code (4 digits and NUL), 18 padding (2), 20 continent (32-bit,
// little-endian).
#include <cstring>

#include "dob.h"
#include "idb.h"
#include "isc_factory.h"
#include "isc_local.h"

namespace {

constexpr std::size_t kReservedOffset = 0;
constexpr std::size_t kPinProtectionOffset = 12;
constexpr std::size_t kPinCodeOffset = 13;
constexpr std::size_t kPaddingOffset = 18;
constexpr std::size_t kContinentOffset = 20;
static_assert(kPinCodeOffset + ISC_PIN_CODE_SIZE == kPaddingOffset);
static_assert(kContinentOffset + 4 == ISC_INSTRUMENT_RECORD_SIZE);

// The section in the RAM calibration object, between its INIT and CLOSE.
std::uint8_t* spCalSection = nullptr;
isc_INSTRUMENT_RECORD sRecord{};
std::int16_t sPinAttemptsLeft = ISC_PIN_ATTEMPTS;

// The stored PIN: at most four characters, always terminated in its field.
void isc_StorePin(isc_INSTRUMENT_RECORD& record, const char* pPin) {
  record.pinCode.fill('\0');
  for (std::size_t i = 0; i + 1 < ISC_PIN_CODE_SIZE && pPin[i] != '\0'; ++i) {
    record.pinCode[i] = pPin[i];
  }
}

}  // namespace

void isc_EncodeRecord(const isc_INSTRUMENT_RECORD& record, std::uint8_t* pBytes) {
  std::memcpy(pBytes + kReservedOffset, record.reserved.data(), record.reserved.size());
  pBytes[kPinProtectionOffset] = record.pinProtection;
  std::memcpy(pBytes + kPinCodeOffset, record.pinCode.data(), ISC_PIN_CODE_SIZE);
  std::memcpy(pBytes + kPaddingOffset, record.padding.data(), record.padding.size());
  for (int i = 0; i < 4; ++i) {
    pBytes[kContinentOffset + i] = static_cast<std::uint8_t>(record.continent >> (8 * i));
  }
}

isc_INSTRUMENT_RECORD isc_DecodeRecord(const std::uint8_t* pBytes) {
  isc_INSTRUMENT_RECORD record{};
  std::memcpy(record.reserved.data(), pBytes + kReservedOffset, record.reserved.size());
  record.pinProtection = pBytes[kPinProtectionOffset];
  std::memcpy(record.pinCode.data(), pBytes + kPinCodeOffset, ISC_PIN_CODE_SIZE);
  std::memcpy(record.padding.data(), pBytes + kPaddingOffset, record.padding.size());
  record.continent = 0;
  for (int i = 0; i < 4; ++i) {
    record.continent |= ISC_CONTINENT{pBytes[kContinentOffset + i]} << (8 * i);
  }
  return record;
}

isc_INSTRUMENT_RECORD isc_DefaultRecord() {
  isc_INSTRUMENT_RECORD record{};
  record.pinProtection = 0;
  isc_StorePin(record, ISC_GetFactorySetting(ISC_FACTORY_SETTING::PIN_CODE));
  record.continent = CONTINENT_WORLD;
  return record;
}

isc_INSTRUMENT_RECORD& isc_Record() { return sRecord; }

void isc_InitRecord() {
  spCalSection = nullptr;
  sRecord = isc_DefaultRecord();
}

std::uint8_t isc_SaveRecord() {
  if (spCalSection == nullptr) return 0;
  isc_EncodeRecord(sRecord, spCalSection);
  return DOB_SaveRamCalDataObject();
}

CONTROL_TYPE ISC_Calibrate(CONTROL_TYPE control) {
  if (control == INIT) {
    std::uint8_t* pCalData = DOB_AllocateCalSection(
        ISC_CAL_SECTION_ID, ISC_CAL_SECTION_VERSION, static_cast<std::uint16_t>(ISC_INSTRUMENT_RECORD_SIZE));
    IDB_ASSERT(pCalData != NULL);
    spCalSection = pCalData;
    std::uint16_t version = 0;
    const std::uint8_t* pStored =
        DOB_ObtainCalSection(DOB_hRomCalDataObject, ISC_CAL_SECTION_ID, &version);
    if (pStored != nullptr && version == ISC_CAL_SECTION_VERSION) {
      std::memcpy(pCalData, pStored, ISC_INSTRUMENT_RECORD_SIZE);
      sRecord = isc_DecodeRecord(pCalData);
      // A damaged field must not reach past its bytes: the PIN is
      // compared within its five, the continent indexes a table.
      sRecord.pinCode[ISC_PIN_CODE_SIZE - 1] = '\0';
      if (sRecord.continent >= CONTINENT_MAX) sRecord.continent = CONTINENT_WORLD;
    } else {
      sRecord = isc_DefaultRecord();
      isc_SaveRecord();
    }
  } else if (control == CLOSE) {
    spCalSection = nullptr;
  }
  return control;
}

// ---------------------------------------------------------------------------
// PIN

void ISC_EnablePinProtection() {
  sRecord.pinProtection = 1;
  isc_SaveRecord();
  isc_Notify(ISC_REPORT::PIN_PROTECTION);
}

void ISC_DisablePinProtection() {
  sRecord.pinProtection = 0;
  isc_SaveRecord();
  isc_Notify(ISC_REPORT::PIN_PROTECTION);
}

std::uint8_t ISC_IsPinProtectionActive() { return sRecord.pinProtection; }

void ISC_SetPinCode(const char* pPin) {
  IDB_ASSERT_MSG(pPin != NULL, "p != NULL");
  isc_StorePin(sRecord, pPin);
  isc_SaveRecord();
}

bool ISC_CheckPinCode(const char* pPin) {
  IDB_ASSERT_MSG(pPin != NULL, "p != NULL");
  if (sPinAttemptsLeft <= 0) return false;
  // The stored PIN is terminated within its five bytes, so the comparison
  // ends there.
  return std::strncmp(pPin, sRecord.pinCode.data(), ISC_PIN_CODE_SIZE) == 0;
}

void ISC_ResetPinAttempts() { sPinAttemptsLeft = ISC_PIN_ATTEMPTS; }

void ISC_DecrementPinAttempts() {
  if (sPinAttemptsLeft > 0) --sPinAttemptsLeft;
}

std::int16_t ISC_GetPinAttemptsLeft() { return sPinAttemptsLeft; }

// ---------------------------------------------------------------------------
// Continent

std::uint8_t ISC_SetContinent(ISC_CONTINENT continent) {
  IDB_ASSERT(continent < CONTINENT_MAX);
  std::uint8_t status = 0;
  if (sRecord.continent != continent) {
    const ISC_CONTINENT previous = sRecord.continent;
    sRecord.continent = continent;
    if (isc_SaveRecord() == 0) {
      isc_Notify(ISC_REPORT::CONTINENT);
    } else {
      // Not stored: the continent stays the one the next start reads, so
      // that asking again stores it.
      sRecord.continent = previous;
      if (spCalSection != nullptr) isc_EncodeRecord(sRecord, spCalSection);
      status = 1;
    }
  }
  ISC_SetLanguage(LANGUAGE_ENGLISH);
  return status;
}

ISC_CONTINENT ISC_GetContinent() { return sRecord.continent; }

// isc_local.h - what the files of the ISC sub share.
#pragma once

#include <array>
#include <cstdint>

#include "isc.h"

inline constexpr std::size_t ISC_NR_OF_REPORTS = 13;

// Notifies the item's report; nothing before the reports are allocated.
void isc_Notify(ISC_REPORT report);
// INIT: every report 255.
void isc_InitReports();

// The RAM marker of the setup items.
inline constexpr std::uint32_t ISC_RAM_MARKER = 0xA5A5A5A5u;
bool isc_IsRamMarkerValid();
void isc_SetRamMarker();

// The simulator flag back to 0: the front end sets it once a process, before
// the first start, so only a process that starts the firmware again in
// another mode (a test program) clears it.
void isc_ClearSimulatorMode();

// The persistent record, field by field (offsets in the 24 bytes).
struct isc_INSTRUMENT_RECORD {
  std::array<std::uint8_t, 12> reserved;  // 0: kept as loaded
  std::uint8_t pinProtection;             // 12
  std::array<char, ISC_PIN_CODE_SIZE> pinCode;  // 13: four digits and NUL
  std::array<std::uint8_t, 2> padding;    // 18
  ISC_CONTINENT continent;                // 20, little-endian
};
void isc_EncodeRecord(const isc_INSTRUMENT_RECORD& record, std::uint8_t* pBytes);
isc_INSTRUMENT_RECORD isc_DecodeRecord(const std::uint8_t* pBytes);
// The default record: the factory PIN, zero reserved bytes, WORLD.
isc_INSTRUMENT_RECORD isc_DefaultRecord();
// The record in use; before the calibration object exists, the default.
isc_INSTRUMENT_RECORD& isc_Record();
// Writes the record into its section and saves the calibration object.
std::uint8_t isc_SaveRecord();  // 0 saved (or no record open yet), 1 failed
void isc_InitRecord();

// The battery manager's event function.
void isc_BatteryEvent(std::uint8_t event);
// The key processing's time-out function, and the phase and key time-out
// the automatic power-off set last.
void isc_AutoPowerOffExpired();
std::uint32_t isc_GetAutoPowerOffPhase();
std::uint32_t isc_GetAutoPowerOffTimeout();
// The set the report handler received last.
ISM_REPORT_SET isc_ReceivedReports();

// Parts of the phases, each in its own file.
void isc_InitBattery();
void isc_StartBattery();
void isc_InitAutoPowerOff();
void isc_StartRemoteLocal();
void isc_InitPrintJobs();
void isc_StartPrinterPort();
void isc_InitStores();
void isc_BuildStoreDeviceList();

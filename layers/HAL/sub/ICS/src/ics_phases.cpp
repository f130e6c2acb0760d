// ics_phases.cpp - phase routines of the ICS sub (instrument configuration).
#include <cstring>

#include "dob.h"
#include "hal_subs.h"
#include "ics_local.h"
#include "idb.h"

namespace {

// Opens and closes the configuration record inside the RAM calibration data. Calibrate INIT
// allocates the section, then fills it from the stored copy or from these defaults; CLOSE drops
// the pointer, and the control value is returned unchanged.
constexpr ICS_CONFIGURATION kDefaults = {"KVX3", "1234567890", "3.0", 0, 0};

}  // namespace

void ICS_Init() { ics_pCalData = nullptr; }

CONTROL_TYPE ICS_Calibrate(CONTROL_TYPE control) {
  if (control == INIT) {
    ics_pCalData = reinterpret_cast<ICS_CONFIGURATION*>(DOB_AllocateCalSection(
        ICS_CAL_SECTION_ID, ICS_CAL_SECTION_VERSION, sizeof(ICS_CONFIGURATION)));
    IDB_ASSERT_MSG(ics_pCalData != NULL, "pCalData != NULL");
    std::uint16_t version = 0;
    const std::uint8_t* pStored =
        DOB_ObtainCalSection(DOB_hRomCalDataObject, ICS_CAL_SECTION_ID, &version);
    // A record of another version may have another layout, so it is treated like a missing one and
    // replaced by the defaults.
    if (pStored != nullptr && version == ICS_CAL_SECTION_VERSION) {
      std::memcpy(ics_pCalData, pStored, sizeof(ICS_CONFIGURATION));
      // The record comes from a file: its texts end within their fields.
      ics_pCalData->modelType[ICS_MODEL_TYPE_LENGTH] = '\0';
      ics_pCalData->serialNumber[ICS_SERIAL_NUMBER_LENGTH] = '\0';
      ics_pCalData->version[ICS_VERSION_LENGTH] = '\0';
    } else {
      *ics_pCalData = kDefaults;
      // Saved at once, so the next start finds a stored record.
      DOB_SaveRamCalDataObject();
    }
  } else if (control == CLOSE) {
    ics_pCalData = nullptr;
  }
  return control;
}

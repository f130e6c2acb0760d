// drv_misc_cal.cpp - the board's calibration record and the interpolation
// helper.
//
// The record is kept decoded in RAM and written field by field (28 bytes,
// little-endian) into its section of the calibration data object whenever
// it changes. The calibration phase opens the section: a stored section of
// the same version is loaded, otherwise the defaults are written and saved.
#include <cstddef>
#include <cstring>

#include "dob.h"
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "idb.h"

namespace {

// Working copy that the rest of the driver reads through drv_MiscCal; it holds the defaults until
// DRV_MiscCalibrate(INIT) loads a stored section.
DRV_MISC_CAL_DATA sCalData = kDrvMiscCalDefaults;
std::uint8_t* pCalData = nullptr;  // the record's section, once opened

// Low byte first whatever the host's byte order: 3300 (0x0CE4) becomes 0xE4, 0x0C.
void cal_PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFFu);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t cal_GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Sets the channel to the value it already has, so that a changed calibration point can take
// effect at once; the new point must be in sCalData first.
void cal_Reapply(std::uint32_t channel) { DRV_SetDacValue(channel, DRV_GetDacValue(channel)); }

}  // namespace

// ---------------------------------------------------------------------------

void drv_MiscCalEncode(const DRV_MISC_CAL_DATA& cal, std::uint8_t* pBytes) {
  // The offsets must match drv_MiscCalDecode. A changed layout also needs a new
  // DRV_MISC_CAL_VERSION, or DRV_MiscCalibrate would decode an old section with the new offsets.
  cal_PutU16(pBytes + 0, cal.contrast0);
  cal_PutU16(pBytes + 2, cal.contrast50);
  cal_PutU16(pBytes + 4, cal.contrast100);
  cal_PutU16(pBytes + 6, cal.adcReading1);
  cal_PutU16(pBytes + 8, cal.adcValue1);
  cal_PutU16(pBytes + 10, cal.adcReading2);
  cal_PutU16(pBytes + 12, cal.adcValue2);
  cal_PutU16(pBytes + 14, cal.backlightNormal);
  cal_PutU16(pBytes + 16, cal.backlightDim1);
  cal_PutU16(pBytes + 18, cal.backlightDim2);
  pBytes[20] = cal.backlightDisabled;
  pBytes[21] = cal.reserved;
  cal_PutU16(pBytes + 22, cal.audio0);
  cal_PutU16(pBytes + 24, cal.audio100);
  cal_PutU16(pBytes + 26, cal.refMilliVolt);
}
static_assert(DRV_MISC_CAL_DATA_SIZE == 28, "the record ends at offset 28");

DRV_MISC_CAL_DATA drv_MiscCalDecode(const std::uint8_t* pBytes) {
  DRV_MISC_CAL_DATA cal{};
  cal.contrast0 = cal_GetU16(pBytes + 0);
  cal.contrast50 = cal_GetU16(pBytes + 2);
  cal.contrast100 = cal_GetU16(pBytes + 4);
  cal.adcReading1 = cal_GetU16(pBytes + 6);
  cal.adcValue1 = cal_GetU16(pBytes + 8);
  cal.adcReading2 = cal_GetU16(pBytes + 10);
  cal.adcValue2 = cal_GetU16(pBytes + 12);
  cal.backlightNormal = cal_GetU16(pBytes + 14);
  cal.backlightDim1 = cal_GetU16(pBytes + 16);
  cal.backlightDim2 = cal_GetU16(pBytes + 18);
  cal.backlightDisabled = pBytes[20];
  cal.reserved = pBytes[21];
  cal.audio0 = cal_GetU16(pBytes + 22);
  cal.audio100 = cal_GetU16(pBytes + 24);
  cal.refMilliVolt = cal_GetU16(pBytes + 26);
  return cal;
}

// The reference is writable: a change made through it stays in RAM until drv_MiscCalSave runs, as
// in DRV_SetBacklightDisabled.
DRV_MISC_CAL_DATA& drv_MiscCal() { return sCalData; }

void drv_MiscCalReset() {
  sCalData = kDrvMiscCalDefaults;
  pCalData = nullptr;
}

void drv_MiscCalSave() {
  // With no open section, before INIT or after CLOSE, setters still change the working copy but
  // nothing is stored.
  if (pCalData == nullptr) return;
  drv_MiscCalEncode(sCalData, pCalData);
  DOB_SaveRamCalDataObject();
}

void DRV_MiscCalibrate(CONTROL_TYPE control) {
  if (control == INIT) {
    pCalData = DOB_AllocateCalSection(DRV_MISC_CAL_SECTION_ID, DRV_MISC_CAL_VERSION,
                                      static_cast<std::uint16_t>(DRV_MISC_CAL_DATA_SIZE));
    IDB_ASSERT(pCalData != NULL);
    std::uint16_t version = 0;
    const std::uint8_t* pStored =
        DOB_ObtainCalSection(DOB_hRomCalDataObject, DRV_MISC_CAL_SECTION_ID, &version);
    // A section of another version may have a different layout, so the defaults replace it and no
    // conversion is tried.
    if ((pStored != nullptr) && (version == DRV_MISC_CAL_VERSION)) {
      // Filling the new section right away keeps its bytes equal to the working copy even if no
      // setter runs later.
      std::memcpy(pCalData, pStored, DRV_MISC_CAL_DATA_SIZE);
      sCalData = drv_MiscCalDecode(pCalData);
    } else {
      sCalData = kDrvMiscCalDefaults;
      drv_MiscCalSave();
    }
  } else if (control == CLOSE) {
    pCalData = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Calibration access

void DRV_SetContrastCal0(std::uint16_t value) {
  sCalData.contrast0 = value;
  drv_MiscCalSave();
  cal_Reapply(DRV_DAC_LCD_CONTRAST);
}

void DRV_SetContrastCal50(std::uint16_t value) {
  sCalData.contrast50 = value;
  drv_MiscCalSave();
  cal_Reapply(DRV_DAC_LCD_CONTRAST);
}

void DRV_SetContrastCal100(std::uint16_t value) {
  sCalData.contrast100 = value;
  drv_MiscCalSave();
  cal_Reapply(DRV_DAC_LCD_CONTRAST);
}

std::uint16_t DRV_GetContrastCal(std::uint32_t point) {
  switch (point) {
    case 0:
      return sCalData.contrast0;
    case 1:
      return sCalData.contrast50;
    case 2:
      return sCalData.contrast100;
    case 3:
      return kDrvMiscCalDefaults.contrast0;
    case 4:
      return kDrvMiscCalDefaults.contrast50;
    case 5:
      return kDrvMiscCalDefaults.contrast100;
    default:
      IDB_FATAL("point <= 5");
  }
}

void DRV_SetAudioCal0(std::uint16_t value) {
  sCalData.audio0 = value;
  drv_MiscCalSave();
  cal_Reapply(DRV_DAC_AUDIO_GAIN);
}

void DRV_SetAudioCal100(std::uint16_t value) {
  sCalData.audio100 = value;
  drv_MiscCalSave();
  cal_Reapply(DRV_DAC_AUDIO_GAIN);
}

// The reading is a 10-bit count; the value may be negative and is stored as its bit pattern, -50
// as 0xFFCE, which adc_Calibrated casts back. The two points need different readings, because
// drv_Interpolate asserts on equal ones.
void DRV_SetSlowAdcCal1(std::int16_t reading, std::int16_t value) {
  const std::int16_t x = reading;
  IDB_ASSERT(x >= 0);
  IDB_ASSERT(x <= 1023);
  sCalData.adcReading1 = static_cast<std::uint16_t>(reading);
  sCalData.adcValue1 = static_cast<std::uint16_t>(value);
  drv_MiscCalSave();
}

void DRV_SetSlowAdcCal2(std::int16_t reading, std::int16_t value) {
  const std::int16_t x = reading;
  IDB_ASSERT(x >= 0);
  IDB_ASSERT(x <= 1023);
  sCalData.adcReading2 = static_cast<std::uint16_t>(reading);
  sCalData.adcValue2 = static_cast<std::uint16_t>(value);
  drv_MiscCalSave();
}

void DRV_SetRefMilliVolt(std::uint16_t refMilliVolt) {
  // A value set here is also non-zero, which DRV_GetBatteryTemperature needs since it divides by
  // the reference.
  IDB_ASSERT_MSG((refMilliVolt >= 3000) && (refMilliVolt <= 3600),
                 "(refMilliVolt >= (UINT16)3000) && (refMilliVolt <= (UINT16)3600)");
  sCalData.refMilliVolt = refMilliVolt;
  drv_MiscCalSave();
}

// ---------------------------------------------------------------------------

std::int16_t drv_Interpolate(std::int16_t x, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                             std::int16_t y1) {
  // The points may come in descending order and x may lie outside them, which extrapolates; equal
  // x0 and x1 would divide by zero.
  IDB_ASSERT(x0 != x1);
  const std::int32_t dx = x1 - x0;
  // The slope part in tenths, so that its last digit can round the result. The product x * (y1 -
  // y0) must stay within about 214 million to fit 32 bits with the factor 10.
  const std::int32_t t = static_cast<std::int32_t>(x) * (y1 - y0) * 10 / dx;
  std::int32_t result = t / 10;
  if (t % 10 > 4) ++result;
  // Adds the line's value at x = 0. For x = 200 between (266, 100) and (140, 250), t is -2380 and
  // gives -238, the offset is -52500 / -126 = 416, and the result is 178.
  result += (static_cast<std::int32_t>(y0) * x1 - static_cast<std::int32_t>(y1) * x0) / dx;
  return static_cast<std::int16_t>(result);
}

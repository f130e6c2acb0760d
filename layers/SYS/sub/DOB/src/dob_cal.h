// dob_cal.h - the calibration data object: the persistent records of the
// firmware's subs as numbered sections of one record, written to and read
// from the calibration flash as one block. Included by dob.h.
//
// At start-up DOB_Startup takes the valid flash image (the ROM object),
// creates an empty RAM object and runs the CALIBRATE phase of every layer
// with INIT. An owning sub then appends its section to the RAM object
// (DOB_AllocateCalSection), fills it from the ROM object's section of the
// same id and version (DOB_ObtainCalSection) or with its defaults, and
// keeps the section's address. A sub that changes its section saves the
// RAM object (DOB_SaveRamCalDataObject).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t CAL_OBJECT_HEADER_SIZE = 24;  // header and section count
inline constexpr std::uint32_t CALIBRATION_OBJECT_SIZE = 2468;
inline constexpr std::uint32_t DOB_CAL_SECTION_HEADER_SIZE = 8;

struct DOB_CALIBRATION_DATA_OBJECT {
  DOB_DATA_OBJECT_ADMIN objectAdmin;  // time stamp: the last save
  std::uint32_t nrOfSections;
  std::uint8_t sections[CALIBRATION_OBJECT_SIZE - CAL_OBJECT_HEADER_SIZE];
};
static_assert(sizeof(DOB_CALIBRATION_DATA_OBJECT) == CALIBRATION_OBJECT_SIZE);
static_assert(offsetof(DOB_CALIBRATION_DATA_OBJECT, nrOfSections) == 20);
static_assert(offsetof(DOB_CALIBRATION_DATA_OBJECT, sections) == CAL_OBJECT_HEADER_SIZE);

// Head of a section; the owner's data follow it.
struct DOB_CAL_SECTION_HEADER {
  std::uint32_t length;     // 8 + the data size rounded up to a multiple of 4
  std::uint16_t sectionId;  // by convention the owning sub's trace code
  std::uint16_t version;    // of the section's data layout
};
static_assert(sizeof(DOB_CAL_SECTION_HEADER) == DOB_CAL_SECTION_HEADER_SIZE);
static_assert(offsetof(DOB_CAL_SECTION_HEADER, sectionId) == 4);
static_assert(offsetof(DOB_CAL_SECTION_HEADER, version) == 6);

// The RAM object (null before DOB_Startup and after it was closed) and the
// valid calibration image in the flash (null when none is valid). Read-only
// views of the DOB sub's own statics.
extern DOB_HANDLE const& DOB_hRamCalDataObject;
extern DOB_HANDLE const& DOB_hRomCalDataObject;

// Called once per section: (section id, length - 6, address of the
// section's version field, position: 0 first, 1 further, 2 last).
using DOB_CAL_WRITE_FUNCTION = void (*)(std::uint16_t sectionId, std::uint16_t length,
                                        std::uint8_t* pData, std::uint8_t position);
// Fills the span at pData (the version, then the data) of *pLength bytes;
// returns 0 on success.
using DOB_CAL_READ_FUNCTION = std::uint8_t (*)(std::uint8_t* pData, std::uint16_t* pLength);

// Run by DOB_Startup: fetches the ROM image, creates the RAM object and runs
// the CALIBRATE round with INIT. An owner that writes defaults during the
// round only asks for a save; one save runs after the round, so the flash
// never receives a partial image as its newest copy.
void DOB_OpenCalDataObject();
// Runs the CALIBRATE round with CLOSE and deletes the object.
void DOB_CloseCalDataObject(DOB_HANDLE hObject);

// A further calibration object without sections, for tests of the section
// services; null when `size` exceeds CALIBRATION_OBJECT_SIZE (a full pool
// asserts, as every creation). The RAM object is not touched.
DOB_HANDLE DOB_CreateCalibrationObject(std::uint32_t size);

// Writes a calibration object to the calibration flash (as
// DOB_WriteCalDataObject): 0 written, 1 failed.
std::uint8_t DOB_SaveCalibrationObject(DOB_HANDLE hObject);

// Appends a section to the RAM object and returns the address of its data
// (zeroed). Null when there is no RAM object or the section would not fit
// below CALIBRATION_OBJECT_SIZE: nothing is written then.
std::uint8_t* DOB_AllocateCalSection(std::uint16_t sectionId, std::uint16_t versionNr,
                                     std::uint16_t size);
// The data address of the first section `sectionId` of `hObject` (may be
// null) and its version at *pVersionNr; null when there is none. The walk
// stops at a section that does not fit the record, so a damaged image is
// never read beyond its record.
std::uint8_t* DOB_ObtainCalSection(DOB_HANDLE hObject, std::uint16_t sectionId,
                                   std::uint16_t* pVersionNr);
// The sum of the section lengths.
std::uint16_t CalculateCalSectionsSize(DOB_HANDLE hObject);

// Writes the RAM object to the calibration flash: 0 written, 1 failed.
// During the start-up round it only asks for the one save after the round
// and returns 0.
std::uint8_t DOB_SaveRamCalDataObject();
// Stamps the object with the system time and hands its header and sections
// to the flash writer (MIS_WriteCalibrationData): 0 written, 1 failed.
std::uint8_t DOB_WriteCalDataObject(DOB_HANDLE hObject);

// Calls `pWriteFunction` for every section in order.
void DOB_WriteCalSections(DOB_HANDLE hObject, DOB_CAL_WRITE_FUNCTION pWriteFunction);
// Lets `pReadFunction` fill the span (version and data, `length` bytes) of
// section `sectionId`. Returns 1 without calling it when there is no such
// section or `length` exceeds the span; the read function's result when
// that is not 0; else 1 when the stored version went up, 0 otherwise.
std::uint8_t DOB_ReadCalSection(DOB_HANDLE hObject, std::uint16_t sectionId, std::uint16_t length,
                                DOB_CAL_READ_FUNCTION pReadFunction);

// ---------------------------------------------------------------------------
// Records: the sections as a remote transfer moves them. A record's span is
// a 16-bit length word (big-endian, the count of the bytes behind it) and
// then the section's version and data as stored.

// Called once per record: (record id, span length with the length word,
// span, state: 0 first, 1 further, 2 last; a single record gets 2). The
// span is valid during the call only.
using DOB_CAL_RECORD_WRITE_FUNCTION = void (*)(std::uint16_t recordId, std::uint16_t length,
                                               const std::uint8_t* pData, std::uint8_t state);
// Calls `pWriteFunction` for every record of `hObject` in order.
void DOB_ForEachCalibrationRecord(DOB_HANDLE hObject, DOB_CAL_RECORD_WRITE_FUNCTION pWriteFunction);
// Lets `pReadFunction` read `length` bytes of record `recordId`'s span.
// Returns 1 without calling it when there is no such record or `length`
// exceeds the span; 1 when the read fails, brings no length word, or the
// received length word exceeds the bytes read after it. The section is
// written only on success (0), with the bytes read; the caller saves the
// object.
std::uint8_t DOB_PutCalibrationRecord(DOB_HANDLE hObject, std::uint16_t recordId,
                                      std::uint16_t length, DOB_CAL_READ_FUNCTION pReadFunction);

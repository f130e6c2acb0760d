// dob_cal.cpp - the calibration data object: opening at start-up, sections
// and saving to the calibration flash.
//
// The ROM object is an image read from the flash file, so its section
// count and lengths come from outside: every walk over sections stops at a
// section that is too short, not a multiple of 4 or runs past the record.
#include <array>
#include <cstring>

#include "dob_local.h"
#include "lib_time.h"
#include "sys.h"
#include "sys_upcalls.h"

namespace {

constexpr IDB_TRACE_CODE kCalTraceCode = 0x0200;
constexpr std::uint32_t kSectionArea = CALIBRATION_OBJECT_SIZE - CAL_OBJECT_HEADER_SIZE;

DOB_HANDLE sRamCalDataObject = nullptr;
DOB_HANDLE sRomCalDataObject = nullptr;
// Set while the start-up round of calibrate calls runs: saves are only
// asked for then, and one runs after the round.
bool sOpening = false;
bool sSaveRequested = false;
// One record's span while it is handed out or received: the largest
// section and its length word.
std::array<std::uint8_t, kSectionArea> sRecordSpan{};

DOB_CALIBRATION_DATA_OBJECT* dob_Calibration(DOB_HANDLE hObject) {
  return reinterpret_cast<DOB_CALIBRATION_DATA_OBJECT*>(hObject);
}

// A section of a calibration record as the walk found it.
struct dob_Section {
  DOB_CAL_SECTION_HEADER* pHeader;
  std::uint32_t offset;  // within the section area
};

// Calls `visit` (dob_Section) for each well-formed section in order; stops
// at the first malformed one. Returns the number of sections visited.
template <class VISIT>
std::uint32_t dob_ForEachSection(DOB_HANDLE hObject, VISIT visit) {
  if (hObject == nullptr) {
    return 0;
  }
  DOB_CALIBRATION_DATA_OBJECT* pCal = dob_Calibration(hObject);
  std::uint32_t offset = 0;
  std::uint32_t visited = 0;
  for (std::uint32_t i = 0; i < pCal->nrOfSections; ++i) {
    if (offset + DOB_CAL_SECTION_HEADER_SIZE > kSectionArea) {
      break;
    }
    auto* pHeader = reinterpret_cast<DOB_CAL_SECTION_HEADER*>(&pCal->sections[offset]);
    const std::uint32_t length = pHeader->length;
    if (length < DOB_CAL_SECTION_HEADER_SIZE || length % 4 != 0 || length > kSectionArea - offset) {
      break;
    }
    ++visited;
    if (!visit(dob_Section{pHeader, offset})) {
      break;
    }
    offset += length;
  }
  return visited;
}

dob_Section dob_FindSection(DOB_HANDLE hObject, std::uint16_t sectionId) {
  dob_Section found{nullptr, 0};
  dob_ForEachSection(hObject, [&](dob_Section section) {
    if (section.pHeader->sectionId == sectionId) {
      found = section;
      return false;
    }
    return true;
  });
  return found;
}

std::uint8_t* dob_SectionData(DOB_CAL_SECTION_HEADER* pHeader) {
  return reinterpret_cast<std::uint8_t*>(pHeader) + DOB_CAL_SECTION_HEADER_SIZE;
}

// The span a remote transfer moves: the version field and the data.
std::uint8_t* dob_SectionSpan(DOB_CAL_SECTION_HEADER* pHeader) {
  return reinterpret_cast<std::uint8_t*>(&pHeader->version);
}
std::uint16_t dob_SectionSpanLength(const DOB_CAL_SECTION_HEADER* pHeader) {
  return static_cast<std::uint16_t>(pHeader->length - offsetof(DOB_CAL_SECTION_HEADER, version));
}

void dob_AssertCalibration(DOB_HANDLE hObject) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hObject) == DOB_CALIBRATION, "%s",
                 "DOB_QueryDataObjectType((DOB_CALIBRATION_DATA_OBJECT *)hObject) == "
                 "DOB_CALIBRATION");
}

}  // namespace

DOB_HANDLE const& DOB_hRamCalDataObject = sRamCalDataObject;
DOB_HANDLE const& DOB_hRomCalDataObject = sRomCalDataObject;

void dob_ResetCalHandles() {
  sRamCalDataObject = nullptr;
  sRomCalDataObject = nullptr;
  sOpening = false;
  sSaveRequested = false;
}

void DOB_OpenCalDataObject() {
  sRomCalDataObject = static_cast<DOB_HANDLE>(MIS_GetCalibrationData());
  if (sRomCalDataObject != nullptr) {
    IDB_TRACE_LINE(kCalTraceCode, "Version Calibration Data Object in flash ROM is valid");
  } else {
    IDB_TRACE_LINE(kCalTraceCode, "Calibration Data Object in flash ROM is invalid");
  }
  sRamCalDataObject = DOB_CreateDataObject(DOB_CALIBRATION, 0);
  dob_Calibration(sRamCalDataObject)->nrOfSections = 0;

  sOpening = true;
  sSaveRequested = false;
  SYS_CalibrateAllLayers(INIT);
  sOpening = false;

  IDB_ASSERT_MSG(CAL_OBJECT_HEADER_SIZE + CalculateCalSectionsSize(DOB_hRamCalDataObject) <
                     CALIBRATION_OBJECT_SIZE,
                 "%s",
                 "(CAL_OBJECT_HEADER_SIZE + CalculateCalSectionsSize( DOB_hRamCalDataObject)) < "
                 "CALIBRATION_OBJECT_SIZE");
  if (sSaveRequested) {
    sSaveRequested = false;
    if (DOB_WriteCalDataObject(sRamCalDataObject) != 0) {
      IDB_TRACE_LINE(kCalTraceCode, "Calibration Data Object not saved");
    }
  }
}

void DOB_CloseCalDataObject(DOB_HANDLE hObject) {
  SYS_CalibrateAllLayers(CLOSE);
  DOB_DestroyDataObject(hObject);
  if (hObject == sRamCalDataObject) {
    sRamCalDataObject = nullptr;
  }
}

DOB_HANDLE DOB_CreateCalibrationObject(std::uint32_t size) {
  if (size > CALIBRATION_OBJECT_SIZE) {
    return nullptr;
  }
  DOB_HANDLE hObject = DOB_CreateDataObject(DOB_CALIBRATION, 0);
  dob_Calibration(hObject)->nrOfSections = 0;
  return hObject;
}

std::uint8_t DOB_SaveCalibrationObject(DOB_HANDLE hObject) {
  return DOB_WriteCalDataObject(hObject);
}

std::uint8_t* DOB_AllocateCalSection(std::uint16_t sectionId, std::uint16_t versionNr,
                                     std::uint16_t size) {
  if (sRamCalDataObject == nullptr) {
    return nullptr;
  }
  const std::uint32_t length = DOB_CAL_SECTION_HEADER_SIZE + ((size + 3u) & ~3u);
  const std::uint32_t used = CalculateCalSectionsSize(sRamCalDataObject);
  // Header and sections stay below the record size; nothing is written
  // for a section that would not fit.
  if (CAL_OBJECT_HEADER_SIZE + used + length >= CALIBRATION_OBJECT_SIZE) {
    IDB_TRACE_LINE(kCalTraceCode, "No room for calibration section %04x",
                   static_cast<unsigned>(sectionId));
    return nullptr;
  }
  DOB_CALIBRATION_DATA_OBJECT* pCal = dob_Calibration(sRamCalDataObject);
  auto* pHeader = reinterpret_cast<DOB_CAL_SECTION_HEADER*>(&pCal->sections[used]);
  pHeader->length = length;
  pHeader->sectionId = sectionId;
  pHeader->version = versionNr;
  std::memset(dob_SectionData(pHeader), 0, length - DOB_CAL_SECTION_HEADER_SIZE);
  ++pCal->nrOfSections;
  return dob_SectionData(pHeader);
}

std::uint8_t* DOB_ObtainCalSection(DOB_HANDLE hObject, std::uint16_t sectionId,
                                   std::uint16_t* pVersionNr) {
  IDB_ASSERT(pVersionNr != NULL);
  const dob_Section section = dob_FindSection(hObject, sectionId);
  if (section.pHeader == nullptr) {
    return nullptr;
  }
  *pVersionNr = section.pHeader->version;
  return dob_SectionData(section.pHeader);
}

std::uint16_t CalculateCalSectionsSize(DOB_HANDLE hObject) {
  dob_AssertCalibration(hObject);
  std::uint32_t size = 0;
  dob_ForEachSection(hObject, [&](dob_Section section) {
    size += section.pHeader->length;
    return true;
  });
  return static_cast<std::uint16_t>(size);
}

std::uint8_t DOB_SaveRamCalDataObject() {
  if (sOpening) {
    sSaveRequested = true;
    return 0;
  }
  if (sRamCalDataObject == nullptr) {
    return 1;
  }
  return DOB_WriteCalDataObject(sRamCalDataObject);
}

std::uint8_t DOB_WriteCalDataObject(DOB_HANDLE hObject) {
  dob_AssertCalibration(hObject);
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  hObject->timeStamp = now;
  return MIS_WriteCalibrationData(hObject,
                                  CAL_OBJECT_HEADER_SIZE + CalculateCalSectionsSize(hObject));
}

void DOB_WriteCalSections(DOB_HANDLE hObject, DOB_CAL_WRITE_FUNCTION pWriteFunction) {
  IDB_ASSERT(hObject != NULL);
  IDB_ASSERT(pWriteFunction != NULL);
  const std::uint32_t nrOfSections = dob_ForEachSection(hObject, [](dob_Section) { return true; });
  std::uint32_t index = 0;
  dob_ForEachSection(hObject, [&](dob_Section section) {
    std::uint8_t position = index == 0 ? 0 : 1;
    if (index + 1 == nrOfSections) {
      position = 2;
    }
    ++index;
    pWriteFunction(section.pHeader->sectionId, dob_SectionSpanLength(section.pHeader),
                   dob_SectionSpan(section.pHeader), position);
    return true;
  });
}

std::uint8_t DOB_ReadCalSection(DOB_HANDLE hObject, std::uint16_t sectionId, std::uint16_t length,
                                DOB_CAL_READ_FUNCTION pReadFunction) {
  IDB_ASSERT(pReadFunction != NULL);
  const dob_Section section = dob_FindSection(hObject, sectionId);
  if (section.pHeader == nullptr) {
    return 1;
  }
  // The read function fills `length` bytes: never more than the section holds.
  if (length > dob_SectionSpanLength(section.pHeader)) {
    return 1;
  }
  const std::uint16_t versionBefore = section.pHeader->version;
  const std::uint8_t result = pReadFunction(dob_SectionSpan(section.pHeader), &length);
  if (result != 0) {
    return result;
  }
  return section.pHeader->version > versionBefore ? 1 : 0;
}

namespace {

constexpr std::uint16_t kLengthWordSize = 2;

// The span of a record: the length word and the version and data.
std::uint16_t dob_RecordLength(const DOB_CAL_SECTION_HEADER* pHeader) {
  return static_cast<std::uint16_t>(kLengthWordSize + dob_SectionSpanLength(pHeader));
}

}  // namespace

void DOB_ForEachCalibrationRecord(DOB_HANDLE hObject, DOB_CAL_RECORD_WRITE_FUNCTION pWriteFunction) {
  IDB_ASSERT(pWriteFunction != NULL);
  const std::uint32_t nrOfRecords = dob_ForEachSection(hObject, [](dob_Section) { return true; });
  std::uint32_t index = 0;
  dob_ForEachSection(hObject, [&](dob_Section section) {
    const std::uint16_t spanLength = dob_SectionSpanLength(section.pHeader);
    sRecordSpan[0] = static_cast<std::uint8_t>(spanLength >> 8);
    sRecordSpan[1] = static_cast<std::uint8_t>(spanLength & 0xFF);
    std::memcpy(&sRecordSpan[kLengthWordSize], dob_SectionSpan(section.pHeader), spanLength);
    std::uint8_t state = index == 0 ? 0 : 1;
    if (index + 1 == nrOfRecords) {
      state = 2;
    }
    ++index;
    pWriteFunction(section.pHeader->sectionId, dob_RecordLength(section.pHeader),
                   sRecordSpan.data(), state);
    return true;
  });
}

std::uint8_t DOB_PutCalibrationRecord(DOB_HANDLE hObject, std::uint16_t recordId,
                                      std::uint16_t length, DOB_CAL_READ_FUNCTION pReadFunction) {
  IDB_ASSERT(pReadFunction != NULL);
  const dob_Section section = dob_FindSection(hObject, recordId);
  if (section.pHeader == nullptr || length > dob_RecordLength(section.pHeader)) {
    return 1;
  }
  // Read aside first: a record that arrives broken leaves the section as
  // it was.
  std::uint16_t received = length;
  if (pReadFunction(sRecordSpan.data(), &received) != 0 || received < kLengthWordSize ||
      received > length) {
    return 1;
  }
  const std::uint16_t lengthWord = static_cast<std::uint16_t>(sRecordSpan[0] << 8 | sRecordSpan[1]);
  const std::uint16_t behind = static_cast<std::uint16_t>(received - kLengthWordSize);
  if (lengthWord > behind) {
    return 1;
  }
  std::memcpy(dob_SectionSpan(section.pHeader), &sRecordSpan[kLengthWordSize], behind);
  return 0;
}

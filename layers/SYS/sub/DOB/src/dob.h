// dob.h - data objects: shared records through which results travel from
// the measurement processing to their consumers.
//
// All data objects live in one static pool of ten records. Each begins with
// the common header DOB_DATA_OBJECT_ADMIN, so a handle is the address of its
// record and of its header. Every created object is registered with the
// hand-over service (idh.h); a field of an object is read or written only
// while the object is locked there, and the accessors assert it.
//
// The records are storage formats: the dataset code keeps copies of them in
// its file and the calibration object is written to the calibration flash,
// byte for byte. Their layouts are pinned below by static_asserts and are
// little-endian.
//
// The accessors of each type: dob_trace.h, dob_marker.h, dob_power.h,
// dob_cal.h (included at the end of this header).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "kvx_types.h"
#include "lib_level.h"
#include "lib_time.h"

static_assert(std::endian::native == std::endian::little,
              "data object records are stored byte for byte in little-endian order");
static_assert(sizeof(LIB_TIME) == 8 && offsetof(LIB_TIME, milliseconds) == 4 &&
              offsetof(LIB_TIME, negative) == 6);

enum DOB_OBJECT_TYPE : std::uint32_t {
  DOB_TRACE = 1,
  DOB_MARKER = 2,
  DOB_POWER_SENSOR = 3,
  DOB_POWER = 4,
  DOB_CALIBRATION = 5,
};

// Header of every record (20 bytes).
struct DOB_DATA_OBJECT_ADMIN {
  std::uint32_t objectType;  // DOB_OBJECT_TYPE; 0 marks a free pool record
  std::uint8_t persistent;   // the object survives a restart of the firmware
  std::uint8_t reserved1[3];
  LIB_TIME timeStamp;
  std::uint8_t statusFlag;  // overload / uncalibrated (trace), counter failure (marker)
  std::uint8_t reserved2[3];
};
static_assert(sizeof(DOB_DATA_OBJECT_ADMIN) == 20);
static_assert(offsetof(DOB_DATA_OBJECT_ADMIN, persistent) == 4);
static_assert(offsetof(DOB_DATA_OBJECT_ADMIN, timeStamp) == 8);
static_assert(offsetof(DOB_DATA_OBJECT_ADMIN, statusFlag) == 16);

// A data object: the address of its pool record; null is no object.
using DOB_HANDLE = DOB_DATA_OBJECT_ADMIN*;

inline constexpr std::uint32_t DOB_NR_OF_DATA_OBJECTS = 10;
// Size of a pool record: the largest record, the trace.
inline constexpr std::uint32_t DOB_RECORD_SIZE = 2468;
// Value of the pool marker while the pool contents are valid across restarts.
inline constexpr std::uint32_t DOB_POOL_MARKER_VALID = 0xA5A5A5A5u;

// Bytes that save, recall and copy move for each copyable type.
inline constexpr std::uint32_t DOB_TRACE_COPY_SIZE = 2468;
inline constexpr std::uint32_t DOB_MARKER_COPY_SIZE = 108;
inline constexpr std::uint32_t DOB_POWER_COPY_SIZE = 40;

// ---------------------------------------------------------------------------
// Common operations

// Takes the free pool record with the highest index, initialises the header
// and the type's fields, stores `persistent` and registers the object with
// the hand-over service. No free record: "No free data object".
DOB_HANDLE DOB_CreateDataObject(DOB_OBJECT_TYPE type, std::uint8_t persistent);
// Unregisters the object (refused while consumer links are connected) and
// frees its record.
void DOB_DestroyDataObject(DOB_HANDLE hObject);

// The object's type; needs no lock.
std::uint32_t DOB_QueryDataObjectType(DOB_HANDLE hObject);
// The header fields; the object must be locked.
void DOB_SetDataObjectType(DOB_HANDLE hObject, std::uint32_t type);
LIB_TIME DOB_QueryTimeStamp(DOB_HANDLE hObject);
void DOB_SetTimeStamp(DOB_HANDLE hObject, const LIB_TIME* sTime);
std::uint8_t DOB_QueryStatusFlag(DOB_HANDLE hObject);
void DOB_SetStatusFlag(DOB_HANDLE hObject, std::uint8_t statusFlag);

// Copies as many bytes as the type copies (save: the source's type; recall
// and copy: the destination's), keeping the destination's persistent byte.
// A buffer is plain memory at least as large as the copy size. The caller
// holds the locks of the objects involved.
DOB_HANDLE DOB_SaveDataObject(DOB_HANDLE hDes, DOB_HANDLE hSrc);
void DOB_RecallDataObject(DOB_HANDLE hDes, DOB_HANDLE hSrc);
// Both objects must have the same type.
DOB_HANDLE DOB_CopyDataObject(DOB_HANDLE hDes, DOB_HANDLE hSrc);
// Asserts that the dataset code's save buffers can hold every copyable type.
void DOB_CheckSaveRecallSizes(std::uint32_t traceSaveSize, std::uint32_t otherSaveSize);

std::uint32_t DOB_QueryPoolMarker();
void DOB_SetPoolMarker(std::uint32_t marker);
// Frees all ten records; does not touch the hand-over service.
void DOB_FreeAllDataObjects();

#include "dob_cal.h"
#include "dob_marker.h"
#include "dob_power.h"
#include "dob_trace.h"

// Registers the test menu "DOB"; returns 0.
int DOB_RegisterTestMenu();

// sic_dob.h - data-object transfer records: trace, marker, power and
// power-sensor objects travel over the remote-control link as one complete
// block whose data is a record of a time stamp, a status flag and the
// object's fields, multi-byte values big-endian.
#pragma once

#include <cstdint>

#include "cpl.h"
#include "dob.h"

// Block ids of the records.
inline constexpr std::uint8_t TRACE_DOB_ID = 10;
inline constexpr std::uint8_t MARKER_DOB_ID = 11;
inline constexpr std::uint8_t POWER_DOB_ID = 12;
inline constexpr std::uint8_t POWER_SENSOR_DOB_ID = 13;

// The transfer buffer shared by sender and receiver ("CPLMTASK" only).
inline constexpr std::uint16_t MAX_DATA_SIZE = 2500;

// Record lengths.
inline constexpr std::uint16_t SIC_TRACE_RECORD_SIZE = 1251;       // one value per point
inline constexpr std::uint16_t SIC_TRACE_MINMAX_RECORD_SIZE = 2455;  // two values per point
inline constexpr std::uint16_t SIC_MARKER_RECORD_SIZE = 78;
inline constexpr std::uint16_t SIC_POWER_RECORD_SIZE = 29;
inline constexpr std::uint16_t SIC_POWER_SENSOR_RECORD_SIZE = 32;

// Point formats of a trace record.
inline constexpr std::uint8_t SIC_POINT_FORMAT_MAX = 0x84;
inline constexpr std::uint8_t SIC_POINT_FORMAT_MINMAX = 0xC4;

// Builds the object's record under a consumer lock and writes it as one
// complete block; no separator follows (the caller writes one).
CPL_STATUS SIC_SendDataObject(DOB_HANDLE hObject);
// Reads one complete block and fills the object (of `expectedType`) from
// it: 0 done, 1 refused (not one complete block, a block over
// MAX_DATA_SIZE with CPL_ERR_DATA_OUT_OF_RANGE, a read error, another
// type's id, a length other than the type's, a time stamp that is no date,
// and with CPL_ERR_DATA_OUT_OF_RANGE a wire code its table does not hold or
// a field outside what the object may hold, sic_dob_limits.h). A refused
// record leaves the object as it was.
std::uint8_t SIC_ReceiveDataObject(DOB_HANDLE hObject, DOB_OBJECT_TYPE expectedType);

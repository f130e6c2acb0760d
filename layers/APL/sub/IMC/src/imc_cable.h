// imc_cable.h - the cable models of the distance-to-fault measurement: a
// table of 15 named models that survives power-off, listed newest first,
// and the built-in ideal cable that stands in when none is chosen. The
// measurement setup names its cable model; "<none>" names none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib_time.h"
#include "mbb_dtf_types.h"

inline constexpr std::uint8_t IMC_NR_OF_CABLES = 15;
// A cable is the index of its table entry, 0 to 14.
using IMC_CABLE_HANDLE = std::uint8_t;
inline constexpr IMC_CABLE_HANDLE IMC_INVALID_CABLE_HANDLE = 255;

// The propagation velocities a cable model may have: velocity factors of
// 0.1 to 1, of the speed of light as the ideal cable takes it. Every
// velocity in the range leaves the distance-to-fault measurement lengths
// whose span it can sweep (3 or a few more to 1000 m); cable models from
// outside with another velocity, or with one that is not a number, are
// refused.
inline constexpr double IMC_CABLE_VELOCITY_MIN = 3.0e7;  // m/s
inline constexpr double IMC_CABLE_VELOCITY_MAX = 3.0e8;  // m/s
bool IMC_IsCableVelocityValid(double velocity);

inline constexpr std::size_t IMC_CABLE_NAME_SIZE = 16;   // 15 characters and the terminator
inline constexpr std::size_t IMC_CABLE_DESCR_SIZE = 33;  // 32 characters and the terminator

// One table entry (392 bytes).
#pragma pack(push, 4)
struct IMC_CABLE {
  std::uint8_t inUse;
  char name[IMC_CABLE_NAME_SIZE];
  char description[IMC_CABLE_DESCR_SIZE];
  std::uint8_t reserved[2];
  LIB_TIME time;
  DTF_CABLE_SPEC spec;
};
#pragma pack(pop)
static_assert(sizeof(IMC_CABLE) == 392);
static_assert(offsetof(IMC_CABLE, name) == 1 && offsetof(IMC_CABLE, description) == 17);
static_assert(offsetof(IMC_CABLE, time) == 52 && offsetof(IMC_CABLE, spec) == 60);

// The list: nodes 0 to 14 belong to the entries, 15 is the head sentinel
// and 16 the tail sentinel; 255 links nowhere.
struct IMC_CABLE_LIST_NODE {
  std::uint8_t prev;
  std::uint8_t next;
};
inline constexpr std::uint8_t IMC_CABLE_HEAD = 15;
inline constexpr std::uint8_t IMC_CABLE_TAIL = 16;
inline constexpr std::uint8_t IMC_NR_OF_CABLE_NODES = 17;

// Walks the list: the number of cables, the newest, the next older one
// (255 after the last).
std::uint8_t IMC_GetNrOfCables();
IMC_CABLE_HANDLE IMC_GetFirstCable();
IMC_CABLE_HANDLE IMC_GetNextCable(IMC_CABLE_HANDLE hCable);
// The cable whose name matches in its first 15 characters, whatever the
// letter case; 255 when none.
IMC_CABLE_HANDLE IMC_FindCable(const char* pName);
const char* IMC_GetCableName(IMC_CABLE_HANDLE hCable);
const char* IMC_GetCableDescription(IMC_CABLE_HANDLE hCable);
// Seconds in the low word, milliseconds and the negative flag above.
std::uint64_t IMC_GetCableTime(IMC_CABLE_HANDLE hCable);
const DTF_CABLE_SPEC* IMC_GetCableSpec(IMC_CABLE_HANDLE hCable);

const char* IMC_GetNoCableModelName();  // "<none>"
const char* IMC_GetIdealCableName();    // "ideal cable model"
std::uint64_t IMC_GetIdealCableTime();  // 0
const DTF_CABLE_SPEC* IMC_GetIdealCableSpec();

// Takes the lowest free entry (255 and no change when the table is full),
// copies at most 15 characters of the name and 32 of the description, the
// time and the cable data, lists it by its seconds and notifies
// IMC_REPORT_CABLE_LIST.
IMC_CABLE_HANDLE IMC_CreateCable(const char* pName, const char* pDescr, LIB_TIME time,
                                 const DTF_CABLE_SPEC* pSpec);
// Deletes a cable of the same name first, so a cable is replaced even when
// the table is full.
IMC_CABLE_HANDLE IMC_AddCable(const char* pName, const char* pDescr, LIB_TIME time,
                              const DTF_CABLE_SPEC* pSpec);
void IMC_DeleteCable(IMC_CABLE_HANDLE hCable);

// "cable.bin" in the FLASH folder: read at start, written at shutdown.
void IMC_LoadCableFile();
void IMC_SaveCableFile();

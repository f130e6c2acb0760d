// imc_local.h - inside the instrument control: the raw accessors of the
// setup record, its module statics, the reports, the RAM markers and the
// start-up parts of the dataset pool and the cable table.
#pragma once

#include <cstdint>
#include <string>

#include "idb.h"
#include "imc.h"

inline constexpr IDB_TRACE_CODE imc_TRACE_CODE = 0x6300;

// A time stamp as 64 bits: seconds in the low word, milliseconds and the
// negative flag above.
inline std::uint64_t imc_TimeAs64(LIB_TIME time) {
  return time.seconds | (static_cast<std::uint64_t>(time.milliseconds) << 32) |
         (static_cast<std::uint64_t>(time.negative) << 48);
}

// ---------------------------------------------------------------------------
// Raw accessors, one pair per field: imc_Get<Field>(st) reads setup st (0,
// 1, 2, or IMC_SETUP_FOCUS); imc_Set<Field>(st, value) stores the value in
// setup st (0, 1 or 2) unchanged and, for st 0 only, notifies the field's
// report(s), also when the value did not change.

#define IMC_DECLARE_FIELD(type, name, offset, report, report2, dflt) \
  type imc_Get##name(IMC_SETUP_INDEX st);                             \
  void imc_Set##name(IMC_SETUP_INDEX st, type value);
#define IMC_DECLARE_TEXT(name, offset, size, report, dflt) \
  const char* imc_Get##name(IMC_SETUP_INDEX st);            \
  void imc_Set##name(IMC_SETUP_INDEX st, const char* value);
#define IMC_DECLARE_PAD(offset, size)
IMC_SETUP_FIELDS(IMC_DECLARE_FIELD, IMC_DECLARE_TEXT, IMC_DECLARE_PAD)
#undef IMC_DECLARE_FIELD
#undef IMC_DECLARE_TEXT
#undef IMC_DECLARE_PAD

// The reference level in the setup's unit (with its RF input and offset);
// the setter converts back into dBm and asserts -80 to +20 dBm.
double imc_GetRefLevel(IMC_SETUP_INDEX st);
void imc_SetRefLevel(IMC_SETUP_INDEX st, double RefLevel);

// The indicator bits of IndicatorFlags; a setter changes only its bit and
// notifies IMC_REPORT_UNCAL_FLAGS for st 0.
std::uint8_t imc_GetRbwNotCoupled(IMC_SETUP_INDEX st);
std::uint8_t imc_GetVbwNotCoupled(IMC_SETUP_INDEX st);
std::uint8_t imc_GetSweepTimeNotCoupled(IMC_SETUP_INDEX st);
std::uint8_t imc_GetRefOffsetIsActive(IMC_SETUP_INDEX st);
std::uint8_t imc_GetDeviatesFromStandard(IMC_SETUP_INDEX st);
void imc_SetRbwNotCoupled(IMC_SETUP_INDEX st, std::uint8_t flag);
void imc_SetVbwNotCoupled(IMC_SETUP_INDEX st, std::uint8_t flag);
void imc_SetSweepTimeNotCoupled(IMC_SETUP_INDEX st, std::uint8_t flag);
void imc_SetRefOffsetIsActive(IMC_SETUP_INDEX st, std::uint8_t flag);
void imc_SetDeviatesFromStandard(IMC_SETUP_INDEX st, std::uint8_t flag);

// Module statics beside the setups (not part of the record).
double imc_GetPrevStartFreq();
void imc_SetPrevStartFreq(double freq);
double imc_GetPrevStopFreq();
void imc_SetPrevStopFreq(double freq);
std::uint8_t imc_GetLastZeroSpan();
void imc_SetLastZeroSpan(std::uint8_t zeroSpan);
std::uint8_t imc_GetRbwManualByUser();
void imc_SetRbwManualByUser(std::uint8_t manual);
std::uint8_t imc_GetZeroingState();
void imc_SetZeroingState(std::uint8_t state);

// ---------------------------------------------------------------------------
// Reports

// All 66 report numbers to ISM_NO_REPORT (from IMC_Init).
// The live setup just made of a new type (a PC's setup, a dataset made
// live) gets the window that type needs at once, before its first pass:
// the distance to fault the span of its cable length above 10 MHz, channel
// power its channel's window for a zero span. A screen still open (the
// centre box) then sets what the new type can take.
void imc_GiveTypeItsWindowOnEntry();
void imc_InitReports();
// Takes the 66 report numbers in the order of IMC_REPORT_ID.
void imc_AllocateReports();
// Subscribes IMC to its 66 reports.
void imc_Subscribe();
// Notifies the report of `id`. Before the reports are allocated there is
// no subscriber to tell, and nothing is notified.
void imc_Notify(IMC_REPORT_ID id);
// Whether `id` is in the set IMC_Notification is handling.
bool imc_IsReportPending(IMC_REPORT_ID id);
// Whether the system setup's report of the reflection permission is in
// that set.
bool imc_IsReflectionAllowedPending();

// ---------------------------------------------------------------------------
// RAM markers: 0xA5A5A5A5 while the record they guard is valid.

inline constexpr std::uint32_t IMC_RAM_MARKER_VALID = 0xA5A5A5A5u;
std::uint32_t& imc_SetupMarker();
std::uint32_t& imc_DatasetMarker();
std::uint32_t& imc_CableMarker();
// When the marker was cleared: the record as the next start would make it
// (the pool or the table empty), the marker valid again. Stores and the
// file save call them.
void imc_TakeDatasetDefaultsIfCleared();
void imc_TakeCableDefaultsIfCleared();
// The setups and the statics beside them as a new program finds them (all
// zero, the focus on the live setup): a cold start writes the defaults but
// keeps the standards, distances and flags it finds, so a second start in
// one process (a test's) would find an earlier start's; for tests.
void imc_ForgetSetups();

// ---------------------------------------------------------------------------
// Start-up parts of the pool and the table

// All 102 records zero, the list empty.
void imc_ClearDatasetPool();
// The 100 pool slots zero and the list empty; the manager forgets them as
// recall and activation datasets. The remote slot and the save buffer stay:
// they hold no stored memory but a transfer's and an open save dialog's.
void imc_ClearPooledDatasets();
// Empties the pool and checks the room of a dataset's images and setup.
void imc_InitDatasets();
// All entries free, the list empty.
void imc_InitCables();

// Sets a damaged file aside under "<name>.bad" (or ".bad2" and on when that
// exists) so that the next save cannot overwrite it, and says so on
// standard error with `damage` (what is wrong with it, after the file's
// path). A file that cannot be set aside is kept as an unreadable one is.
void imc_SetFileAside(const char* pFileName, const std::string& damage);
// Writes `size` bytes to "<name>.tmp" beside the target, brings them to
// the disk and renames them over the target; a failure leaves the
// previous file. A file kept since the start is not written. 0 done, 1
// failed (IMC_GetSaveFailure says why).
std::uint8_t imc_WriteFileSafely(const char* pFileName, const std::uint8_t* pData,
                                 std::uint32_t size);
// Reads the file into pData when it holds exactly `size` bytes. A file
// that does not exist is missing, and so is a folder in its place, which
// is set aside; one that exists and cannot be read is unreadable, reported
// on standard error and kept (no save writes over it) until a start reads
// it again.
enum class imc_READ_RESULT : std::uint8_t { READ, MISSING, WRONG_SIZE, UNREADABLE };
// No file kept and no save failed: what a firmware start knows.
void imc_ForgetFileStates();
imc_READ_RESULT imc_ReadWholeFile(const char* pFileName, std::uint8_t* pData, std::uint32_t size);

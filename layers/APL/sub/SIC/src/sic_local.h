// sic_local.h - inside the remote-command sub: the command table and its
// permissions, the handlers, the common steps of a handler, the setup-node
// sequences and the transfer buffer.
#pragma once

#include <cstdint>

#include "cpl.h"
#include "dob.h"
#include "idb.h"
#include "imc_setup.h"

inline constexpr IDB_TRACE_CODE sic_TRACE_CODE = 0x6600;

// ---------------------------------------------------------------------------
// Command table and permissions

inline constexpr std::uint8_t SIC_PERM_SERVICE = 0x01;
inline constexpr std::uint8_t SIC_PERM_ON = 0x02;
inline constexpr std::uint8_t SIC_PERM_STANDBY = 0x04;
// Command indexes 1..48: the row numbers of the table.
inline constexpr std::uint8_t sic_CPL_COMMAND_MIN = 0;
inline constexpr std::uint8_t sic_CPL_COMMAND_MAX = 49;
inline constexpr std::uint8_t SIC_NR_OF_COMMANDS = 48;

enum sic_COMMAND : std::uint8_t {
  SIC_CMD_GW = 1, SIC_CMD_FS, SIC_CMD_CI, SIC_CMD_CL, SIC_CMD_CM, SIC_CMD_CV, SIC_CMD_DD,
  SIC_CMD_DK, SIC_CMD_DS, SIC_CMD_EM, SIC_CMD_EO, SIC_CMD_EX, SIC_CMD_FM, SIC_CMD_GD,
  SIC_CMD_GL, SIC_CMD_GR, SIC_CMD_ID, SIC_CMD_IS, SIC_CMD_LD, SIC_CMD_LK, SIC_CMD_PC,
  SIC_CMD_PD, SIC_CMD_PK, SIC_CMD_PS, SIC_CMD_QC, SIC_CMD_QD, SIC_CMD_QI, SIC_CMD_QK,
  SIC_CMD_QM, SIC_CMD_QP, SIC_CMD_QS, SIC_CMD_QW, SIC_CMD_RB, SIC_CMD_RD, SIC_CMD_RE,
  SIC_CMD_RL, SIC_CMD_RI, SIC_CMD_RT, SIC_CMD_RW, SIC_CMD_SO, SIC_CMD_ST, SIC_CMD_VE,
  SIC_CMD_WB, SIC_CMD_WC, SIC_CMD_WD, SIC_CMD_WL, SIC_CMD_WT, SIC_CMD_WW,
};
static_assert(SIC_CMD_WW == SIC_NR_OF_COMMANDS);

// The table linked with the command loop (48 rows and the end row).
const CPL_COMM_DEF_ENTRY* sic_GetCommandTable();
// Whether the command may run in the instrument's state now; an index
// outside 1..48 is an assertion.
bool sic_IsCommandAllowed(std::uint8_t cplCommand);

// The consumer task group "SIC_CTG" of the result queries.
std::uint8_t sic_GetConsumerTaskGroup();

// The hooks around every command: "ISM_Sema" is held for every command,
// the sweep for every command that may change or read the measurement.
void sic_PreCommand(std::uint16_t header);
void sic_PostCommand(std::uint16_t header);
// Holds the sweep for the rest of the current command (once); the
// post-command hook continues it.
void sic_HoldSweep();

// The state each file keeps between commands, back to that of a fresh
// start: SIC_Init calls them all, so that a firmware started again in one
// process meets nothing of the last run (a hold, a transfer cut off).
void sic_ResetCommandState();
void sic_ResetMemoryWindow();
void sic_ResetRecordWrites();
void sic_ResetFeed();
void sic_ResetTraceQuery();
void sic_ResetScreenBuffer();
void sic_ResetTransferBuffer();
void sic_ResetKeyEvents();

// The common start of a handler: clears the status word, tests the
// permission; refused: flushes the line and answers "1" (false); allowed:
// answers "0" (true).
bool sic_BeginCommand(std::uint8_t cplCommand);
// The same without the "0", for a handler that answers after work of its
// own.
bool sic_BeginCommandWithoutAck(std::uint8_t cplCommand);
// The same as sic_BeginCommand, but a refusal answers "1" at once, leaving
// the line to the command loop (CL); so does every sic_RefuseLine of the
// command.
bool sic_BeginCommandWithoutFlush(std::uint8_t cplCommand);
// A parameter line that failed: flushes the rest of it (unless a separator
// read took its CR, or the command never flushes) and answers "1", having
// set `statusBits` first.
void sic_RefuseLine(std::uint16_t statusBits = 0);
// A value read well but out of range: CPL_ERR_DATA_OUT_OF_RANGE and "2".
void sic_RefuseValue();
// Reads the separator after a value: true when it is `expected`.
bool sic_ReadSeparatorIs(CPL_SEPARATOR expected);

// ---------------------------------------------------------------------------
// Handlers

void SIC_CplGW();
void SIC_CplFS();
void SIC_CplCI();
void SIC_CplCL();
void SIC_CplCM();
void SIC_CplCV();
void SIC_CplDD();
void SIC_CplDK();
void SIC_CplDS();
void SIC_CplEM();
void SIC_CplEO();
void SIC_CplEX();
void SIC_CplFM();
void SIC_CplGD();
void SIC_CplGL();
void SIC_CplGR();
void SIC_CplID();
void SIC_CplIS();
void SIC_CplLD();
void SIC_CplLK();
void SIC_CplPC();
void SIC_CplPD();
void SIC_CplPK();
void SIC_CplPS();
void SIC_CplQC();
void SIC_CplQD();
void SIC_CplQI();
void SIC_CplQK();
void SIC_CplQM();
void SIC_CplQP();
void SIC_CplQS();
void SIC_CplQW();
void SIC_CplRB();
void SIC_CplRD();
void SIC_CplRE();
void SIC_CplRL();
void SIC_CplRI();
void SIC_CplRT();
void SIC_CplRW();
void SIC_CplSO();
void SIC_CplST();
void SIC_CplVE();
void SIC_CplWB();
void SIC_CplWC();
void SIC_CplWD();
void SIC_CplWL();
void SIC_CplWT();
void SIC_CplWW();

// ---------------------------------------------------------------------------
// Dates and times from outside

// Year 1995-2131, month 1-12, the day within its month.
bool sic_IsCalendarDate(int year, int month, int day);
bool sic_IsTimeOfDay(int hour, int minute, int second);

// ---------------------------------------------------------------------------
// Setup nodes and data-object records

// Writes the 22 nodes of setup `st` as one block sequence ("#0" and 22
// blocks, the last with the last-block bit); no separator follows.
CPL_STATUS sic_WriteSetupNodes(IMC_SETUP_INDEX st);
// Reads a block sequence of nodes into setup `st` and checks the result
// whole with `psfCheck` (a dataset's setup is taken as it is; PS checks it
// as the live setup it becomes); true when the transfer failed (the record
// may then hold some of the nodes).
bool sic_ReadSetupNodes(IMC_SETUP_INDEX st,
                        bool (*psfCheck)(const IMC_SETUP*) = IMC_CheckSetup);

// The record of the object in the transfer buffer (the caller holds a
// lock); its length.
std::uint16_t sic_BuildDobRecord(DOB_HANDLE hObject);
// Fills the object from the record of `length` bytes in the transfer
// buffer (the caller holds a lock).
bool sic_ParseDobRecord(DOB_HANDLE hObject, std::uint16_t length);
std::uint8_t* sic_TransferBuffer();

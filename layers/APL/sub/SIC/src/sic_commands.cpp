// sic_commands.cpp - the command table with one permission byte per
// command, the permission test, the hooks around every command and the
// common steps of a handler.
#include <array>

#include "apl.h"
#include "isc.h"
#include "ism.h"
#include "sac_exec.h"
#include "sic_local.h"

namespace {

constexpr std::uint16_t sic_Header(const char (&name)[3]) {
  return static_cast<std::uint16_t>(name[0] + 256 * name[1]);
}

constexpr std::uint8_t kAll = SIC_PERM_SERVICE | SIC_PERM_ON | SIC_PERM_STANDBY;
constexpr std::uint8_t kOnService = SIC_PERM_SERVICE | SIC_PERM_ON;
constexpr std::uint8_t kService = SIC_PERM_SERVICE;
constexpr std::uint8_t kOn = SIC_PERM_ON;
// Selected by the initial and the off state: no command has it.
constexpr std::uint8_t kNoCommand = 0x80;

// Whether a command runs with the sweep held. kRunsOn: the handler only
// reads state that the sweep task does not write (identity, status words,
// clock, setup, items, calibration records, the memory window, stored
// datasets and cable models) and changes nothing, so the sweep need not
// stop for it; it still holds "ISM_Sema". QD holds the sweep itself when
// it sends the live measurement.
enum sic_SWEEP : std::uint8_t { kHeld, kRunsOn };

struct sic_ROW {
  CPL_COMM_DEF_ENTRY entry;
  std::uint8_t permission;
  sic_SWEEP sweep;
};

// In the order of the command indexes 1..48.
constexpr std::array<sic_ROW, SIC_NR_OF_COMMANDS> kRows = {{
    {{sic_Header("GW"), SIC_CplGW}, kAll, kHeld},
    {{sic_Header("FS"), SIC_CplFS}, kAll, kHeld},
    {{sic_Header("CI"), SIC_CplCI}, kService, kHeld},
    {{sic_Header("CL"), SIC_CplCL}, kService, kHeld},
    {{sic_Header("CM"), SIC_CplCM}, kOnService, kHeld},
    {{sic_Header("CV"), SIC_CplCV}, kAll, kRunsOn},
    {{sic_Header("DD"), SIC_CplDD}, kOnService, kHeld},
    {{sic_Header("DK"), SIC_CplDK}, kOnService, kHeld},
    {{sic_Header("DS"), SIC_CplDS}, kOnService, kHeld},
    {{sic_Header("EM"), SIC_CplEM}, kOnService, kHeld},
    {{sic_Header("EO"), SIC_CplEO}, kService, kHeld},
    {{sic_Header("EX"), SIC_CplEX}, kAll, kHeld},
    {{sic_Header("FM"), SIC_CplFM}, kService, kHeld},
    {{sic_Header("GD"), SIC_CplGD}, kAll, kHeld},
    {{sic_Header("GL"), SIC_CplGL}, kOn, kHeld},
    {{sic_Header("GR"), SIC_CplGR}, kOn, kHeld},
    {{sic_Header("ID"), SIC_CplID}, kAll, kRunsOn},
    {{sic_Header("IS"), SIC_CplIS}, kAll, kRunsOn},
    {{sic_Header("LD"), SIC_CplLD}, kOnService, kRunsOn},
    {{sic_Header("LK"), SIC_CplLK}, kOnService, kRunsOn},
    {{sic_Header("PC"), SIC_CplPC}, kOnService, kHeld},
    {{sic_Header("PD"), SIC_CplPD}, kOnService, kHeld},
    {{sic_Header("PK"), SIC_CplPK}, kOnService, kHeld},
    {{sic_Header("PS"), SIC_CplPS}, kOnService, kHeld},
    {{sic_Header("QC"), SIC_CplQC}, kService, kRunsOn},
    {{sic_Header("QD"), SIC_CplQD}, kOnService, kRunsOn},
    {{sic_Header("QI"), SIC_CplQI}, kOnService, kRunsOn},
    {{sic_Header("QK"), SIC_CplQK}, kOnService, kRunsOn},
    {{sic_Header("QM"), SIC_CplQM}, kOnService, kHeld},
    {{sic_Header("QP"), SIC_CplQP}, kOnService, kHeld},
    {{sic_Header("QS"), SIC_CplQS}, kOnService, kRunsOn},
    {{sic_Header("QW"), SIC_CplQW}, kOnService, kHeld},
    {{sic_Header("RB"), SIC_CplRB}, kService, kRunsOn},
    {{sic_Header("RD"), SIC_CplRD}, kOnService, kRunsOn},
    {{sic_Header("RE"), SIC_CplRE}, kAll, kRunsOn},
    {{sic_Header("RL"), SIC_CplRL}, kService, kRunsOn},
    {{sic_Header("RI"), SIC_CplRI}, kAll, kHeld},
    {{sic_Header("RT"), SIC_CplRT}, kOnService, kRunsOn},
    {{sic_Header("RW"), SIC_CplRW}, kService, kRunsOn},
    {{sic_Header("SO"), SIC_CplSO}, kAll, kHeld},
    {{sic_Header("ST"), SIC_CplST}, kAll, kRunsOn},
    {{sic_Header("VE"), SIC_CplVE}, kService, kRunsOn},
    {{sic_Header("WB"), SIC_CplWB}, kService, kHeld},
    {{sic_Header("WC"), SIC_CplWC}, kService, kHeld},
    {{sic_Header("WD"), SIC_CplWD}, kOnService, kHeld},
    {{sic_Header("WL"), SIC_CplWL}, kService, kHeld},
    {{sic_Header("WT"), SIC_CplWT}, kOnService, kHeld},
    {{sic_Header("WW"), SIC_CplWW}, kService, kHeld},
}};

constexpr std::array<CPL_COMM_DEF_ENTRY, SIC_NR_OF_COMMANDS + 1> sic_MakeTable() {
  std::array<CPL_COMM_DEF_ENTRY, SIC_NR_OF_COMMANDS + 1> table{};
  for (std::size_t i = 0; i < kRows.size(); ++i) table[i] = kRows[i].entry;
  table[SIC_NR_OF_COMMANDS] = {CPL_TABLE_END, nullptr};
  return table;
}

constexpr std::array<CPL_COMM_DEF_ENTRY, SIC_NR_OF_COMMANDS + 1> sic_CommandTable = sic_MakeTable();

constexpr std::array<std::uint8_t, SIC_NR_OF_COMMANDS> sic_MakePermissions() {
  std::array<std::uint8_t, SIC_NR_OF_COMMANDS> permissions{};
  for (std::size_t i = 0; i < kRows.size(); ++i) permissions[i] = kRows[i].permission;
  return permissions;
}

constexpr std::array<std::uint8_t, SIC_NR_OF_COMMANDS> sic_CommandPermission = sic_MakePermissions();

// Set while the current command holds the sweep: the post-command hook
// continues it.
bool sSweepHeld = false;

// Set once a separator read of the current command took the line's CR: a
// refusal then has nothing left to flush (a flush would take the client's
// next line).
bool sLineEnded = false;

// Set for a command whose malformed parts are answered without a flush
// (CL and its sub-commands): the line's rest is left to the command loop.
bool sNoFlush = false;

// A header of no row (a table linked for tests) holds the sweep.
bool sic_HoldsSweep(std::uint16_t header) {
  for (const sic_ROW& row : kRows) {
    if (row.entry.header == header) return row.sweep == kHeld;
  }
  return true;
}

std::uint8_t sic_StateBit() {
  switch (APL_GetState()) {
    case APL_STATE_ON: return SIC_PERM_ON;
    case APL_STATE_SERVICE: return SIC_PERM_SERVICE;
    case APL_STATE_STANDBY: return SIC_PERM_STANDBY;
    default: return kNoCommand;
  }
}

}  // namespace

const CPL_COMM_DEF_ENTRY* sic_GetCommandTable() { return sic_CommandTable.data(); }

bool sic_IsCommandAllowed(std::uint8_t cplCommand) {
  IDB_ASSERT_MSG(cplCommand > sic_CPL_COMMAND_MIN, "cplCommand > sic_CPL_COMMAND_MIN");
  IDB_ASSERT_MSG(cplCommand < sic_CPL_COMMAND_MAX, "cplCommand < sic_CPL_COMMAND_MAX");
  return (sic_CommandPermission[cplCommand - 1] & sic_StateBit()) != 0;
}

void sic_PreCommand(std::uint16_t header) {
  ISM_ObtainSemaphore();
  ISC_RestartAutoPowerOff();
  if (sic_HoldsSweep(header)) sic_HoldSweep();
}

void sic_PostCommand(std::uint16_t) {
  if (sSweepHeld) {
    sSweepHeld = false;
    SAC_ContinueSweep();
  }
  ISM_ReleaseSemaphore();
}

void sic_ResetCommandState() {
  sSweepHeld = false;
  sLineEnded = false;
  sNoFlush = false;
}

void sic_HoldSweep() {
  if (sSweepHeld) return;
  SAC_HoldSweep();
  sSweepHeld = true;
}

bool sic_BeginCommandWithoutAck(std::uint8_t cplCommand) {
  CPL_ClearStatusWord();
  sLineEnded = false;
  sNoFlush = false;
  if (!sic_IsCommandAllowed(cplCommand)) {
    CPL_SkipToMessageTerminator();
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return false;
  }
  return true;
}

bool sic_BeginCommandWithoutFlush(std::uint8_t cplCommand) {
  CPL_ClearStatusWord();
  sLineEnded = false;
  sNoFlush = true;
  if (!sic_IsCommandAllowed(cplCommand)) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return false;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  return true;
}

bool sic_BeginCommand(std::uint8_t cplCommand) {
  if (!sic_BeginCommandWithoutAck(cplCommand)) return false;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  return true;
}

void sic_RefuseLine(std::uint16_t statusBits) {
  if (statusBits != 0) CPL_SetStatusBits(statusBits);
  if (!sLineEnded && !sNoFlush) CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
}

void sic_RefuseValue() {
  CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
  CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
}

bool sic_ReadSeparatorIs(CPL_SEPARATOR expected) {
  CPL_SEPARATOR separator = CPL_NOSEP;
  const bool read = CPL_ReadSeparator(&separator) == CPL_DONE;
  if (read && separator == CPL_PMT) sLineEnded = true;
  return read && separator == expected;
}

// idb_itt.cpp - the test menu "IDB": trace output switched per layer, sub
// and user code.
#include <strings.h>

#include <cstdio>

#include "idb.h"
#include "itt.h"
#include "sys_subs.h"

namespace {

// Offers a test menu that switches trace output on or off for a layer, a subsystem or one user
// code of a subsystem. The three switching commands share idb_ControlCommand, which reads the
// arguments, looks up the names, reports the change and then calls the IDB function it was given.
// Mistakes in the input are reported as text and the command still returns 0, leaving the trace
// filter unchanged. The flags below persist between calls of the main command, which passes their
// address to ITT_RunMainCommand.
std::uint8_t sMainOnceFlags = 0;

constexpr const char* kWrongArguments = "Error: wrong number of parameters or wrong types";
constexpr std::size_t kNameSize = 40;

int idb_MainCommand() {
  // The lambda adapts IDB_Calibrate to the signature this table expects.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IDB_Init, IDB_Startup, IDB_Background, [](CONTROL_TYPE control) { IDB_Calibrate(control); },
      IDB_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The top hexadecimal digit of a code is the layer and the next one the subsystem: DRV, 0x1100,
// lies in HAL, 0x1000. The low byte stays 0 in the tables and leaves room for a user code.
struct idb_Code {
  const char* pName;
  std::uint16_t code;
};

constexpr idb_Code kLayers[] = {
    {"HAL", 0x1000}, {"IDP", 0x5000}, {"IGP", 0x4000}, {"IMP", 0x3000}, {"ISP", 0x2000},
    {"MRS", 0xA000}, {"PTS", 0xB000}, {"SYS", 0x0000}, {"APL", 0x6000},
};

constexpr idb_Code kSubs[] = {
    {"SIN", 0x0100}, {"DOB", 0x0200}, {"IDB", 0x0300}, {"IDH", 0x0400}, {"ITM", 0x0500},
    {"KRN", 0x0600}, {"LIB", 0x0700}, {"MON", 0x0800}, {"TXT", 0x0900}, {"ITT", 0x0A00},
    {"DRV", 0x1100}, {"MIS", 0x1200}, {"DIS", 0x1300}, {"SAC", 0x1400}, {"IOS", 0x1500},
    {"CTI", 0x1600}, {"ICS", 0x1700}, {"BAM", 0x2100}, {"CPL", 0x2200}, {"PIM", 0x2300},
    {"KBM", 0x2400}, {"STM", 0x2500}, {"MSS", 0x2500}, {"MMM", 0x3100}, {"MBB", 0x3200},
    {"IMM", 0x3300}, {"IBB", 0x3400}, {"EMM", 0x3500}, {"WIM", 0x5100}, {"VIM", 0x5200},
    {"GDI", 0x5400}, {"GDR", 0x5500}, {"UIR", 0x6100}, {"UIM", 0x6200}, {"ISM", 0x6300},
    {"ISC", 0x6400}, {"IMC", 0x6500}, {"IDC", 0x6600}, {"MSK", 0xA100}, {"LEX", 0xA200},
    {"EXT", 0xB100},
};

// The output devices a script may name. Every one of them is the host's one
// trace output here, so each switches the trace filter.
constexpr const char* kOutputs[] = {"DEBUGGERWIN", "SERIAL", "LOGFILE", "TESTTOOL"};

// Ignores case and returns null for an unknown name. It returns the entry and not its code because
// 0 is a valid code, that of SYS; the entry also supplies the table's spelling for the message.
template <std::size_t N>
const idb_Code* idb_FindCode(const idb_Code (&table)[N], const char* pName) {
  for (const idb_Code& entry : table) {
    if (::strcasecmp(entry.pName, pName) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

// Returns the table's own spelling, or null if unknown. The result only serves validation and the
// message, as the switch itself is the same for every output.
const char* idb_FindOutput(const char* pName) {
  for (const char* pOutput : kOutputs) {
    if (::strcasecmp(pOutput, pName) == 0) {
      return pOutput;
    }
  }
  return nullptr;
}

void idb_Print(const char* pFormat, const char* pOutput, const char* pName, int userCode) {
  char line[ITT_LINE_SIZE];
  // Layer and subsystem formats have no place for the user code; printf-style functions ignore
  // surplus arguments. A line that is too long is cut to the buffer.
  std::snprintf(line, sizeof(line), pFormat, pOutput, pName, userCode);
  ITT_OutputText(line);
}

using idb_Control = void (*)(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind);

// The body of "LO", "SO" and "UO": argument 1 a name of `table`, then (for
// "UO") a user code, then the control and the output keyword.
template <std::size_t N>
int idb_ControlCommand(const idb_Code (&table)[N], bool withUserCode, const char* pUnknown,
                       const char* pEnabled, const char* pDisabled, idb_Control control) {
  char name[kNameSize] = {};
  char output[kNameSize] = {};
  std::uint8_t userCode = 0;
  std::uint32_t controlType = 0;
  // A user code moves the later arguments by one: in "SO DOB ENABLE SERIAL" the control is
  // argument 2, in "UO DOB 5 ENABLE SERIAL" it is argument 3.
  const int next = withUserCode ? 3 : 2;
  // Evaluation stops at the first argument that cannot be read, and the user code is only asked
  // for when the command has one.
  if (ITT_GetParameter(ITT_PT_STRING, 1, name, sizeof(name)) != 0 ||
      (withUserCode && ITT_GetParameter(ITT_PT_UINT8, 2, &userCode) != 0) ||
      ITT_GetParameter(ITT_PT_CONTROL_TYPE, next, &controlType) != 0 ||
      ITT_GetParameter(ITT_PT_STRING, next + 1, output, sizeof(output)) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  const idb_Code* pEntry = idb_FindCode(table, name);
  if (pEntry == nullptr) {
    ITT_OutputText(pUnknown);
    return 0;
  }
  const char* pOutput = idb_FindOutput(output);
  if (pOutput == nullptr) {
    ITT_OutputText("Error: Unknown output type");
    return 0;
  }
  // Any other control must stop here, or it would be announced as disabled and passed on to the
  // control function.
  if (controlType != ENABLE && controlType != DISABLE) {
    ITT_OutputText("Error: Illegal control");
    return 0;
  }
  idb_Print(controlType == ENABLE ? pEnabled : pDisabled, pOutput, pEntry->pName, userCode);
  // The user code fills the low byte: DOB with 5 gives 0x0200 + 5 = 0x0205. Being eight bits wide,
  // it cannot spill into the subsystem digit. Without a user code it is 0 and the table's code is
  // passed as it stands.
  control(static_cast<IDB_TRACE_CODE>(pEntry->code + userCode),
          static_cast<CONTROL_TYPE>(controlType), IDB_TRACE);
  return 0;
}

int idb_SetupOutputCommand() {
  char output[80] = {};
  // The result is ignored, since the argument has no effect and may be left out.
  ITT_GetParameter(ITT_PT_STRING, 1, output, sizeof(output));
  ITT_OutputText("IDB_SetupStdOutput does nothing");
  return 0;
}

int idb_ResetOutputCommand() {
  ITT_OutputText("IDB_ResetStdOutput does nothing");
  return 0;
}

int idb_LayerCommand() {
  return idb_ControlCommand(kLayers, false, "Error: Unknown layer", "%s of layer %s enabled",
                            "%s of layer %s disabled", IDB_ControlLayerOutput);
}

int idb_SubsystemCommand() {
  return idb_ControlCommand(kSubs, false, "Error: Unknown subsystem", "%s of subsystem %s enabled",
                            "%s of subsystem %s disabled", IDB_ControlSubsystemOutput);
}

int idb_UserCodeCommand() {
  return idb_ControlCommand(kSubs, true, "Error: Unknown subsystem",
                            "%s of subsystem %s user defined code %d enabled",
                            "%s of subsystem %s user defined code %d disabled",
                            IDB_ControlUserOutput);
}

// The entry of null pointers ends the list; the menu below refers to the array without giving a
// count.
constexpr ITT_MENU_ITEM kIdbItems[] = {
    {idb_MainCommand, "MAIN", "Main Functions"},
    {idb_SetupOutputCommand, "O", "O <output>       : Setup output"},
    {idb_ResetOutputCommand, "R", "R                : Reset output"},
    {idb_LayerCommand, "LO", "LO <layer>  [ENABLE|DISABLE]"},
    {idb_SubsystemCommand, "SO", "SO <subsys> [ENABLE|DISABLE]"},
    {idb_UserCodeCommand, "UO", "UO <subsys> value [ENABLE|DISABLE]"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kIdbMenu{kIdbItems, "IDB", "Main Functions"};

}  // namespace

// Passes on the address of the menu, which is valid for the whole run because the menu and its
// items have static storage.
int IDB_RegisterTestMenu() { return ITT_AddMenu(&kIdbMenu); }

// cpl_itt.cpp - the test menu "CPL": the sub's phases, the command-table
// commands and the menu's rows.
#include <cctype>
#include <cstring>

#include "cpl_itt_local.h"
#include "idb.h"
#include "isp_subs.h"

// Reader and writer rows (cpl_itt_read.cpp, cpl_itt_write.cpp).
int cplitt_ReadCommandHeader();
int cplitt_ReadInt8();
int cplitt_ReadInt16();
int cplitt_ReadInt32();
int cplitt_ReadUInt8();
int cplitt_ReadUInt16();
int cplitt_ReadUInt32();
int cplitt_ReadNonDecNum();
int cplitt_ReadString();
int cplitt_ReadMnemonic();
int cplitt_ReadBlockHeader();
int cplitt_ReadBlockDataHex();
int cplitt_ReadBlockDataAscii();
int cplitt_ReadSeparator();
int cplitt_ReadTrace();
int cplitt_WriteSeparator();
int cplitt_WriteAcknowledge();
int cplitt_WriteInt8();
int cplitt_WriteInt16();
int cplitt_WriteInt32();
int cplitt_WriteUInt8();
int cplitt_WriteUInt16();
int cplitt_WriteUInt32();
int cplitt_WriteFloat10();
int cplitt_WriteNonDecNum();
int cplitt_WriteString();
int cplitt_WriteMnemonic();
int cplitt_WriteBlockHeader();
int cplitt_WriteBlockDataHex();
int cplitt_WriteBlockDataAscii();
int cplitt_WriteTrace();

namespace {

// Kept between runs of the MAIN row, because its address goes to ITT_RunMainCommand each time. It
// starts at zero once per process.
std::uint8_t sMainOnceFlags = 0;

// Hands the sub's five phase functions to the shared MAIN runner, which gets the table by
// reference and the flag byte by address. The table is static and constant, so it is built once
// and outlives the call.
int cplitt_MainCommand() {
  // The order of the entries fixes which phase each function serves. CPL_Calibrate goes in through
  // a lambda that takes the control value and returns nothing, so a result of CPL_Calibrate would
  // be dropped here.
  static constexpr ITT_PHASE_ROUTINES kRoutines{CPL_Init, CPL_Startup, CPL_Background,
                                                [](CONTROL_TYPE control) { CPL_Calibrate(control); },
                                                CPL_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// Stores the address of a test table in the script variable given as parameter 1. That variable is
// how a script later names the table to LinkCommDefTable. pUsage is the text reported when the
// variable can't be set.
int cplitt_DeclareTable(const CPL_COMM_DEF_ENTRY* pTable, const char* pUsage) {
  // ITT_SetParameter takes the address of the value to store, so the table pointer needs a
  // variable of its own. Passing pTable directly would offer the table's first bytes instead of
  // its address.
  const void* pAddress = pTable;
  if (ITT_SetParameter(ITT_PT_POINTER, 1, &pAddress) != 0) return cplitt_WrongArguments(pUsage);
  return 0;
}

// Only puts the address into the variable. CPL knows nothing of the table until LinkCommDefTable
// is run with the same variable.
int cplitt_DeclareCommDefTable1() {
  return cplitt_DeclareTable(kCplIttTable1, "DeclareCommDefTable1 @<variable>");
}
int cplitt_DeclareCommDefTable2() {
  return cplitt_DeclareTable(kCplIttTable2, "DeclareCommDefTable2 @<variable>");
}

// Takes the table address from parameter 1, links the table and returns the handle through
// parameter 2. A script runs one of the Declare rows first and keeps the handle for
// SelectCommDefTable and UnLinkCommDefTable.
int cplitt_LinkCommDefTable() {
  static constexpr const char* kUsage = "LinkCommDefTable @<table variable> @<handle variable>";
  void* pAddress = nullptr;
  if (ITT_GetParameter(ITT_PT_POINTER, 1, &pAddress) != 0) return cplitt_WrongArguments(kUsage);
  // Only the two declared test tables may be linked: any other address from
  // the script would be taken as a command table.
  const auto* pTable = static_cast<const CPL_COMM_DEF_ENTRY*>(pAddress);
  // The test compares addresses, not contents, so a null pointer or a copy of a table is turned
  // down as well, before CPL sees it.
  if (pTable != kCplIttTable1 && pTable != kCplIttTable2) return cplitt_WrongArguments(kUsage);
  const std::uint8_t handle = CPL_LinkCommDefTable(pTable);
  // Handle 0 stands for a failed link. The handles the other rows accept start at 1.
  if (handle == 0) IDB_FATAL("Error: No valid handle for command definition table returned.");
  if (ITT_SetParameter(ITT_PT_UINT8, 2, &handle) != 0) return cplitt_WrongArguments(kUsage);
  return 0;
}

// Reads the handle that LinkCommDefTable stored and unlinks that table. The range check is done
// here so that CPL is called only with 1 to MAX_COMM_DEF_TBLS.
int cplitt_UnLinkCommDefTable() {
  std::uint8_t handle = 0;
  // The read comes first in the condition, so the range is tested only on a handle that was really
  // fetched. A handle of 0 fails the lower bound and ends in the usage text.
  if (ITT_GetParameter(ITT_PT_UINT8, 1, &handle) != 0 || handle < 1 ||
      handle > MAX_COMM_DEF_TBLS) {
    return cplitt_WrongArguments("UnLinkCommDefTable @<handle variable>");
  }
  CPL_UnLinkCommDefTable(handle);
  return 0;
}

// Takes a handle under the same rule as UnLinkCommDefTable, 1 to MAX_COMM_DEF_TBLS, and makes that
// table the selected one.
int cplitt_SelectCommDefTable() {
  std::uint8_t handle = 0;
  if (ITT_GetParameter(ITT_PT_UINT8, 1, &handle) != 0 || handle < 1 ||
      handle > MAX_COMM_DEF_TBLS) {
    return cplitt_WrongArguments("SelectCommDefTable @<handle variable>");
  }
  CPL_SelectCommDefTable(handle);
  return 0;
}

// Looks up the client for a two-letter header and calls it directly from this menu row, without a
// command passing through the input queue. A client that reads parameters therefore still takes
// them from CPL's input during this call.
int cplitt_QueryClient() {
  // Eight bytes are more than two letters and a terminator need, so a somewhat longer word still
  // fits and is refused by the length test.
  char text[8] = {};
  if (ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text) != 0 || std::strlen(text) != 2) {
    return cplitt_WrongArguments("QueryClient <two-letter header>");
  }
  // The header is matched in upper case, so "aa" finds the client of "AA". The cast to unsigned
  // char is needed because toupper is undefined for negative values other than EOF.
  const auto first = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(text[0])));
  const auto second = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(text[1])));
  // The first letter goes into the low byte, the same packing as in the test tables: "AB" is 0x41
  // and 0x42, which gives 0x4241. Swapping the bytes would look up "BA".
  const CPL_COMMAND_HANDLER handler =
      CPL_QueryClient(static_cast<std::uint16_t>(first | (second << 8)));
  // An unknown header is reported as text only. The row still returns 0, as it does after a client
  // has run.
  if (handler == nullptr) {
    ITT_OutputText("Error: No client function found for command header.\n");
  } else {
    handler();
  }
  return 0;
}

// Each row holds the function, the word a script types and the help text. The words are the script
// interface, so renaming one breaks the scripts that use it. The row of null pointers at the end
// marks the end of the list and has to stay last.
constexpr ITT_MENU_ITEM kCplItems[] = {
    {cplitt_MainCommand, "MAIN", "Main Functions"},
    {cplitt_ClearOutputQueue, "ClearOutputQueue", "Remove all data from the RS232 OutputQueue"},
    {cplitt_ClearInputQueue, "ClearInputQueue", "Remove all data from the RS232 InputQueue"},
    {cplitt_ReadAsciiFromOutQ, "ReadAsciiFromOutQ", "Read Ascii code from the RS232 OutputQueue"},
    {cplitt_WriteAsciiToInQ, "WriteAsciiToInQ", "Write Ascii code to the RS232 InputQueue"},
    {cplitt_ReadHexFromOutQ, "ReadHexFromOutQ",
     "Read Hexadecimal code from the RS232 OutputQueue"},
    {cplitt_WriteHexToInQ, "WriteHexToInQ", "Write Hexadecimal code to the RS232 InputQueue"},
    {cplitt_DeclareCommDefTable1, "DeclareCommDefTable1", "Declare command definition table 1"},
    {cplitt_DeclareCommDefTable2, "DeclareCommDefTable2", "Declare command definition table 2"},
    {cplitt_LinkCommDefTable, "LinkCommDefTable", "Link a command definition table"},
    {cplitt_UnLinkCommDefTable, "UnLinkCommDefTable", "Unlink a command definition table"},
    {cplitt_SelectCommDefTable, "SelectCommDefTable", "Select a command definition table"},
    {cplitt_QueryClient, "QueryClient", "Query clients"},
    {cplitt_ClearStatusWord, "ClearStatusWord", "Clear the CPL Status Word"},
    {cplitt_SetStatusBit, "SetStatusBit", "Set a status bit in the CPL Status Word"},
    {cplitt_WriteStatusWord, "WriteStatusWord", "Write the CPL Status Word"},
    {cplitt_ReadStatusWordFromOutputQueue, "ReadStatusWordFromOutputQueue",
     "Read the CPL Status Word from the RS232 interface"},
    {cplitt_ReadCommandHeader, "ReadCommandHeader",
     "Read a command header from the RS232 interface"},
    {cplitt_ReadInt8, "ReadInt8", "Read a signed integer8 from the RS232 interface"},
    {cplitt_ReadInt16, "ReadInt16", "Read a signed integer16 from the RS232 interface"},
    {cplitt_ReadInt32, "ReadInt32", "Read a signed integer32 from the RS232 interface"},
    {cplitt_ReadUInt8, "ReadUInt8", "Read an unsigned integer8 from the RS232 interface"},
    {cplitt_ReadUInt16, "ReadUInt16", "Read an unsigned integer16 from the RS232 interface"},
    {cplitt_ReadUInt32, "ReadUInt32", "Read an unsigned integer32 from the RS232 interface"},
    {cplitt_ReadNonDecNum, "ReadNonDecNum",
     "Read a non-decimal numeric data from the RS232 interface"},
    {cplitt_ReadString, "ReadString", "Read a string from the RS232 interface"},
    {cplitt_ReadMnemonic, "ReadMnemonic", "Read a mnemonic from the RS232 interface"},
    {cplitt_ReadBlockHeader, "ReadBlockHeader", "Read a block header from the RS232 interface"},
    {cplitt_ReadBlockDataHex, "ReadBlockDataHex",
     "Read a block data of bytes from the RS232 interface"},
    {cplitt_ReadBlockDataAscii, "ReadBlockDataAscii",
     "Read a block data of ascii from the RS232 interface"},
    {cplitt_ReadSeparator, "ReadSeparator", "Read a separator from the RS232 interface"},
    {cplitt_ReadTrace, "ReadTrace", "Read a trace from the RS232 interface"},
    {cplitt_WriteSeparator, "WriteSeparator", "Write a separator to the RS232 interface"},
    {cplitt_WriteAcknowledge, "WriteAcknowledge", "Write an acknowledge to the RS232 interface"},
    {cplitt_WriteInt8, "WriteInt8", "Write a signed integer8 to the RS232 interface"},
    {cplitt_WriteInt16, "WriteInt16", "Write a signed integer16 to the RS232 interface"},
    {cplitt_WriteInt32, "WriteInt32", "Write a signed integer32 to the RS232 interface"},
    {cplitt_WriteUInt8, "WriteUInt8", "Write an unsigned integer8 to the RS232 interface"},
    {cplitt_WriteUInt16, "WriteUInt16", "Write an unsigned integer16 to the RS232 interface"},
    {cplitt_WriteUInt32, "WriteUInt32", "Write an unsigned integer32 to the RS232 interface"},
    {cplitt_WriteFloat10, "WriteFloat10", "Write a float10 to the RS232 interface"},
    {cplitt_WriteNonDecNum, "WriteNonDecNum", "Write a non-decimal number to the RS232 interface"},
    {cplitt_WriteString, "WriteString", "Write a string from the RS232 interface"},
    {cplitt_WriteMnemonic, "WriteMnemonic", "Write a mnemonic from the RS232 interface"},
    {cplitt_WriteBlockHeader, "WriteBlockHeader", "Write a block header from the RS232 interface"},
    {cplitt_WriteBlockDataHex, "WriteBlockDataHex",
     "Write a block byte data in from the RS232 interface"},
    {cplitt_WriteBlockDataAscii, "WriteBlockDataAscii",
     "Write a block ascii data from the RS232 interface"},
    {cplitt_WriteTrace, "WriteTrace", "Write a trace from the RS232 interface"},
    {cplitt_CheckStwAndClearOutQ, "CheckStwAndClearOutQ",
     "Check CPL Status Word and clear the Output Queue"},
    {nullptr, nullptr, nullptr},
};

// Ties the rows to the menu name "CPL".
constexpr ITT_MENU kCplMenu{kCplItems, "CPL", "Main Functions"};

}  // namespace

// Passes on the result of ITT_AddMenu. The menu has static storage, so the pointer given away
// stays valid for the life of the process.
int CPL_RegisterTestMenu() { return ITT_AddMenu(&kCplMenu); }

// psp_tables.cpp - the sensor commands, row by row: text, the two request
// tags its acknowledge repeats, and how a value follows the text.
#include <array>

#include "idb.h"
#include "psp_local.h"

namespace {

// The row number is the psp_Command value, so rows must keep that order; two swapped rows would
// send one command under the other's name. Rows without a value carry their own newline, while the
// three with a value leave it out because psp_SendCommand adds the number and the newline. Row 0
// has tag 0, so sending it leaves no request open.
constexpr std::array<psp_CommandDef, PSP_NR_OF_COMMANDS> kCommands = {{
    {"\n", 0, 0, PSP_NO_VALUE},                                // 0
    {"*IDN?\n", 11, 3, PSP_NO_VALUE},                          // 1
    {"*RST\n", 11, 1, PSP_NO_VALUE},                           // 2
    {"SENS:FUNC \"POW:AVG\"\n", 3, 10, PSP_NO_VALUE},          // 3
    {"SENS:AVER:STAT ON\n", 3, 4, PSP_NO_VALUE},               // 4
    {"SENS:AVER:COUN:AUTO ON\n", 3, 2, PSP_NO_VALUE},          // 5
    {"SENS:AVER:COUN:AUTO OFF\n", 3, 2, PSP_NO_VALUE},         // 6
    {"SENS:AVER:TCON MOV\n", 3, 5, PSP_NO_VALUE},              // 7
    {"SENS:POW:AVG:SMO:STAT ON\n", 4, 4, PSP_NO_VALUE},        // 8
    {"SENS:POW:AVG:APER", 4, 1, PSP_VALUE_E2},                 // 9
    {"SENS:AVER:COUN 16\n", 3, 1, PSP_NO_VALUE},               // 10
    {"SENS:AVER:COUN:AUTO:TYPE NSR\n", 3, 22, PSP_NO_VALUE},   // 11
    {"SENS:AVER:COUN:AUTO:NSR 0.05\n", 3, 21, PSP_NO_VALUE},   // 12
    {"SENS:AVER:COUN:AUTO:MTIM", 3, 18, PSP_VALUE_F1},         // 13
    {"SENS:FREQ", 3, 9, PSP_VALUE_E9},                         // 14
    {"INIT:IMM\n", 9, 3, PSP_NO_VALUE},                        // 15
    {"CAL:ZERO:AUTO once\n", 1, 2, PSP_NO_VALUE},              // 16
}};

}  // namespace

// The reference points into the constant table and stays valid for the whole run.
const psp_CommandDef& psp_GetCommand(psp_Command command) {
  IDB_ASSERT(command < PSP_NR_OF_COMMANDS);
  return kCommands[command];
}

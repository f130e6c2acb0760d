// cpl_itt_tables.cpp - the name tables of the test menu "CPL" and the
// common result line.
#include <cstdarg>
#include <cstdio>

#include "cpl_itt_local.h"

// Links the symbolic names used in scripts with the protocol's numeric values, and formats the
// lines the commands print. Commands hand a table to ITT_GetParameter to turn a keyword into its
// value, while cplitt_NameOf walks one to find the name for a value. The end of a table is known
// by its empty name and not by the value 0, which CPL_NOSEP and CPL_DONE use as well.
const ITT_KEYWORD kCplSeparatorNames[] = {
    {"CPL_NOSEP", CPL_NOSEP}, {"CPL_PMT", CPL_PMT}, {"CPL_PDS", CPL_PDS},
    {"CPL_RMT", CPL_RMT},     {"CPL_RDS", CPL_RDS}, {"", 0},
};

const ITT_KEYWORD kCplStatusNames[] = {
    {"CPL_DONE", CPL_DONE},
    {"CPL_WRITE_ABORTED", CPL_WRITE_ABORTED},
    {"CPL_ERROR", CPL_ERROR},
    {"CPL_MORE_AVAILABLE", CPL_MORE_AVAILABLE},
    {"CPL_READ_ABORTED", CPL_READ_ABORTED},
    {"CPL_TYPE_MISMATCH", CPL_TYPE_MISMATCH},
    {"CPL_SYNTAX_ERROR", CPL_SYNTAX_ERROR},
    {"", 0},
};

// Each row has to hold a single bit, as the decoder looks up one mask at a time. A bit without a
// row, such as 0x0008, is reported as undefined number 3.
const ITT_KEYWORD kCplStatusBitNames[] = {
    {"CPL_ERR_ILLEGAL_COMMAND", CPL_ERR_ILLEGAL_COMMAND},
    {"CPL_ERR_CHECKSUM_ERROR", CPL_ERR_CHECKSUM_ERROR},
    {"CPL_ERR_DATA_OUT_OF_RANGE", CPL_ERR_DATA_OUT_OF_RANGE},
    {"CPL_ERR_INVALID_NUM_OF_PARAMETERS", CPL_ERR_INVALID_NUM_OF_PARAMETERS},
    {"CPL_ERR_WRONG_DATA_FORMAT", CPL_ERR_WRONG_DATA_FORMAT},
    {"", 0},
};

const ITT_KEYWORD kCplFormatNames[] = {
    {"CPL_DEC_NUM", CPL_DEC_NUM}, {"CPL_BIN_NUM", CPL_BIN_NUM},
    {"CPL_HEX_NUM", CPL_HEX_NUM}, {"CPL_FLT_NUM", CPL_FLT_NUM}, {"", 0},
};

const ITT_KEYWORD kCplBlockStateNames[] = {
    {"CPL_BLK_BEGIN", CPL_BLK_BEGIN}, {"CPL_BLK_CONT", CPL_BLK_CONT},
    {"CPL_BLK_END", CPL_BLK_END},     {"CPL_BLK_COMPL", CPL_BLK_COMPL}, {"", 0},
};

const ITT_KEYWORD kCplAckNames[] = {
    {"CPL_ACK_OK", CPL_ACK_OK},
    {"CPL_ACK_SYNTAX_ERR", CPL_ACK_SYNTAX_ERR},
    {"CPL_ACK_EXEC_ERR", CPL_ACK_EXEC_ERR},
    {"CPL_ACK_FULL_ERR", CPL_ACK_FULL_ERR},
    {"CPL_ACK_IPM4", CPL_ACK_IPM4},
    {"CPL_ACK_IPM5", CPL_ACK_IPM5},
    {"CPL_ACK_IPM6", CPL_ACK_IPM6},
    {"CPL_ACK_IPM7", CPL_ACK_IPM7},
    {"CPL_ACK_IPM8", CPL_ACK_IPM8},
    {"CPL_ACK_IPM9", CPL_ACK_IPM9},
    {"", 0},
};

const char* cplitt_NameOf(const ITT_KEYWORD* pTable, std::uint32_t value) {
  for (const ITT_KEYWORD* pRow = pTable; pRow->pName != nullptr && pRow->pName[0] != '\0'; ++pRow) {
    if (pRow->value == value) return pRow->pName;
  }
  return nullptr;
}

void cplitt_Print(const char* pFormat, ...) {
  char line[ITT_LINE_SIZE * 2];
  va_list args;
  va_start(args, pFormat);
  // A longer line is cut to fit the buffer and still ends with a zero.
  std::vsnprintf(line, sizeof line, pFormat, args);
  va_end(args);
  ITT_OutputText(line);
}

// Takes a plain integer, so a value outside the enumeration can be shown: 7 prints as an undefined
// status.
void cplitt_PrintResult(const char* pFunction, std::uint32_t status) {
  if (const char* pName = cplitt_NameOf(kCplStatusNames, status); pName != nullptr) {
    cplitt_Print("Function: %s, returned status: %s", pFunction, pName);
  } else {
    cplitt_Print("Function: %s, returned an undefined status: %u", pFunction,
                 static_cast<unsigned>(status));
  }
}

// The fixed 1 lets a command return this call directly; commands that got as far as the protocol
// call return 0 whatever its status.
int cplitt_WrongArguments(const char* pUsage) {
  ITT_OutputText("Error: wrong number of parameters or wrong type");
  ITT_OutputText(pUsage);
  return 1;
}

// cpl.h - the remote-control protocol core: reading and writing the elements
// of the remote-control protocol on the com port CPL_PORT, the command
// tables and the command loop of task "CPLMTASK".
//
// The protocol is line-oriented ASCII with binary blocks inside: a command
// is a two-letter header ended by CR, answered by one acknowledge digit and
// CR; parameter lines and response data hold values separated by commas and
// ended by CR, or block sequences ("#0", then blocks of id, length, data and
// checksum). Command handlers call the readers and writers one element after
// the other. Only "CPLMTASK" (and the test commands, while it is idle) use
// them: the parser and writer state are single records without a lock.
#pragma once

#include <cstdint>

#include "kvx_types.h"

// Result of every reader and writer.
enum CPL_STATUS : std::uint8_t {
  CPL_DONE = 0,
  CPL_WRITE_ABORTED = 1,
  CPL_ERROR = 2,  // never produced here
  CPL_MORE_AVAILABLE = 3,
  CPL_READ_ABORTED = 4,
  CPL_TYPE_MISMATCH = 5,
  CPL_SYNTAX_ERROR = 6,
};

// Separators: readers produce NOSEP, PMT (CR read) and PDS (',' read);
// writers take NOSEP, RMT (CR) and RDS (',').
enum CPL_SEPARATOR : std::uint8_t {
  CPL_NOSEP = 0,
  CPL_PMT = 1,
  CPL_PDS = 2,
  CPL_RMT = 3,
  CPL_RDS = 4,
  CPL_SEPARATOR_MAX = 5,
};

enum CPL_NUM_FORMAT : std::uint8_t {
  CPL_DEC_NUM = 0,
  CPL_BIN_NUM = 1,  // "#B"
  CPL_HEX_NUM = 2,  // "#H"
  CPL_FLT_NUM = 3,  // not taken by the integer writers
};

// Position of a piece within a string, non-decimal number or block sequence.
enum CPL_BLK_STATE : std::uint8_t {
  CPL_BLK_BEGIN = 0,
  CPL_BLK_CONT = 1,
  CPL_BLK_END = 2,
  CPL_BLK_COMPL = 3,  // the whole item in one piece
  CPL_BLK_STATE_MAX = 4,
};

// Block ids of one byte (below 127) or two bytes (below 32767).
enum CPL_BLOCK_ID : std::uint8_t {
  CPL_BLOCK_ID_1BYTE = 0,
  CPL_BLOCK_ID_2BYTE = 1,
  CPL_BLOCK_ID_MAX = 2,
};
inline constexpr std::uint16_t BLOCK_ID_1BYTE_MAX = 127;
inline constexpr std::uint16_t BLOCK_ID_2BYTE_MAX = 32767;

enum CPL_ACK : std::uint8_t {
  CPL_ACK_OK = 0,
  CPL_ACK_SYNTAX_ERR = 1,
  CPL_ACK_EXEC_ERR = 2,
  CPL_ACK_FULL_ERR = 3,
  CPL_ACK_IPM4 = 4,
  CPL_ACK_IPM5 = 5,
  CPL_ACK_IPM6 = 6,
  CPL_ACK_IPM7 = 7,
  CPL_ACK_IPM8 = 8,
  CPL_ACK_IPM9 = 9,
};

// Bits of the status word.
inline constexpr std::uint16_t CPL_ERR_ILLEGAL_COMMAND = 0x0001;
inline constexpr std::uint16_t CPL_ERR_WRONG_DATA_FORMAT = 0x0002;
inline constexpr std::uint16_t CPL_ERR_DATA_OUT_OF_RANGE = 0x0004;
inline constexpr std::uint16_t CPL_ERR_INVALID_NUM_OF_PARAMETERS = 0x0020;
inline constexpr std::uint16_t CPL_ERR_CHECKSUM_ERROR = 0x4000;

// Read time-out of every byte: 10 s.
inline constexpr std::uint32_t CPL_READ_TIMEOUT = 10000;

// The longest block any command takes (a data-object record); a header of
// a longer one is none: its "#0" was text.
inline constexpr std::uint16_t CPL_MAX_BLOCK_LENGTH = 2500;

// Header codes of ReadCommandHeader besides a two-letter header.
inline constexpr std::uint16_t CPL_HEADER_INVALID = 0;
inline constexpr std::uint16_t CPL_HEADER_EMPTY = 1;

// The status word: readers set bits on errors; handlers clear it at the
// start of a command and set bits of their own.
std::uint16_t CPL_QueryStatusWord();
void CPL_ClearStatusWord();
void CPL_SetStatusBits(std::uint16_t bits);

// ---------------------------------------------------------------------------
// Readers. On CPL_READ_ABORTED (10 s without a byte, or ESC where the escape
// check is on) the element is abandoned and the next reader starts afresh.
// A syntax error pushes the offending byte back for the flush to the line's
// end, sets CPL_ERR_WRONG_DATA_FORMAT and returns CPL_SYNTAX_ERROR.

// The header as first letter + 256 x second (upper case), CPL_HEADER_EMPTY
// for a CR alone, CPL_HEADER_INVALID for anything else. Waits without limit
// and ignores ESC.
std::uint16_t ReadCommandHeader();

// One integer parameter, decimal or "#B"/"#H"; a value that does not fit is
// CPL_TYPE_MISMATCH with CPL_ERR_DATA_OUT_OF_RANGE.
CPL_STATUS CPL_ReadInt8(std::int8_t* pValue);
CPL_STATUS CPL_ReadInt16(std::int16_t* pValue);
CPL_STATUS CPL_ReadInt32(std::int32_t* pValue);
CPL_STATUS CPL_ReadUInt8(std::uint8_t* pValue);
CPL_STATUS CPL_ReadUInt16(std::uint16_t* pValue);
CPL_STATUS CPL_ReadUInt32(std::uint32_t* pValue);
// One decimal floating-point parameter.
CPL_STATUS CPL_ReadFloat32(float* pValue);
CPL_STATUS CPL_ReadFloat64(double* pValue);

// Pieces: `*pLength` gives the capacity and returns the count stored in this
// call; CPL_MORE_AVAILABLE asks for another call with fresh room. Nothing is
// stored beyond the capacity.
CPL_STATUS CPL_ReadNonDecimalNumData(std::uint8_t* pBuffer, std::uint16_t* pLength);
// Text parameters. A stored character that uses up the capacity returns
// CPL_MORE_AVAILABLE at once, so a text that ends is followed by a zero byte:
// a capacity of n reads at most n - 1 characters in one call.
CPL_STATUS CPL_ReadString(char* pBuffer, std::uint16_t* pLength);
CPL_STATUS CPL_ReadUnquotedString(char* pBuffer, std::uint16_t* pLength);
CPL_STATUS CPL_ReadMnemonic(char* pBuffer, std::uint16_t* pLength);

// Block sequences (read without the escape check: block data is binary).
// The header returns CPL_DONE for the sequence's last block, else
// CPL_MORE_AVAILABLE; the data of a block that is not empty follows with
// CPL_ReadBlockData or CPL_SkipBlockData, which also take its checksum.
// A length above CPL_MAX_BLOCK_LENGTH is no header (a stray "#0" in text):
// a syntax error, and the line ends at its next CR; a CR among the id and
// length bytes is that CR, and it and the bytes after it are left for the
// next reads. CPL_SkipBlockData, for a block the command does not take,
// reads it to its end as CPL_ReadBlockData would, each byte within the
// read's time-out.
CPL_STATUS CPL_ReadBlockHeader(CPL_BLOCK_ID typeOfBlockId, std::uint16_t* pBlockId,
                               std::uint16_t* pBlockLength);
CPL_STATUS CPL_ReadBlockData(std::uint8_t* pBuffer, std::uint16_t* pLength);
CPL_STATUS CPL_SkipBlockData();
// The id width of the block sequences of the line that runs, for the flush
// that skips them: one byte from each command header on, the width of the
// last CPL_ReadBlockHeader after it. A command whose blocks have two-byte
// ids sets it before it may refuse its line unread.
void CPL_SetLineBlockIdType(CPL_BLOCK_ID typeOfBlockId);

// NOSEP, PMT or PDS; any other byte stays for the next reader.
CPL_STATUS CPL_ReadSeparator(CPL_SEPARATOR* pSeparator);

// ---------------------------------------------------------------------------
// Writers: CPL_DONE, or CPL_WRITE_ABORTED at the first write the port took
// nothing of.

CPL_STATUS CPL_WriteInt8(std::int8_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteInt16(std::int16_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteInt32(std::int32_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteUInt8(std::uint8_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteUInt16(std::uint16_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteUInt32(std::uint32_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator);
// "%1.8e" and "%1.16e", locale-free.
CPL_STATUS CPL_WriteFloat32(float value, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteFloat64(double value, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteNonDecimalNum(CPL_NUM_FORMAT format, CPL_BLK_STATE state,
                                  const std::uint8_t* pData, std::uint16_t length,
                                  CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteString(CPL_BLK_STATE state, const char* pText, std::uint16_t length,
                           CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteUnquotedString(CPL_BLK_STATE state, const char* pText, std::uint16_t length,
                                   CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteMnemonic(const char* pText, CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteBlockHeader(CPL_BLK_STATE state, CPL_BLOCK_ID typeOfBlockId,
                                std::uint16_t blockId, std::uint16_t blockLength,
                                CPL_SEPARATOR separator);
CPL_STATUS CPL_WriteBlockData(CPL_BLK_STATE state, const std::uint8_t* pData,
                              std::uint16_t length);
CPL_STATUS CPL_WriteSeparator(CPL_SEPARATOR separator);
// The digit of `ack` and CR.
CPL_STATUS CPL_WriteAcknowledge(std::uint8_t ack);

// Non-empty, the first character neither '_' nor a digit, every other one a
// letter, a digit or '_'.
bool IsValidMnemonic(const char* pText);

// ---------------------------------------------------------------------------
// Command tables and the command loop.

using CPL_COMMAND_HANDLER = void (*)();
// A hook gets the header of the command that runs, so that the
// application can treat commands differently.
using CPL_HOOK = void (*)(std::uint16_t header);

// One row: header (first letter in the low byte, second in the high byte,
// upper case) and handler. A table ends with a row of header 0xFFFF.
struct CPL_COMM_DEF_ENTRY {
  std::uint16_t header;
  CPL_COMMAND_HANDLER handler;
};
inline constexpr std::uint16_t CPL_TABLE_END = 0xFFFF;
inline constexpr std::uint8_t MAX_COMM_DEF_TBLS = 1;

// Links `table` into the first free slot and returns its handle (1).
std::uint8_t CPL_LinkCommDefTable(const CPL_COMM_DEF_ENTRY* commDefTbl);
void CPL_UnLinkCommDefTable(std::uint8_t hCommDefTbl);
void CPL_SelectCommDefTable(std::uint8_t hCommDefTbl);
// The handler of `header` in the active table, or null; an unknown header
// (also one that arrives while no table is linked and active) sets
// CPL_ERR_ILLEGAL_COMMAND.
CPL_COMMAND_HANDLER CPL_QueryClient(std::uint16_t header);

// The hooks run before and after every command's handler, each with the
// command's header; null for none.
void CPL_SetPreCommandFunction(CPL_HOOK hook);
void CPL_SetPostCommandFunction(CPL_HOOK hook);

// ENABLE takes the remote-control port's line and makes "CPLMTASK" its
// owner; DISABLE gives the line up.
void CPL_ControlPort(CONTROL_TYPE control);

// Traces "empty conmmand !" and acknowledges CPL_ACK_OK.
void CPL_HandleEmptyCommand();
// Reads and discards up to and with the next CR (or until a read ends),
// pausing a tick where the line pauses. Block sequences of the line are
// skipped by their lengths, each block to its checksum (ids of the width
// CPL_SetLineBlockIdType gives); a "#0" whose length no command takes was
// text.
void CPL_SkipToMessageTerminator();

// The command loop (entry of "CPLMTASK").
void CPL_MainTask(std::uint32_t argc, std::uint32_t argv);

// Registers the test menu "CPL" with the test tool; 0.
int CPL_RegisterTestMenu();

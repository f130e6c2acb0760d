// cpl_local.h - what the files of the CPL sub share: the character classes,
// the parser and writer records and the byte level.
#pragma once

#include <array>
#include <cstdint>

#include "cpl.h"

enum CPL_CHAR_CLASS : std::uint8_t {
  CPL_CC_OTHER = 0,
  CPL_CC_LETTER = 1,
  CPL_CC_DIGIT = 2,
  CPL_CC_SIGN = 3,
  CPL_CC_HASH = 4,
  CPL_CC_SPACE = 5,  // white space
  CPL_CC_POINT = 7,
  CPL_CC_TERMINATOR = 8,
  CPL_CC_COMMA = 9,
  CPL_CC_ESCAPE = 10,
  CPL_CC_PUNCT = 11,
};
CPL_CHAR_CLASS cpl_ClassOf(std::uint8_t byte);

inline constexpr std::size_t cpl_TOKEN_SIZE = 64;

// The parser control record: one, shared by all readers.
struct cpl_CONTROL {
  std::uint8_t parseState;
  std::uint8_t parseInProgress;  // 0: the next reader starts a new element
  std::uint8_t pushBack;
  std::uint8_t pushBackByte;
  std::array<char, cpl_TOKEN_SIZE> token;  // also the writers' conversion buffer
  std::uint8_t tokenLength;
  // Caller's buffer of the string, non-decimal and block readers.
  std::uint8_t* pBuffer;
  std::uint16_t bufSize;  // room left
  std::uint16_t count;    // bytes stored in this call
  // Non-decimal digits of the byte being gathered.
  std::uint8_t digitValue;
  std::uint8_t digitCount;
  // Blocks.
  std::uint16_t blockId;
  std::uint16_t blockLength;  // data bytes left
  std::uint8_t rawId;         // bit 7: last block of the sequence
  std::uint8_t headerFound;
  std::uint8_t checksum;
  std::uint8_t idType;        // CPL_BLOCK_ID of the sequence being read
  std::uint8_t lineIdType;    // CPL_BLOCK_ID of the line's further sequences
  std::uint8_t inSequence;    // past its "#0", before the end of its last block
  // The id and length bytes of the block header being read.
  std::array<std::uint8_t, 4> headerBytes;
  std::uint8_t headerCount;
  // Bytes a reader gave back to the line (cpl_GiveBack), read before the
  // port's.
  std::array<std::uint8_t, 8> givenBack;
  std::uint8_t givenBackCount;
  // Where the bytes read so far leave the line (cpl_LINE_AT), and the quote
  // of the text it is in: the flush needs it to find block sequences.
  std::uint8_t lineAt;
  std::uint8_t lineQuote;
  // A read met a line break: the client that sent the command went, and
  // nothing more of the command comes. Every further read of it ends at
  // once; the next command's header read takes the line up again.
  std::uint8_t lineBroken;
};
cpl_CONTROL& cpl_Control();

// The line's elements as the bytes show them, whichever reader takes them:
// a sequence begins with "#0" at an element's start, never inside a quoted
// text; its binary bytes are the block readers' to tell apart.
enum cpl_LINE_AT : std::uint8_t {
  CPL_LINE_ELEMENT_START = 0,  // the line's start or after ',': white space
  CPL_LINE_HASH = 1,           // '#' began the element
  CPL_LINE_IN_ELEMENT = 2,
  CPL_LINE_QUOTED = 3,         // inside a quoted text
  CPL_LINE_QUOTE_END = 4,      // its quote read; a second one is a doubled quote
  CPL_LINE_SEQUENCE = 5,       // a block sequence, to the end of its last block
};
// A new line begins (the command header); every byte read from the port
// then moves it on.
void cpl_BeginLine();
void cpl_ScanLine(std::uint8_t byte);

// A new element: state 0, empty token; an element that returned
// CPL_MORE_AVAILABLE continues instead.
void cpl_BeginElement();
void cpl_EndElement();

// Byte level. Waits until all output has left, then reads one byte with the
// 10 s time-out; with `checkEscape` ESC also aborts the read. After a line
// break (lineBroken) it reads nothing and aborts.
CPL_STATUS cpl_ReadByte(std::uint8_t* pByte, bool checkEscape);
void cpl_PushBack(std::uint8_t byte);
// Returns bytes read from the port to the line, ahead of what it holds: they
// are read again as if they had not come yet (a new line scans them).
void cpl_GiveBack(const std::uint8_t* pBytes, std::uint8_t count);
CPL_STATUS cpl_WriteBytes(const void* pData, std::uint16_t length);
// CR for CPL_RMT, ',' for CPL_RDS, nothing otherwise.
CPL_STATUS cpl_WriteSep(std::uint8_t separator);

// The syntax error of every reader: the byte goes back for the flush, the
// element ends, CPL_ERR_WRONG_DATA_FORMAT is set.
CPL_STATUS cpl_SyntaxError(std::uint8_t byte);
// Ends an element at a separator: it is pushed back for CPL_ReadSeparator.
void cpl_EndAtSeparator(std::uint8_t byte);
bool cpl_IsSeparator(std::uint8_t byte);
bool cpl_IsSpace(std::uint8_t byte);

// Skips what a reader left of a block sequence (an error inside it): the
// rest of the current block, then each further block by its length, to the
// block marked last. Binary data are never taken for text, ESC included.
// Each block ends after its length's data and its checksum, as a block a
// command reads does; a block longer than any command takes is none (its
// "#0" was text). True when the read's time-out ended the line; false when
// the flush reads on for the line's CR (a "block header" that was none
// gives back a CR among its bytes and what followed).
bool cpl_SkipRestOfSequence();
// After the "#0" of a further sequence of the line, met by the flush: its
// ids have the line's width (CPL_SetLineBlockIdType).
bool cpl_SkipSequenceFromStart();

// The writers' state and the status word are cleared by the INIT phase.
void cpl_ResetFraming();
void cpl_ResetWriters();

// cpl_bytes.cpp - the byte level of the protocol, the parser record and the
// status word.
//
// Only "CPLMTASK" and the handlers it calls read and write here (the test
// commands only while it is idle), so the records need no lock.
#include <algorithm>

#include "cpl_local.h"
#include "idb.h"
#include "mss.h"

namespace {

cpl_CONTROL sControl{};
std::uint16_t sStatusWord = 0;

}  // namespace

cpl_CONTROL& cpl_Control() { return sControl; }

std::uint16_t CPL_QueryStatusWord() { return sStatusWord; }
void CPL_ClearStatusWord() { sStatusWord = 0; }
void CPL_SetStatusBits(std::uint16_t bits) { sStatusWord = static_cast<std::uint16_t>(sStatusWord | bits); }

void cpl_ResetFraming() {
  sStatusWord = 0;
  // All of it: a block or line cut off in the last run leaves its state.
  sControl = cpl_CONTROL{};
}

void cpl_BeginElement() {
  if (sControl.parseInProgress) return;
  sControl.parseInProgress = 1;
  sControl.inSequence = 0;
  sControl.parseState = 0;
  sControl.tokenLength = 0;
  sControl.digitValue = 0;
  sControl.digitCount = 0;
}

void cpl_EndElement() {
  sControl.parseInProgress = 0;
  sControl.inSequence = 0;
}

void cpl_BeginLine() {
  sControl.lineAt = CPL_LINE_ELEMENT_START;
  sControl.lineQuote = 0;
  sControl.lineIdType = CPL_BLOCK_ID_1BYTE;
}

void CPL_SetLineBlockIdType(CPL_BLOCK_ID typeOfBlockId) {
  IDB_ASSERT_MSG(typeOfBlockId < CPL_BLOCK_ID_MAX, "wrong block id");
  sControl.lineIdType = typeOfBlockId;
}

void cpl_ScanLine(std::uint8_t byte) {
  cpl_CONTROL& c = sControl;
  if (c.lineAt == CPL_LINE_SEQUENCE) return;  // binary
  const bool quote = byte == '\'' || byte == '"';
  if (cpl_ClassOf(byte) == CPL_CC_TERMINATOR) {
    // No text holds a CR: the line ends in any state.
    c.lineAt = CPL_LINE_ELEMENT_START;
    return;
  }
  switch (c.lineAt) {
    case CPL_LINE_QUOTED:
      if (byte == c.lineQuote) c.lineAt = CPL_LINE_QUOTE_END;
      return;
    case CPL_LINE_QUOTE_END:
      if (byte == c.lineQuote) {
        c.lineAt = CPL_LINE_QUOTED;
        return;
      }
      break;
    case CPL_LINE_ELEMENT_START:
      if (cpl_IsSpace(byte)) return;
      if (byte == '#') {
        c.lineAt = CPL_LINE_HASH;
        return;
      }
      if (quote) {
        c.lineAt = CPL_LINE_QUOTED;
        c.lineQuote = byte;
        return;
      }
      break;
    case CPL_LINE_HASH:
      if (byte == '0') {
        c.lineAt = CPL_LINE_SEQUENCE;
        return;
      }
      break;
    default:
      break;
  }
  c.lineAt = byte == ',' ? CPL_LINE_ELEMENT_START : CPL_LINE_IN_ELEMENT;
}

CPL_STATUS cpl_ReadByte(std::uint8_t* pByte, bool checkEscape) {
  // Not even a byte pushed back: it was the cut command's.
  if (sControl.lineBroken) return CPL_READ_ABORTED;
  if (sControl.pushBack) {
    sControl.pushBack = 0;
    *pByte = sControl.pushBackByte;
    return CPL_DONE;
  }
  if (sControl.givenBackCount > 0) {
    *pByte = sControl.givenBack[0];
    --sControl.givenBackCount;
    std::copy_n(sControl.givenBack.begin() + 1, sControl.givenBackCount,
                sControl.givenBack.begin());
  } else {
    // An answer is on the wire before the instrument waits for the request.
    MSS_WaitTransmitComplete(CPL_PORT);
    if (MSS_ReadComPort(CPL_PORT, pByte, 1, CPL_READ_TIMEOUT) != 1) {
      // A break ends the whole command, as its time-out would have: else a
      // later read (the flush to the line's end) would take the next
      // client's first bytes for the rest of this one.
      if (MSS_TakeLineBreak(CPL_PORT)) sControl.lineBroken = 1;
      return CPL_READ_ABORTED;
    }
  }
  cpl_ScanLine(*pByte);
  if (checkEscape && cpl_ClassOf(*pByte) == CPL_CC_ESCAPE) return CPL_READ_ABORTED;
  return CPL_DONE;
}

void cpl_PushBack(std::uint8_t byte) {
  sControl.pushBack = 1;
  sControl.pushBackByte = byte;
}

void cpl_GiveBack(const std::uint8_t* pBytes, std::uint8_t count) {
  cpl_CONTROL& c = sControl;
  IDB_ASSERT_MSG(c.givenBackCount + count <= c.givenBack.size(), "bytes given back");
  std::copy_backward(c.givenBack.begin(), c.givenBack.begin() + c.givenBackCount,
                     c.givenBack.begin() + c.givenBackCount + count);
  std::copy_n(pBytes, count, c.givenBack.begin());
  c.givenBackCount = static_cast<std::uint8_t>(c.givenBackCount + count);
}

CPL_STATUS cpl_WriteBytes(const void* pData, std::uint16_t length) {
  if (length == 0) return CPL_DONE;
  const std::uint16_t written = MSS_WriteComPort(CPL_PORT, pData, length, 0);
  return written == 0 ? CPL_WRITE_ABORTED : CPL_DONE;
}

CPL_STATUS cpl_WriteSep(std::uint8_t separator) {
  if (separator == CPL_RMT) return cpl_WriteBytes("\r", 1);
  if (separator == CPL_RDS) return cpl_WriteBytes(",", 1);
  return CPL_DONE;
}

CPL_STATUS cpl_SyntaxError(std::uint8_t byte) {
  cpl_PushBack(byte);
  cpl_EndElement();
  CPL_SetStatusBits(CPL_ERR_WRONG_DATA_FORMAT);
  return CPL_SYNTAX_ERROR;
}

void cpl_EndAtSeparator(std::uint8_t byte) {
  cpl_PushBack(byte);
  cpl_EndElement();
}

bool cpl_IsSeparator(std::uint8_t byte) {
  const CPL_CHAR_CLASS c = cpl_ClassOf(byte);
  return c == CPL_CC_TERMINATOR || c == CPL_CC_COMMA;
}

bool cpl_IsSpace(std::uint8_t byte) { return cpl_ClassOf(byte) == CPL_CC_SPACE; }

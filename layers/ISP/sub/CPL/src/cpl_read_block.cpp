// cpl_read_block.cpp - reading block sequences: "#0", then blocks of id,
// length, data and checksum; bit 7 of a block's first id byte marks the
// sequence's last block.
//
// Read without the escape check (block data is binary). A block header puts
// the reader into the data state; the block ends after its checksum, read
// by CPL_ReadBlockData or CPL_SkipBlockData, or at once for an empty block,
// whose checksum byte the header reader takes and checks itself.
#include "cpl_local.h"
#include "idb.h"

namespace {

enum : std::uint8_t {
  kStart = 0,     // white space, then '#'
  kZero = 1,      // the '0' of "#0"
  kFirstId = 2,   // the first id byte (also of every later block)
  kSecondId = 3,  // the low byte of a two-byte id
  kLengthHigh = 4,
  kLengthLow = 5,
  kData = 6,
  kEmptyChecksum = 7,  // the checksum of an empty block
};

bool block_IsLast(const cpl_CONTROL& c) { return (c.rawId & 0x80) != 0; }

// The block's checksum byte has been read: the block ends, and with it the
// sequence after its last block; else the next block's id follows.
CPL_STATUS block_End(cpl_CONTROL& c, std::uint8_t checksum) {
  c.headerFound = 0;
  if (block_IsLast(c)) {
    cpl_EndElement();
    c.lineAt = CPL_LINE_IN_ELEMENT;
  } else {
    c.parseState = kFirstId;
  }
  if (checksum != c.checksum) {
    CPL_SetStatusBits(CPL_ERR_CHECKSUM_ERROR);
    return CPL_SYNTAX_ERROR;
  }
  return CPL_DONE;
}

// What is left of the line after a read that failed is unknown: the flush
// reads it for its CR.
CPL_STATUS block_Aborted(CPL_STATUS status) {
  cpl_EndElement();
  cpl_Control().lineAt = CPL_LINE_IN_ELEMENT;
  return status;
}

// One id or length byte of a block header (parse state kFirstId to
// kLengthLow); true once its length is complete.
bool block_TakeHeaderByte(cpl_CONTROL& c, std::uint8_t b) {
  if (c.parseState == kFirstId) c.headerCount = 0;
  c.headerBytes[c.headerCount++] = b;
  switch (c.parseState) {
    case kFirstId:
      c.rawId = b;
      c.blockId = static_cast<std::uint16_t>(b & 0x7F);
      c.parseState = c.idType == CPL_BLOCK_ID_2BYTE ? kSecondId : kLengthHigh;
      return false;
    case kSecondId:
      c.blockId = static_cast<std::uint16_t>((c.blockId << 8) | b);
      c.parseState = kLengthHigh;
      return false;
    case kLengthHigh:
      c.blockLength = static_cast<std::uint16_t>(b << 8);
      c.parseState = kLengthLow;
      return false;
    default:  // kLengthLow
      c.blockLength = static_cast<std::uint16_t>(c.blockLength | b);
      return true;
  }
}

bool block_InHeader(const cpl_CONTROL& c) {
  return c.parseState >= kFirstId && c.parseState <= kLengthLow;
}

// A CR among the id and length bytes of a block longer than any command
// takes: the "header" is none, the line ended at that CR. The CR and every
// byte after it go back to the line, so the next line arrives whole. False
// when the header holds no CR.
bool block_GiveBackFromCr(cpl_CONTROL& c) {
  for (std::uint8_t i = 0; i < c.headerCount; ++i) {
    if (cpl_ClassOf(c.headerBytes[i]) == CPL_CC_TERMINATOR) {
      cpl_GiveBack(&c.headerBytes[i], static_cast<std::uint8_t>(c.headerCount - i));
      return true;
    }
  }
  return false;
}

}  // namespace

CPL_STATUS CPL_ReadBlockHeader(CPL_BLOCK_ID typeOfBlockId, std::uint16_t* pBlockId,
                               std::uint16_t* pBlockLength) {
  IDB_ASSERT_MSG(typeOfBlockId < CPL_BLOCK_ID_MAX, "wrong block id");
  IDB_ASSERT(pBlockId != nullptr && pBlockLength != nullptr);
  cpl_CONTROL& c = cpl_Control();
  cpl_BeginElement();
  c.idType = typeOfBlockId;
  c.lineIdType = typeOfBlockId;  // the line's further sequences have its ids
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, false);
    if (status != CPL_DONE) return block_Aborted(status);
    switch (c.parseState) {
      case kStart:
        if (cpl_IsSpace(b)) continue;
        if (b != '#') return cpl_SyntaxError(b);
        c.parseState = kZero;
        continue;
      case kZero:
        if (b != '0') return cpl_SyntaxError(b);
        c.parseState = kFirstId;
        c.inSequence = 1;
        c.lineAt = CPL_LINE_SEQUENCE;
        continue;
      case kFirstId:
      case kSecondId:
      case kLengthHigh:
      case kLengthLow:
        if (!block_TakeHeaderByte(c, b)) continue;
        // No command takes such a block: the "#0" was text, and the line
        // ends at its next CR, the one given back if the header held it.
        if (c.blockLength > CPL_MAX_BLOCK_LENGTH) {
          block_GiveBackFromCr(c);
          CPL_SetStatusBits(CPL_ERR_WRONG_DATA_FORMAT);
          return block_Aborted(CPL_SYNTAX_ERROR);
        }
        *pBlockId = c.blockId;
        *pBlockLength = c.blockLength;
        c.checksum = 0;
        if (c.blockLength == 0) {
          c.parseState = kEmptyChecksum;
          continue;
        }
        c.parseState = kData;
        c.headerFound = 1;
        return block_IsLast(c) ? CPL_DONE : CPL_MORE_AVAILABLE;
      case kEmptyChecksum: {
        const bool last = block_IsLast(c);
        const CPL_STATUS end = block_End(c, b);
        if (end != CPL_DONE) return end;
        return last ? CPL_DONE : CPL_MORE_AVAILABLE;
      }
      default:  // a header asked for inside a block's data
        return cpl_SyntaxError(b);
    }
  }
}

CPL_STATUS CPL_ReadBlockData(std::uint8_t* pBuffer, std::uint16_t* pLength) {
  IDB_ASSERT(pBuffer != nullptr && pLength != nullptr);
  cpl_CONTROL& c = cpl_Control();
  const std::uint16_t capacity = *pLength;
  *pLength = 0;
  if (!c.parseInProgress || c.parseState != kData || !c.headerFound) return CPL_DONE;
  std::uint16_t stored = 0;
  while (c.blockLength > 0) {
    if (stored == capacity) {
      *pLength = stored;
      return CPL_MORE_AVAILABLE;
    }
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, false);
    if (status != CPL_DONE) {
      *pLength = stored;
      return block_Aborted(status);
    }
    pBuffer[stored++] = b;
    c.checksum = static_cast<std::uint8_t>(c.checksum + b);
    --c.blockLength;
  }
  *pLength = stored;
  std::uint8_t checksum = 0;
  const CPL_STATUS status = cpl_ReadByte(&checksum, false);
  if (status != CPL_DONE) return block_Aborted(status);
  return block_End(c, checksum);
}

CPL_STATUS CPL_SkipBlockData() {
  cpl_CONTROL& c = cpl_Control();
  if (!c.parseInProgress || c.parseState != kData || !c.headerFound) return CPL_DONE;
  // A block the command does not take ends where one it takes would: after
  // its length's data and its checksum, each byte within the read's
  // time-out. A pause inside it is no end, so its bytes never run as a
  // command line.
  std::uint8_t b = 0;
  while (c.blockLength > 0) {
    const CPL_STATUS status = cpl_ReadByte(&b, false);
    if (status != CPL_DONE) return block_Aborted(status);
    --c.blockLength;
  }
  const CPL_STATUS status = cpl_ReadByte(&b, false);
  if (status != CPL_DONE) return block_Aborted(status);
  c.checksum = b;  // not checked
  block_End(c, b);
  return CPL_DONE;
}

bool cpl_SkipRestOfSequence() {
  cpl_CONTROL& c = cpl_Control();
  while (c.inSequence && c.parseInProgress) {
    std::uint8_t b = 0;
    // Every block ends after its length's data and its checksum, as in a
    // command that reads it: only the read's time-out ends the skip, and the
    // line with it. ESC is data here (ids, lengths, data and checksums hold
    // it), as is every other byte.
    if (cpl_ReadByte(&b, false) != CPL_DONE) {
      block_Aborted(CPL_READ_ABORTED);
      return true;
    }
    if (block_InHeader(c)) {
      if (!block_TakeHeaderByte(c, b)) continue;
      if (c.blockLength > CPL_MAX_BLOCK_LENGTH) {
        // No command takes such a block: the "#0" was text. The flush reads
        // on for the line's CR, the one given back if the header held it.
        block_GiveBackFromCr(c);
        block_Aborted(CPL_SYNTAX_ERROR);
        return false;
      }
      c.headerFound = c.blockLength > 0 ? 1 : 0;
      c.parseState = c.blockLength > 0 ? kData : kEmptyChecksum;
      continue;
    }
    switch (c.parseState) {
      case kData:
        if (c.blockLength > 0) {
          --c.blockLength;
        } else {
          c.checksum = b;  // not checked
          block_End(c, b);
        }
        continue;
      case kEmptyChecksum:
        c.checksum = b;
        block_End(c, b);
        continue;
      default:  // not inside a sequence's blocks
        block_Aborted(CPL_SYNTAX_ERROR);
        return cpl_ClassOf(b) == CPL_CC_TERMINATOR;
    }
  }
  return false;
}

bool cpl_SkipSequenceFromStart() {
  cpl_CONTROL& c = cpl_Control();
  c.parseInProgress = 1;
  c.parseState = kFirstId;
  c.headerFound = 0;
  c.inSequence = 1;
  c.idType = c.lineIdType;
  return cpl_SkipRestOfSequence();
}

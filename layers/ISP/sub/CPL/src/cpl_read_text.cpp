// cpl_read_text.cpp - reading non-decimal number data, strings, unquoted
// strings, mnemonics and separators.
//
// These readers store into the caller's buffer in pieces, and a full buffer
// returns CPL_MORE_AVAILABLE with the element kept open for the next call.
// The number reader tests for room before it stores a byte. The text
// readers return as soon as a stored character uses up the capacity, so a
// text that ends in one call always has room for its zero byte: a caller's
// capacity is its field's characters plus the terminator.
#include <cctype>

#include "cpl_local.h"

namespace {

// A new call of a piecewise reader: the caller's buffer and its room.
void text_BeginCall(cpl_CONTROL& c, void* pBuffer, const std::uint16_t* pLength) {
  cpl_BeginElement();
  c.pBuffer = static_cast<std::uint8_t*>(pBuffer);
  c.bufSize = *pLength;
  c.count = 0;
}

void text_Store(cpl_CONTROL& c, std::uint8_t byte) {
  c.pBuffer[c.count++] = byte;
  --c.bufSize;
}

// Stores one character of a text; true when it used up the capacity, so
// that the reader returns CPL_MORE_AVAILABLE before it reads on.
bool text_StoreChar(cpl_CONTROL& c, std::uint8_t byte) {
  text_Store(c, byte);
  return c.bufSize == 0;
}

// The capacity is used up: the text goes on in the next call.
CPL_STATUS text_Full(cpl_CONTROL& c, std::uint16_t* pLength) {
  *pLength = c.count;
  return CPL_MORE_AVAILABLE;
}

// No room for `byte` (a call with capacity 0): it waits for the next call.
CPL_STATUS text_More(cpl_CONTROL& c, std::uint8_t byte, std::uint16_t* pLength) {
  cpl_PushBack(byte);
  *pLength = c.count;
  return CPL_MORE_AVAILABLE;
}

// The text ends: a zero byte after it (only a call with capacity 0 has no
// room for one), the separator pushed back.
CPL_STATUS text_End(cpl_CONTROL& c, std::uint8_t separator, std::uint16_t* pLength) {
  if (c.bufSize > 0) c.pBuffer[c.count] = 0;
  *pLength = c.count;
  cpl_EndAtSeparator(separator);
  return CPL_DONE;
}

CPL_STATUS text_Aborted(std::uint16_t* pLength, std::uint16_t count, CPL_STATUS status) {
  *pLength = count;
  cpl_EndElement();
  return status;
}

std::uint8_t text_HexValue(std::uint8_t digit) {
  if (digit <= '9') return static_cast<std::uint8_t>(digit - '0');
  return static_cast<std::uint8_t>(std::toupper(digit) - 'A' + 10);
}

// Adds one digit to the byte being gathered; stores it once complete.
void cpl_AddHexDigit(cpl_CONTROL& c, std::uint8_t digit) {
  c.digitValue = static_cast<std::uint8_t>((c.digitValue << 4) | text_HexValue(digit));
  if (++c.digitCount == 2) {
    text_Store(c, c.digitValue);
    c.digitValue = 0;
    c.digitCount = 0;
  }
}

void cpl_AddBinaryDigit(cpl_CONTROL& c, std::uint8_t digit) {
  c.digitValue = static_cast<std::uint8_t>((c.digitValue << 1) | (digit - '0'));
  if (++c.digitCount == 8) {
    text_Store(c, c.digitValue);
    c.digitValue = 0;
    c.digitCount = 0;
  }
}

// The unquoted-string and mnemonic readers; `mnemonic` restricts the
// characters.
CPL_STATUS text_ReadWord(char* pBuffer, std::uint16_t* pLength, bool mnemonic) {
  cpl_CONTROL& c = cpl_Control();
  text_BeginCall(c, pBuffer, pLength);
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, true);
    if (status != CPL_DONE) return text_Aborted(pLength, c.count, status);
    const CPL_CHAR_CLASS cls = cpl_ClassOf(b);
    const bool space = cls == CPL_CC_SPACE;
    const bool separator = cpl_IsSeparator(b);
    bool store = false;
    switch (c.parseState) {
      case 0:
        if (space) continue;
        if (separator || (mnemonic && cls != CPL_CC_LETTER)) return cpl_SyntaxError(b);
        store = true;
        break;
      case 1:
        if (space) {
          c.parseState = 2;
          continue;
        }
        if (separator) return text_End(c, b, pLength);
        if (mnemonic && cls != CPL_CC_LETTER && cls != CPL_CC_DIGIT && b != '_') {
          return cpl_SyntaxError(b);
        }
        store = true;
        break;
      default:
        if (space) continue;
        if (separator) return text_End(c, b, pLength);
        return cpl_SyntaxError(b);
    }
    if (store) {
      if (c.bufSize == 0) return text_More(c, b, pLength);
      c.parseState = 1;
      if (text_StoreChar(c, b)) return text_Full(c, pLength);
    }
  }
}

}  // namespace

CPL_STATUS CPL_ReadNonDecimalNumData(std::uint8_t* pBuffer, std::uint16_t* pLength) {
  cpl_CONTROL& c = cpl_Control();
  text_BeginCall(c, pBuffer, pLength);
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, true);
    if (status != CPL_DONE) return text_Aborted(pLength, c.count, status);
    const bool space = cpl_IsSpace(b);
    const bool separator = cpl_IsSeparator(b);
    const bool hex = std::isxdigit(b) != 0;
    const bool bit = b == '0' || b == '1';
    // A digit that starts a new byte needs room for it.
    const bool roomForDigit = c.digitCount != 0 || c.bufSize > 0;
    switch (c.parseState) {
      case 0:
        if (space) continue;
        if (b == '#') {
          c.parseState = 1;
          continue;
        }
        return cpl_SyntaxError(b);
      case 1:
        if (b == 'B' || b == 'b') {
          c.parseState = 6;
          continue;
        }
        if (b == 'H' || b == 'h') {
          c.parseState = 2;
          continue;
        }
        return cpl_SyntaxError(b);
      case 2:
      case 3:
        if (hex) {
          if (!roomForDigit) return text_More(c, b, pLength);
          cpl_AddHexDigit(c, b);
          c.parseState = 3;
          continue;
        }
        if (c.parseState == 3 && space) {
          c.parseState = 4;
          continue;
        }
        if (c.parseState == 3 && separator) break;
        return cpl_SyntaxError(b);
      case 6:
      case 7:
        if (bit) {
          if (!roomForDigit) return text_More(c, b, pLength);
          cpl_AddBinaryDigit(c, b);
          c.parseState = 7;
          continue;
        }
        if (c.parseState == 7 && space) {
          c.parseState = 4;
          continue;
        }
        if (c.parseState == 7 && separator) break;
        return cpl_SyntaxError(b);
      default:  // 4: blanks after the digits
        if (space) continue;
        if (separator) break;
        return cpl_SyntaxError(b);
    }
    // The end at a separator.
    *pLength = c.count;
    const bool incomplete = c.digitCount != 0;
    cpl_EndAtSeparator(b);
    if (incomplete) {
      CPL_SetStatusBits(CPL_ERR_WRONG_DATA_FORMAT);
      return CPL_SYNTAX_ERROR;
    }
    return CPL_DONE;
  }
}

CPL_STATUS CPL_ReadString(char* pBuffer, std::uint16_t* pLength) {
  cpl_CONTROL& c = cpl_Control();
  text_BeginCall(c, pBuffer, pLength);
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, true);
    if (status != CPL_DONE) return text_Aborted(pLength, c.count, status);
    const bool space = cpl_IsSpace(b);
    const bool separator = cpl_IsSeparator(b);
    const bool cr = cpl_ClassOf(b) == CPL_CC_TERMINATOR;
    // States 1 and 2 belong to apostrophes, 5 and 6 to double quotes.
    const std::uint8_t quote = (c.parseState == 5 || c.parseState == 6) ? '"' : '\'';
    switch (c.parseState) {
      case 0:
        if (space) continue;
        if (b == '\'') {
          c.parseState = 1;
          continue;
        }
        if (b == '"') {
          c.parseState = 5;
          continue;
        }
        return cpl_SyntaxError(b);
      case 1:
      case 5:
        if (b == quote) {
          ++c.parseState;  // 2 or 6: closing, or the first of a doubled quote
          continue;
        }
        if (cr) return cpl_SyntaxError(b);
        if (c.bufSize == 0) return text_More(c, b, pLength);
        if (text_StoreChar(c, b)) return text_Full(c, pLength);
        continue;
      case 2:
      case 6:
        if (b == quote) {
          if (c.bufSize == 0) return text_More(c, b, pLength);
          --c.parseState;
          if (text_StoreChar(c, b)) return text_Full(c, pLength);
          continue;
        }
        if (separator) return text_End(c, b, pLength);
        if (space) {
          c.parseState = 3;
          continue;
        }
        return cpl_SyntaxError(b);
      default:  // 3: blanks after the closing quote
        if (space) continue;
        if (separator) return text_End(c, b, pLength);
        return cpl_SyntaxError(b);
    }
  }
}

CPL_STATUS CPL_ReadUnquotedString(char* pBuffer, std::uint16_t* pLength) {
  return text_ReadWord(pBuffer, pLength, false);
}

CPL_STATUS CPL_ReadMnemonic(char* pBuffer, std::uint16_t* pLength) {
  return text_ReadWord(pBuffer, pLength, true);
}

CPL_STATUS CPL_ReadSeparator(CPL_SEPARATOR* pSeparator) {
  *pSeparator = CPL_NOSEP;
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, true);
    if (status != CPL_DONE) return status;
    const CPL_CHAR_CLASS cls = cpl_ClassOf(b);
    if (cls == CPL_CC_SPACE) continue;
    if (cls == CPL_CC_TERMINATOR) {
      *pSeparator = CPL_PMT;
    } else if (cls == CPL_CC_COMMA) {
      *pSeparator = CPL_PDS;
    } else {
      cpl_PushBack(b);
    }
    return CPL_DONE;
  }
}

// cpl_read_num.cpp - reading command headers, integers and floating-point
// numbers.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "cpl_local.h"
#include "lib_unit.h"

namespace {

enum class num_Kind : std::uint8_t { DEC, BIN, HEX };

// Integer widths, in the order of the reader entries.
enum class num_Width : std::uint8_t { INT8, INT16, INT32, UINT8, UINT16, UINT32 };

bool num_IsSigned(num_Width width) {
  return width == num_Width::INT8 || width == num_Width::INT16 || width == num_Width::INT32;
}

bool num_IsHexDigit(std::uint8_t byte) { return std::isxdigit(byte) != 0; }
bool num_IsBinDigit(std::uint8_t byte) { return byte == '0' || byte == '1'; }

// Stores a token character; false when the token already holds its 63.
bool num_Store(cpl_CONTROL& c, std::uint8_t byte) {
  if (c.tokenLength >= cpl_TOKEN_SIZE - 1) return false;
  c.token[c.tokenLength++] = static_cast<char>(byte);
  return true;
}

// The token full: the read ends without a status bit (integers) or with
// CPL_ERR_WRONG_DATA_FORMAT (floating point).
CPL_STATUS num_TokenFull(std::uint8_t byte, bool setBit) {
  cpl_PushBack(byte);
  cpl_EndElement();
  if (setBit) CPL_SetStatusBits(CPL_ERR_WRONG_DATA_FORMAT);
  return CPL_SYNTAX_ERROR;
}

// Converts the complete token into *pValue of `width`.
CPL_STATUS num_Convert(const cpl_CONTROL& c, num_Kind kind, num_Width width, void* pValue) {
  std::array<char, cpl_TOKEN_SIZE> text{};
  std::memcpy(text.data(), c.token.data(), c.tokenLength);
  std::int32_t error = 0;
  if (kind != num_Kind::DEC && num_IsSigned(width)) {
    error = 1;
  } else {
    const char* t = text.data();
    switch (width) {
      case num_Width::INT8:
        *static_cast<std::int8_t*>(pValue) = LIB_DecStrToInt8(t, &error);
        break;
      case num_Width::INT16:
        *static_cast<std::int16_t*>(pValue) = LIB_DecStrToInt16(t, &error);
        break;
      case num_Width::INT32:
        *static_cast<std::int32_t*>(pValue) = LIB_DecStrToInt32(t, &error);
        break;
      case num_Width::UINT8:
        *static_cast<std::uint8_t*>(pValue) = kind == num_Kind::DEC   ? LIB_DecStrToUInt8(t, &error)
                                              : kind == num_Kind::HEX ? LIB_HexStrToUInt8(t, &error)
                                                                      : LIB_BinStrToUInt8(t, &error);
        break;
      case num_Width::UINT16:
        *static_cast<std::uint16_t*>(pValue) =
            kind == num_Kind::DEC   ? LIB_DecStrToUInt16(t, &error)
            : kind == num_Kind::HEX ? LIB_HexStrToUInt16(t, &error)
                                    : LIB_BinStrToUInt16(t, &error);
        break;
      case num_Width::UINT32:
        *static_cast<std::uint32_t*>(pValue) =
            kind == num_Kind::DEC   ? LIB_DecStrToUInt32(t, &error)
            : kind == num_Kind::HEX ? LIB_HexStrToUInt32(t, &error)
                                    : LIB_BinStrToUInt32(t, &error);
        break;
    }
  }
  if (error != 0) {
    CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
    return CPL_TYPE_MISMATCH;
  }
  return CPL_DONE;
}

// The integer reader behind the six entries.
CPL_STATUS cpl_ReadInteger(num_Width width, void* pValue) {
  cpl_CONTROL& c = cpl_Control();
  cpl_BeginElement();
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, true);
    if (status != CPL_DONE) {
      cpl_EndElement();
      return status;
    }
    const CPL_CHAR_CLASS cls = cpl_ClassOf(b);
    const bool space = cls == CPL_CC_SPACE;
    const bool separator = cpl_IsSeparator(b);
    bool store = false;
    std::uint8_t next = 0xFF;  // no transition: syntax error
    switch (c.parseState) {
      case 0:
        if (space) next = 0;
        else if (cls == CPL_CC_HASH) next = 5;
        else if (cls == CPL_CC_SIGN) store = true, next = 2;
        else if (cls == CPL_CC_DIGIT) store = true, next = 1;
        break;
      case 1:
        if (cls == CPL_CC_DIGIT) store = true, next = 1;
        else if (space) next = 3;
        else if (separator) next = 100;
        break;
      case 2:
        if (cls == CPL_CC_DIGIT) store = true, next = 1;
        break;
      case 3:
        if (space) next = 3;
        else if (separator) next = 100;
        break;
      case 5:
        if (b == 'B' || b == 'b') next = 6;
        else if (b == 'H' || b == 'h') next = 7;
        break;
      case 6:
      case 9:
        if (num_IsBinDigit(b)) store = true, next = 9;
        else if (c.parseState == 9 && space) next = 3;
        else if (c.parseState == 9 && separator) next = 100;
        break;
      case 7:
      case 8:
        if (num_IsHexDigit(b)) store = true, next = 8;
        else if (c.parseState == 8 && space) next = 3;
        else if (c.parseState == 8 && separator) next = 100;
        break;
      default:
        break;
    }
    if (next == 0xFF) return cpl_SyntaxError(b);
    if (store && !num_Store(c, b)) return num_TokenFull(b, false);
    // The kind is kept in the state: 5..9 only after '#', 8 and 9 at the end.
    if (next == 7 || next == 8) c.digitCount = 2;  // hexadecimal
    if (next == 6 || next == 9) c.digitCount = 1;  // binary
    if (next == 100) {
      cpl_EndAtSeparator(b);
      const num_Kind kind = c.digitCount == 2   ? num_Kind::HEX
                            : c.digitCount == 1 ? num_Kind::BIN
                                                : num_Kind::DEC;
      return num_Convert(c, kind, width, pValue);
    }
    c.parseState = next;
  }
}

// Converts the token like atof, without the locale: a leading '+' is
// skipped; a value beyond the range of a double is out of range, one too
// small for it becomes 0.
bool num_ToDouble(const cpl_CONTROL& c, double* pValue) {
  const char* first = c.token.data();
  const char* last = first + c.tokenLength;
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, *pValue);
  if (error == std::errc::result_out_of_range) {
    // Too small for a double (a negative exponent) is 0, as atof gives.
    const char* e = first;
    while (e != last && *e != 'e' && *e != 'E') ++e;
    if (e != last && e + 1 != last && e[1] == '-') {
      *pValue = (*first == '-') ? -0.0 : 0.0;
      return true;
    }
    return false;
  }
  return error == std::errc{} && end == last;
}

// The floating-point reader behind the two entries; `narrow` for 32 bits.
CPL_STATUS cpl_ReadFloat(double* pValue, bool narrow) {
  cpl_CONTROL& c = cpl_Control();
  cpl_BeginElement();
  for (;;) {
    std::uint8_t b = 0;
    const CPL_STATUS status = cpl_ReadByte(&b, true);
    if (status != CPL_DONE) {
      cpl_EndElement();
      return status;
    }
    const CPL_CHAR_CLASS cls = cpl_ClassOf(b);
    const bool space = cls == CPL_CC_SPACE;
    const bool digit = cls == CPL_CC_DIGIT;
    const bool point = cls == CPL_CC_POINT;
    const bool sign = cls == CPL_CC_SIGN;
    const bool exponent = b == 'E' || b == 'e';
    const bool separator = cpl_IsSeparator(b);
    std::uint8_t next = 0xFF;
    switch (c.parseState) {
      case 0:
        next = space ? 0 : sign ? 2 : digit ? 1 : point ? 3 : 0xFF;
        break;
      case 2:
        next = digit ? 1 : point ? 3 : 0xFF;
        break;
      case 1:
        next = digit ? 1 : point ? 4 : exponent ? 5 : space ? 8 : separator ? 100 : 0xFF;
        break;
      case 3:
        next = digit ? 4 : 0xFF;
        break;
      case 4:
        next = digit ? 4 : exponent ? 5 : space ? 8 : separator ? 100 : 0xFF;
        break;
      case 5:
        next = digit ? 6 : sign ? 7 : 0xFF;
        break;
      case 6:
        next = digit ? 6 : space ? 8 : separator ? 100 : 0xFF;
        break;
      case 7:
        next = digit ? 6 : 0xFF;
        break;
      case 8:
        next = space ? 8 : separator ? 100 : 0xFF;
        break;
      default:
        break;
    }
    if (next == 0xFF) return cpl_SyntaxError(b);
    if (next == 100) {
      cpl_EndAtSeparator(b);
      double value = 0.0;
      const bool fits = num_ToDouble(c, &value) &&
                        (!narrow || std::fabs(value) <= std::numeric_limits<float>::max());
      if (!fits) {
        CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
        return CPL_TYPE_MISMATCH;
      }
      *pValue = value;
      return CPL_DONE;
    }
    if (!space && !num_Store(c, b)) return num_TokenFull(b, true);
    c.parseState = next;
  }
}

// The state of a new line, before its header's first byte.
void header_Begin(cpl_CONTROL& c) {
  c.parseState = 0;
  c.pushBack = 0;
  c.tokenLength = 0;
  c.parseInProgress = 0;
  c.inSequence = 0;
  c.lineBroken = 0;
  // A sequence the flush meets before any block reader ran: one-byte ids,
  // the kind of every sequence but the calibration records'.
  c.idType = CPL_BLOCK_ID_1BYTE;
  cpl_BeginLine();
}

}  // namespace

std::uint16_t ReadCommandHeader() {
  cpl_CONTROL& c = cpl_Control();
  header_Begin(c);
  std::uint16_t header = 0;
  for (;;) {
    std::uint8_t b = 0;
    // Waits without limit; an ESC is dropped. A line break (the client
    // went) is no error: a header it cut off is dropped, and the next
    // client's line begins after it.
    if (cpl_ReadByte(&b, true) != CPL_DONE) {
      if (c.lineBroken) {
        header_Begin(c);
        header = 0;
      }
      continue;
    }
    const CPL_CHAR_CLASS cls = cpl_ClassOf(b);
    const auto upper = static_cast<std::uint8_t>(std::toupper(b));
    switch (c.parseState) {
      case 0:
        if (cls == CPL_CC_SPACE) break;
        if (cls == CPL_CC_LETTER) {
          header = upper;
          c.parseState = 1;
          break;
        }
        if (cls == CPL_CC_TERMINATOR) return CPL_HEADER_EMPTY;
        cpl_PushBack(b);
        return CPL_HEADER_INVALID;
      case 1:
        if (cls == CPL_CC_LETTER) {
          header = static_cast<std::uint16_t>(header + 256 * upper);
          c.parseState = 2;
          // What follows the two letters starts an element: a "#0" glued
          // to them begins a block sequence, whose data the flush of the
          // malformed line then skips by their lengths.
          c.lineAt = CPL_LINE_ELEMENT_START;
          break;
        }
        cpl_PushBack(b);
        return CPL_HEADER_INVALID;
      default:
        if (cls == CPL_CC_TERMINATOR) return header;
        cpl_PushBack(b);
        return CPL_HEADER_INVALID;
    }
  }
}

CPL_STATUS CPL_ReadInt8(std::int8_t* pValue) { return cpl_ReadInteger(num_Width::INT8, pValue); }
CPL_STATUS CPL_ReadInt16(std::int16_t* pValue) { return cpl_ReadInteger(num_Width::INT16, pValue); }
CPL_STATUS CPL_ReadInt32(std::int32_t* pValue) { return cpl_ReadInteger(num_Width::INT32, pValue); }
CPL_STATUS CPL_ReadUInt8(std::uint8_t* pValue) { return cpl_ReadInteger(num_Width::UINT8, pValue); }
CPL_STATUS CPL_ReadUInt16(std::uint16_t* pValue) {
  return cpl_ReadInteger(num_Width::UINT16, pValue);
}
CPL_STATUS CPL_ReadUInt32(std::uint32_t* pValue) {
  return cpl_ReadInteger(num_Width::UINT32, pValue);
}

CPL_STATUS CPL_ReadFloat32(float* pValue) {
  double value = 0.0;
  const CPL_STATUS status = cpl_ReadFloat(&value, true);
  if (status == CPL_DONE) *pValue = static_cast<float>(value);
  return status;
}

CPL_STATUS CPL_ReadFloat64(double* pValue) { return cpl_ReadFloat(pValue, false); }

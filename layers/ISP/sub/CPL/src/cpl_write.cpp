// cpl_write.cpp - writing numbers, text, blocks, separators and the
// acknowledge. Conversions use the parser's token buffer; floating-point
// text is made without the locale.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "cpl_local.h"
#include "idb.h"

namespace {

// The writer state: the separator remembered at the start of a non-decimal
// number or block sequence, the current block header's state and the
// running block checksum.
struct write_State {
  // Set by the call that begins a number and used by the call that ends it; a separator passed
  // with a later piece is ignored.
  std::uint8_t numberSeparator;
  // Set with the first block header of a sequence, and written by CPL_WriteBlockData after the
  // checksum of the last block.
  std::uint8_t blockSeparator;
  // Tells CPL_WriteBlockData whether the block it is finishing is also the last one of the
  // sequence.
  CPL_BLK_STATE headerState;
  // Sum of the current block's data bytes modulo 256, carried from one data call to the next.
  std::uint8_t checksum;
};
write_State sWrite{};

// Must stay a multiple of 8, as 56 is 7 bytes of 8 digits: the flush test compares for equality,
// and a size that is stepped over would let the token buffer fill on.
constexpr std::size_t kBinaryPiece = 56;  // characters per write
// Must stay even for the same reason: 31 bytes of two digits each.
constexpr std::size_t kHexPiece = 62;
constexpr std::size_t kStringPiece = 63;

// CPL_BLK_COMPL counts as both beginning and ending, so a single call can write a whole item.
bool write_Begins(CPL_BLK_STATE state) { return state == CPL_BLK_BEGIN || state == CPL_BLK_COMPL; }
bool write_Ends(CPL_BLK_STATE state) { return state == CPL_BLK_END || state == CPL_BLK_COMPL; }

void write_CheckState(CPL_BLK_STATE state) {
  IDB_ASSERT_MSG(state < CPL_BLK_STATE_MAX, "state < CPL_BLK_STATE_MAX");
}
void write_CheckSeparator(CPL_SEPARATOR separator) {
  IDB_ASSERT_MSG(separator < CPL_SEPARATOR_MAX, "separator < CPL_SEPARATOR_MAX");
}
void write_CheckFormat(CPL_NUM_FORMAT format) {
  IDB_ASSERT_MSG(format <= CPL_HEX_NUM, "format <= CPL_HEX_NUM");
}

// Leaves the calling function at the first status other than CPL_DONE, so nothing more of the item
// is written. The do/while makes it one statement, usable after an if without braces.
#define WRITE_OR_RETURN(call)                      \
  do {                                             \
    const CPL_STATUS write_status = (call);        \
    if (write_status != CPL_DONE) return write_status; \
  } while (false)

// Decimal digits, or the big-endian bytes as one complete non-decimal
// number, then the separator.
CPL_STATUS cpl_WriteInteger(std::int64_t value, CPL_NUM_FORMAT format, std::uint8_t precision,
                            CPL_SEPARATOR separator) {
  write_CheckFormat(format);
  if (format == CPL_DEC_NUM) {
    auto& token = cpl_Control().token;
    // std::to_chars adds no zero byte; the length comes from the end pointer it returns.
    const auto result = std::to_chars(token.data(), token.data() + token.size(), value);
    WRITE_OR_RETURN(cpl_WriteBytes(token.data(), static_cast<std::uint16_t>(result.ptr - token.data())));
    return cpl_WriteSep(separator);
  }
  // A local array, since CPL_WriteNonDecimalNum builds its digits in the token buffer. It holds 4
  // bytes, so precision may be at most 32.
  std::array<std::uint8_t, 4> bytes{};
  const std::uint8_t n = precision / 8;
  const auto raw = static_cast<std::uint64_t>(value);
  for (std::uint8_t i = 0; i < n; ++i) {
    // Highest byte first: 0x1234 with precision 16 is shifted by 8, then by 0, giving 0x12 and
    // 0x34, and in hexadecimal the text "#H1234".
    bytes[i] = static_cast<std::uint8_t>(raw >> (8 * (n - 1 - i)));
  }
  return CPL_WriteNonDecimalNum(format, CPL_BLK_COMPL, bytes.data(), n, separator);
}

CPL_STATUS cpl_WriteFloat(double value, int digits, CPL_SEPARATOR separator) {
  auto& token = cpl_Control().token;
  // `digits` counts the places after the point, so one more digit stands before it: 1.5 with 8
  // gives "1.50000000e+00".
  const auto result = std::to_chars(token.data(), token.data() + token.size(), value,
                                    std::chars_format::scientific, digits);
  WRITE_OR_RETURN(cpl_WriteBytes(token.data(), static_cast<std::uint16_t>(result.ptr - token.data())));
  return cpl_WriteSep(separator);
}

}  // namespace

// Signed values: sign-extended in decimal, their own width's bits otherwise.
template <typename Signed, typename Unsigned>
std::int64_t write_SignedValue(Signed value, CPL_NUM_FORMAT format) {
  // For an 8-bit -1, decimal keeps the sign and gives "-1"; the other formats go through the
  // unsigned type, giving 255 and "#HFF" in hexadecimal.
  if (format == CPL_DEC_NUM) return static_cast<std::int64_t>(value);
  return static_cast<std::int64_t>(static_cast<Unsigned>(value));
}

CPL_STATUS CPL_WriteInt8(std::int8_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator) {
  return cpl_WriteInteger(write_SignedValue<std::int8_t, std::uint8_t>(value, format), format, 8,
                          separator);
}
CPL_STATUS CPL_WriteInt16(std::int16_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator) {
  return cpl_WriteInteger(write_SignedValue<std::int16_t, std::uint16_t>(value, format), format,
                          16, separator);
}
CPL_STATUS CPL_WriteInt32(std::int32_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator) {
  return cpl_WriteInteger(write_SignedValue<std::int32_t, std::uint32_t>(value, format), format,
                          32, separator);
}
CPL_STATUS CPL_WriteUInt8(std::uint8_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator) {
  return cpl_WriteInteger(value, format, 8, separator);
}
CPL_STATUS CPL_WriteUInt16(std::uint16_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator) {
  return cpl_WriteInteger(value, format, 16, separator);
}
CPL_STATUS CPL_WriteUInt32(std::uint32_t value, CPL_NUM_FORMAT format, CPL_SEPARATOR separator) {
  return cpl_WriteInteger(value, format, 32, separator);
}

CPL_STATUS CPL_WriteFloat32(float value, CPL_SEPARATOR separator) {
  // 9 significant digits, enough to read back the same float.
  return cpl_WriteFloat(value, 8, separator);
}
CPL_STATUS CPL_WriteFloat64(double value, CPL_SEPARATOR separator) {
  // 17 significant digits, enough to read back the same double.
  return cpl_WriteFloat(value, 16, separator);
}

// Writes a number in one call or in pieces: the prefix goes out with the beginning, the separator
// with the end, and the bytes of each call become digits in the token buffer. The format must stay
// the same over all pieces, as it is not remembered.
CPL_STATUS CPL_WriteNonDecimalNum(CPL_NUM_FORMAT format, CPL_BLK_STATE state,
                                  const std::uint8_t* pData, std::uint16_t length,
                                  CPL_SEPARATOR separator) {
  write_CheckFormat(format);
  write_CheckState(state);
  IDB_ASSERT_MSG(pData != nullptr || length == 0, "pData != NULL");
  const bool binary = format == CPL_BIN_NUM;
  if (write_Begins(state)) {
    sWrite.numberSeparator = separator;
    WRITE_OR_RETURN(cpl_WriteBytes(binary ? "#B" : "#H", 2));
  }
  auto& token = cpl_Control().token;
  const std::size_t piece = binary ? kBinaryPiece : kHexPiece;
  std::size_t used = 0;
  for (std::uint16_t i = 0; i < length; ++i) {
    if (binary) {
      for (int bit = 7; bit >= 0; --bit) token[used++] = ((pData[i] >> bit) & 1) ? '1' : '0';
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      token[used++] = kHex[pData[i] >> 4];
      token[used++] = kHex[pData[i] & 0x0F];
    }
    // The second test sends a short last piece, so no digits stay in the token buffer between
    // calls. With length 0 the loop does not run.
    if (used == piece || i + 1 == length) {
      WRITE_OR_RETURN(cpl_WriteBytes(token.data(), static_cast<std::uint16_t>(used)));
      used = 0;
    }
  }
  if (write_Ends(state)) return cpl_WriteSep(sWrite.numberSeparator);
  return CPL_DONE;
}

// The quotes are written with the beginning and the end, so a text may come in several calls.
// Unlike the number writer, it uses the separator passed with the ending call.
CPL_STATUS CPL_WriteString(CPL_BLK_STATE state, const char* pText, std::uint16_t length,
                           CPL_SEPARATOR separator) {
  write_CheckState(state);
  write_CheckSeparator(separator);
  IDB_ASSERT_MSG(pText != nullptr || length == 0, "pText != NULL");
  if (write_Begins(state)) WRITE_OR_RETURN(cpl_WriteBytes("\"", 1));
  auto& token = cpl_Control().token;
  std::size_t used = 0;
  for (std::uint16_t i = 0; i < length; ++i) {
    // A doubled quote never splits across two pieces.
    if (pText[i] == '"') token[used++] = '"';
    token[used++] = pText[i];
    // Flushes at 62 because one character may take two places: with 61 used, a quote fills exactly
    // 63.
    if (used >= kStringPiece - 1 || i + 1 == length) {
      WRITE_OR_RETURN(cpl_WriteBytes(token.data(), static_cast<std::uint16_t>(used)));
      used = 0;
    }
  }
  if (write_Ends(state)) {
    WRITE_OR_RETURN(cpl_WriteBytes("\"", 1));
    return cpl_WriteSep(separator);
  }
  return CPL_DONE;
}

CPL_STATUS CPL_WriteUnquotedString(CPL_BLK_STATE state, const char* pText, std::uint16_t length,
                                   CPL_SEPARATOR separator) {
  write_CheckState(state);
  write_CheckSeparator(separator);
  IDB_ASSERT_MSG(pText != nullptr || length == 0, "pText != NULL");
  // The text goes out from the caller's buffer as it stands, with no quotes and no doubling.
  WRITE_OR_RETURN(cpl_WriteBytes(pText, length));
  if (write_Ends(state)) return cpl_WriteSep(separator);
  return CPL_DONE;
}

bool IsValidMnemonic(const char* pText) {
  if (pText == nullptr || pText[0] == '\0') return false;
  // The cast keeps characters above 127 from reaching the cctype functions as negative values, for
  // which their behaviour is undefined.
  const auto first = static_cast<unsigned char>(pText[0]);
  // Only the first character must be neither '_' nor a digit.
  if (first == '_' || std::isdigit(first)) return false;
  for (const char* p = pText + 1; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

CPL_STATUS CPL_WriteMnemonic(const char* pText, CPL_SEPARATOR separator) {
  IDB_ASSERT_MSG(IsValidMnemonic(pText), "IsValidMnemonic(pText)");
  std::uint16_t length = 0;
  while (pText[length] != '\0') ++length;
  WRITE_OR_RETURN(cpl_WriteBytes(pText, length));
  return cpl_WriteSep(separator);
}

// Writes "#0" before the first block only, then the id and the big-endian length. The data and
// checksum must follow through CPL_WriteBlockData before the next header, which overwrites the
// remembered state.
CPL_STATUS CPL_WriteBlockHeader(CPL_BLK_STATE state, CPL_BLOCK_ID typeOfBlockId,
                                std::uint16_t blockId, std::uint16_t blockLength,
                                CPL_SEPARATOR separator) {
  write_CheckState(state);
  write_CheckSeparator(separator);
  IDB_ASSERT_MSG(typeOfBlockId < CPL_BLOCK_ID_MAX, "typeOfBlockId < CPL_BLOCK_ID_MAX");
  sWrite.headerState = state;
  if (write_Begins(state)) {
    sWrite.blockSeparator = separator;
    WRITE_OR_RETURN(cpl_WriteBytes("#0", 2));
  }
  // The top bit of the first id byte marks the last block. Id 5 in one byte with length 300 gives
  // 0x05 0x01 0x2C, or 0x85 0x01 0x2C when it is the last.
  const std::uint8_t last = write_Ends(state) ? 0x80 : 0x00;
  std::array<std::uint8_t, 4> bytes{};
  std::uint16_t n = 0;
  if (typeOfBlockId == CPL_BLOCK_ID_1BYTE) {
    IDB_ASSERT_MSG(blockId < BLOCK_ID_1BYTE_MAX, "blockId < BLOCK_ID_1BYTE_MAX");
    bytes[n++] = static_cast<std::uint8_t>(blockId | last);
  } else {
    IDB_ASSERT_MSG(blockId < BLOCK_ID_2BYTE_MAX, "blockId < BLOCK_ID_2BYTE_MAX");
    bytes[n++] = static_cast<std::uint8_t>((blockId >> 8) | last);
    bytes[n++] = static_cast<std::uint8_t>(blockId & 0xFF);
  }
  bytes[n++] = static_cast<std::uint8_t>(blockLength >> 8);
  bytes[n++] = static_cast<std::uint8_t>(blockLength & 0xFF);
  return cpl_WriteBytes(bytes.data(), n);
}

// Here `state` is the position of this piece within its block, not of the block within the
// sequence; that comes from the last header call.
CPL_STATUS CPL_WriteBlockData(CPL_BLK_STATE state, const std::uint8_t* pData,
                              std::uint16_t length) {
  write_CheckState(state);
  IDB_ASSERT_MSG(pData != nullptr || length == 0, "pData != NULL");
  if (write_Begins(state)) sWrite.checksum = 0;
  for (std::uint16_t i = 0; i < length; ++i) {
    // Wraps at 256: 0xF0 and 0x20 sum to 0x10. The header bytes are not included.
    sWrite.checksum = static_cast<std::uint8_t>(sWrite.checksum + pData[i]);
  }
  WRITE_OR_RETURN(cpl_WriteBytes(pData, length));
  if (!write_Ends(state)) return CPL_DONE;
  WRITE_OR_RETURN(cpl_WriteBytes(&sWrite.checksum, 1));
  // A block that is not the last ends with its checksum alone, so the next header follows
  // directly.
  if (write_Ends(sWrite.headerState)) return cpl_WriteSep(sWrite.blockSeparator);
  return CPL_DONE;
}

CPL_STATUS CPL_WriteSeparator(CPL_SEPARATOR separator) {
  IDB_ASSERT_MSG(separator == CPL_NOSEP || separator == CPL_RMT || separator == CPL_RDS,
                 "(separator == CPL_NOSEP) || (separator == CPL_RMT) || (separator == CPL_RDS)");
  return cpl_WriteSep(separator);
}

CPL_STATUS CPL_WriteAcknowledge(std::uint8_t ack) {
  IDB_ASSERT_MSG(ack <= CPL_ACK_IPM9, "Invalid acknowledge");
  // The code is sent as one character and a CR, without a separator call: 0 gives '0' and CR.
  const std::array<char, 2> bytes = {static_cast<char>('0' + ack), '\r'};
  return cpl_WriteBytes(bytes.data(), 2);
}

// Drops the remembered separators, header state and checksum of an item left unfinished; CPL_Init
// calls it.
void cpl_ResetWriters() { sWrite = write_State{}; }

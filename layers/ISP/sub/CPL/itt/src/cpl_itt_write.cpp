// cpl_itt_write.cpp - the writer commands of menu "CPL": each calls one
// writer of the framing with the script's arguments; the bytes wait in the
// remote-control port's transmit ring for the queue commands.
#include <cstring>

#include "cpl_itt_local.h"

namespace {

// Common body of the integer writers. `type` has to match the width of T, because ITT_GetParameter
// is told by it what to store at the address of `value`.
template <typename T>
int cplitt_WriteInteger(ITT_PARAM_TYPE type, CPL_STATUS (*pWriter)(T, CPL_NUM_FORMAT, CPL_SEPARATOR),
                        const char* pName, const char* pUsage) {
  T value = 0;
  // Keywords are read into 32-bit variables and cast afterwards; the protocol enumerations are one
  // byte wide, so their addresses would not do here.
  std::uint32_t format = 0;
  std::uint32_t separator = 0;
  // The checks run from left to right and the first failure ends the command, so nothing is
  // written unless every argument was accepted.
  if (ITT_GetParameter(type, 1, &value) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 2, &format, kCplFormatNames) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 3, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments(pUsage);
  }
  // The name table also lets CPL_FLT_NUM through, a format the integer writers do not take; the
  // script sees their answer in the status line.
  cplitt_PrintResult(pName, pWriter(value, static_cast<CPL_NUM_FORMAT>(format),
                                    static_cast<CPL_SEPARATOR>(separator)));
  return 0;
}

}  // namespace

int cplitt_WriteInt8() {
  return cplitt_WriteInteger<std::int8_t>(ITT_PT_INT8, CPL_WriteInt8, "CPL_WriteInt8",
                                          "WriteInt8 <value> <format> <separator>");
}
int cplitt_WriteInt16() {
  return cplitt_WriteInteger<std::int16_t>(ITT_PT_INT16, CPL_WriteInt16, "CPL_WriteInt16",
                                           "WriteInt16 <value> <format> <separator>");
}
int cplitt_WriteInt32() {
  return cplitt_WriteInteger<std::int32_t>(ITT_PT_INT32, CPL_WriteInt32, "CPL_WriteInt32",
                                           "WriteInt32 <value> <format> <separator>");
}
int cplitt_WriteUInt8() {
  return cplitt_WriteInteger<std::uint8_t>(ITT_PT_UINT8, CPL_WriteUInt8, "CPL_WriteUInt8",
                                           "WriteUInt8 <value> <format> <separator>");
}
int cplitt_WriteUInt16() {
  return cplitt_WriteInteger<std::uint16_t>(ITT_PT_UINT16, CPL_WriteUInt16, "CPL_WriteUInt16",
                                            "WriteUInt16 <value> <format> <separator>");
}
int cplitt_WriteUInt32() {
  return cplitt_WriteInteger<std::uint32_t>(ITT_PT_UINT32, CPL_WriteUInt32, "CPL_WriteUInt32",
                                            "WriteUInt32 <value> <format> <separator>");
}

int cplitt_WriteFloat10() {
  ITT_OutputText("WriteFloat10 not yet supported.\n");
  return 0;
}

int cplitt_WriteSeparator() {
  std::uint32_t separator = 0;
  if (ITT_GetParameter(ITT_PT_ENUMERATION, 1, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments("WriteSeparator <separator>");
  }
  // The table holds the readers' CPL_PMT and CPL_PDS next to the writers' CPL_RMT and CPL_RDS, so
  // a script can pass any of them and see what the writer makes of it.
  cplitt_PrintResult("CPL_WriteSeparator",
                     CPL_WriteSeparator(static_cast<CPL_SEPARATOR>(separator)));
  return 0;
}

int cplitt_WriteAcknowledge() {
  std::uint32_t ack = 0;
  if (ITT_GetParameter(ITT_PT_ENUMERATION, 1, &ack, kCplAckNames) != 0) {
    return cplitt_WrongArguments("WriteAcknowledge <acknowledge>");
  }
  // The cast loses nothing, since the table's values run from 0 to 9. CPL_ACK_EXEC_ERR puts '2'
  // and CR into the ring, the pair ClearOutputQueue reports as an acknowledge.
  cplitt_PrintResult("CPL_WriteAcknowledge", CPL_WriteAcknowledge(static_cast<std::uint8_t>(ack)));
  return 0;
}

int cplitt_WriteNonDecNum() {
  static constexpr const char* kUsage =
      "WriteNonDecNum <\"hh hh ...\"> <format> <block state> <separator>";
  // Sized for a whole script line, as each byte takes up to three characters: 128 bytes written as
  // "hh hh ..." need 383.
  char text[ITT_LINE_SIZE] = {};
  std::uint32_t format = 0;
  std::uint32_t state = 0;
  std::uint32_t separator = 0;
  std::uint8_t data[CPLITT_MAX_DATA] = {};
  if (ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 2, &format, kCplFormatNames) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 3, &state, kCplBlockStateNames) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 4, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments(kUsage);
  }
  // All tokens are converted before the writer is called, so a bad one such as "123", or more than
  // 128 bytes, writes nothing. "0A 1 FF" gives 3 bytes; a text without tokens gives length 0 and
  // is no error.
  const int length = cplitt_ParseHexBytes(text, data, sizeof data);
  if (length < 0) return cplitt_WrongArguments(kUsage);
  // A number can be spread over several commands: CPL_BLK_BEGIN first, CPL_BLK_CONT for the middle
  // pieces, CPL_BLK_END last. CPL_BLK_COMPL sends it in one go. Keeping that order is up to the
  // script.
  cplitt_PrintResult("CPL_WriteNonDecimalNum",
                     CPL_WriteNonDecimalNum(static_cast<CPL_NUM_FORMAT>(format),
                                            static_cast<CPL_BLK_STATE>(state), data,
                                            static_cast<std::uint16_t>(length),
                                            static_cast<CPL_SEPARATOR>(separator)));
  return 0;
}

int cplitt_WriteString() {
  char text[CPLITT_MAX_DATA + 2] = {};
  std::uint32_t state = 0;
  std::uint32_t separator = 0;
  if (ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 2, &state, kCplBlockStateNames) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 3, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments("WriteString <text> <block state> <separator>");
  }
  // The length leaves out the terminating zero. As with WriteNonDecNum, the state tells which
  // piece of the string this is, so "AB" with CPL_BLK_BEGIN and "CD" with CPL_BLK_END belong to
  // one string.
  cplitt_PrintResult("CPL_WriteString",
                     CPL_WriteString(static_cast<CPL_BLK_STATE>(state), text,
                                     static_cast<std::uint16_t>(std::strlen(text)),
                                     static_cast<CPL_SEPARATOR>(separator)));
  return 0;
}

int cplitt_WriteMnemonic() {
  char text[CPLITT_MAX_DATA + 2] = {};
  std::uint32_t separator = 0;
  if (ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 2, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments("WriteMnemonic <text> <separator>");
  }
  // A mnemonic goes out whole: there is no block state, and the writer gets no length, so it
  // depends on the zero at the end of `text`.
  cplitt_PrintResult("CPL_WriteMnemonic",
                     CPL_WriteMnemonic(text, static_cast<CPL_SEPARATOR>(separator)));
  return 0;
}

int cplitt_WriteBlockHeader() {
  std::uint32_t state = 0;
  std::uint16_t blockId = 0;
  std::uint16_t blockLength = 0;
  std::uint32_t separator = 0;
  if (ITT_GetParameter(ITT_PT_ENUMERATION, 1, &state, kCplBlockStateNames) != 0 ||
      ITT_GetParameter(ITT_PT_UINT16, 2, &blockId) != 0 ||
      ITT_GetParameter(ITT_PT_UINT16, 3, &blockLength) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 4, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments("WriteBlockHeader <block state> <id> <length> <separator>");
  }
  // The id is announced as one byte wide although the argument is read as 16 bits. `blockLength`
  // is passed on as the script gave it; the data comes with a separate WriteBlockData command, and
  // nothing here compares the two.
  cplitt_PrintResult("CPL_WriteBlockHeader",
                     CPL_WriteBlockHeader(static_cast<CPL_BLK_STATE>(state), CPL_BLOCK_ID_1BYTE,
                                          blockId, blockLength,
                                          static_cast<CPL_SEPARATOR>(separator)));
  return 0;
}

namespace {

// Sends the data that belongs to a header written before. The state comes first and the bytes
// second, unlike in the string commands, and there is no separator because CPL_WriteBlockData
// takes none.
int cplitt_WriteBlockData(bool asHex) {
  static constexpr const char* kUsageHex = "WriteBlockDataHex <block state> <\"hh hh ...\">";
  static constexpr const char* kUsageAscii = "WriteBlockDataAscii <block state> <text>";
  const char* pUsage = asHex ? kUsageHex : kUsageAscii;
  std::uint32_t state = 0;
  char text[ITT_LINE_SIZE] = {};
  if (ITT_GetParameter(ITT_PT_ENUMERATION, 1, &state, kCplBlockStateNames) != 0 ||
      ITT_GetParameter(ITT_PT_STRING, 2, text, sizeof text) != 0) {
    return cplitt_WrongArguments(pUsage);
  }
  // As large as `text`, so the plain copy of the ASCII form below fits at any length.
  std::uint8_t data[ITT_LINE_SIZE] = {};
  int length = 0;
  if (asHex) {
    // The hexadecimal form is held to CPLITT_MAX_DATA bytes, less than the array could take; byte
    // 129 makes the parser return -1 and the usage text appears.
    length = cplitt_ParseHexBytes(text, data, CPLITT_MAX_DATA);
    if (length < 0) return cplitt_WrongArguments(pUsage);
  } else {
    length = static_cast<int>(std::strlen(text));
    // The terminating zero is not copied or counted, so "ABC" is sent as 3 data bytes.
    std::memcpy(data, text, static_cast<std::size_t>(length));
  }
  cplitt_PrintResult("CPL_WriteBlockData",
                     CPL_WriteBlockData(static_cast<CPL_BLK_STATE>(state), data,
                                        static_cast<std::uint16_t>(length)));
  return 0;
}

}  // namespace

int cplitt_WriteBlockDataHex() { return cplitt_WriteBlockData(true); }
int cplitt_WriteBlockDataAscii() { return cplitt_WriteBlockData(false); }

int cplitt_WriteTrace() {
  ITT_OutputText("Error: WriteTrace is not yet supported.\n");
  return 0;
}

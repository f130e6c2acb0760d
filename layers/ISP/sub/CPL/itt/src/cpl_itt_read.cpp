// cpl_itt_read.cpp - the reader commands of menu "CPL": each calls one
// reader of the framing on the remote-control port and prints what it got.
#include <cinttypes>
#include <string>

#include "cpl_itt_local.h"

namespace {

// Capacity argument 0..128 at position 1; false after the range text.
bool cplitt_GetCapacity(const char* pRangeText, std::uint16_t* pCapacity) {
  // The capacity is read as 32 bits and compared before it is narrowed: 65537 cast to 16 bits
  // first would become 1 and pass the check. 128 is accepted, 129 is not.
  std::uint32_t capacity = 0;
  // A missing or mistyped argument gets the same range text as one that is too large; `*pCapacity`
  // is then left as it was.
  if (ITT_GetParameter(ITT_PT_UINT32, 1, &capacity) != 0 || capacity > CPLITT_MAX_DATA) {
    ITT_OutputText(pRangeText);
    return false;
  }
  *pCapacity = static_cast<std::uint16_t>(capacity);
  return true;
}

// `length` must be the count the reader stored, since exactly that many bytes are copied from
// `pText` without looking for a terminating zero.
void cplitt_PrintString(const char* pText, std::uint16_t length) {
  ITT_OutputText("========= The string printed in ascii format =========\n");
  std::string text(pText, length);
  // Only the local copy changes: a CR in the data shows as a line break, and the length printed
  // below still counts it as one character.
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  ITT_OutputText(text.c_str());
  ITT_OutputText("\n================= End of the string ==================\n");
  cplitt_Print("The length of the string is: %u\n", static_cast<unsigned>(length));
}

}  // namespace

// ReadCommandHeader waits without limit and ignores ESC, so a script has to put a header line into
// the input queue before this command or it does not come back.
int cplitt_ReadCommandHeader() {
  const std::uint16_t header = ReadCommandHeader();
  ITT_SetParameter(ITT_PT_UINT16, 1, &header);
  char low[3];
  char high[3];
  // The low byte is the first letter, so the pair prints in the order of arrival: "AB" is 0x4241
  // and gives 41 42. A line with CR alone gives 01 00.
  ITT_ByteToHex(static_cast<std::uint8_t>(header & 0xFF), low);
  ITT_ByteToHex(static_cast<std::uint8_t>(header >> 8), high);
  cplitt_Print("Returned command header: %s %s", low, high);
  return 0;
}

// The value line appears only after CPL_DONE, because otherwise `value` may hold just its initial
// 0. The result is 0 even for a failed read; the script sees the failure in the status line.
int cplitt_ReadInt8() {
  std::int8_t value = 0;
  const CPL_STATUS status = CPL_ReadInt8(&value);
  if (status == CPL_DONE) cplitt_Print("Returned 8byte signed integer value is: %d", value);
  cplitt_PrintResult("CPL_ReadInt8", status);
  return 0;
}

int cplitt_ReadInt16() {
  std::int16_t value = 0;
  // A number that does not fit the type, such as 40000 here, comes back as CPL_TYPE_MISMATCH and
  // prints no value; CPL_ReadUInt16 takes the same number.
  const CPL_STATUS status = CPL_ReadInt16(&value);
  if (status == CPL_DONE) cplitt_Print("Returned 16byte signed integer value is: %d", value);
  cplitt_PrintResult("CPL_ReadInt16", status);
  return 0;
}

int cplitt_ReadInt32() {
  std::int32_t value = 0;
  const CPL_STATUS status = CPL_ReadInt32(&value);
  if (status == CPL_DONE) {
    // The cast makes the argument match %ld whether std::int32_t is an int or a long on the
    // platform.
    cplitt_Print("Returned 32byte signed integer value is: %ld", static_cast<long>(value));
  }
  cplitt_PrintResult("CPL_ReadInt32", status);
  return 0;
}

int cplitt_ReadUInt8() {
  std::uint8_t value = 0;
  const CPL_STATUS status = CPL_ReadUInt8(&value);
  if (status == CPL_DONE) cplitt_Print("Returned 8byte unsigned integer value is: %u", value);
  cplitt_PrintResult("CPL_ReadUInt8", status);
  return 0;
}

int cplitt_ReadUInt16() {
  std::uint16_t value = 0;
  const CPL_STATUS status = CPL_ReadUInt16(&value);
  if (status == CPL_DONE) cplitt_Print("Returned 16byte unsigned integer value is: %u", value);
  cplitt_PrintResult("CPL_ReadUInt16", status);
  return 0;
}

int cplitt_ReadUInt32() {
  std::uint32_t value = 0;
  const CPL_STATUS status = CPL_ReadUInt32(&value);
  if (status == CPL_DONE) {
    cplitt_Print("Returned 32byte unsigned integer value is: %lu", static_cast<unsigned long>(value));
  }
  cplitt_PrintResult("CPL_ReadUInt32", status);
  return 0;
}

int cplitt_ReadNonDecNum() {
  std::uint16_t length = 0;
  if (!cplitt_GetCapacity("Error: data length range is: 0 <= data length <= 128", &length)) {
    return 0;
  }
  std::uint8_t buffer[CPLITT_MAX_DATA] = {};
  // `length` goes in as the capacity and comes back as the count stored by this call.
  const CPL_STATUS status = CPL_ReadNonDecimalNumData(buffer, &length);
  // CPL_MORE_AVAILABLE also delivers valid bytes: the piece is printed, and the script repeats the
  // command for the rest.
  if (status == CPL_DONE || status == CPL_MORE_AVAILABLE) cplitt_PrintHex(buffer, length);
  cplitt_PrintResult("CPL_ReadNonDecimalNumData", status);
  return 0;
}

namespace {

// Shared body of the string and mnemonic commands. The text is printed whatever the status, so a
// piece read before an error shows too. A text of 5 characters needs a capacity of at least 6 to
// finish in one call.
int cplitt_ReadText(CPL_STATUS (*pReader)(char*, std::uint16_t*), const char* pName) {
  std::uint16_t length = 0;
  if (!cplitt_GetCapacity("Error: string length range is: 0 <= string length <= 128", &length)) {
    return 0;
  }
  char buffer[CPLITT_MAX_DATA + 1] = {};
  const CPL_STATUS status = pReader(buffer, &length);
  cplitt_PrintString(buffer, length);
  cplitt_PrintResult(pName, status);
  return 0;
}

// Reads data of the block whose header was taken last, so ReadBlockHeader has to run first. A
// block longer than the capacity takes several calls.
int cplitt_ReadBlockData(bool asText) {
  std::uint16_t length = 0;
  if (!cplitt_GetCapacity("Error: block length range is: 0 <= block length <= 128", &length)) {
    return 0;
  }
  std::uint8_t buffer[CPLITT_MAX_DATA + 1] = {};
  const CPL_STATUS status = CPL_ReadBlockData(buffer, &length);
  cplitt_Print("Returned block length is: %u", static_cast<unsigned>(length));
  if (asText) {
    ITT_OutputText(std::string(reinterpret_cast<const char*>(buffer), length).c_str());
  } else {
    cplitt_PrintHex(buffer, length);
  }
  cplitt_PrintResult("CPL_ReadBlockData", status);
  return 0;
}

}  // namespace

int cplitt_ReadString() { return cplitt_ReadText(CPL_ReadString, "CPL_ReadString"); }
int cplitt_ReadMnemonic() { return cplitt_ReadText(CPL_ReadMnemonic, "CPL_ReadMnemonic"); }

int cplitt_ReadBlockHeader() {
  std::uint16_t blockId = 0;
  std::uint16_t blockLength = 0;
  // The id width is fixed at one byte, so sequences with two-byte ids cannot be read with this
  // command.
  const CPL_STATUS status = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &blockId, &blockLength);
  // CPL_MORE_AVAILABLE means here that further blocks follow this one; id and length are complete
  // in both cases.
  if (status == CPL_DONE || status == CPL_MORE_AVAILABLE) {
    cplitt_Print("Returned block id is    : %u", static_cast<unsigned>(blockId));
    cplitt_Print("Returned block length is: %u", static_cast<unsigned>(blockLength));
  }
  cplitt_PrintResult("CPL_ReadBlockHeader", status);
  return 0;
}

int cplitt_ReadBlockDataHex() { return cplitt_ReadBlockData(false); }
int cplitt_ReadBlockDataAscii() { return cplitt_ReadBlockData(true); }

int cplitt_ReadSeparator() {
  CPL_SEPARATOR separator = CPL_NOSEP;
  const CPL_STATUS status = CPL_ReadSeparator(&separator);
  const char* pName = cplitt_NameOf(kCplSeparatorNames, separator);
  // The fallback keeps a null pointer away from %s when the value has no row in the table.
  cplitt_Print("Returned separator is: %s", pName != nullptr ? pName : "?");
  cplitt_PrintResult("CPL_ReadSeparator", status);
  return 0;
}

int cplitt_ReadTrace() {
  ITT_OutputText("Error: ReadTrace is not yet supported.\n");
  return 0;
}

// cpl_itt_clients.cpp - the two test command tables of menu "CPL" and their
// client functions, which the command loop of "CPLMTASK" calls: they read
// protocol elements and echo them, so a script can check both directions.
#include "cpl_itt_local.h"
#include "idb.h"
#include "krn.h"

namespace {

// Packs two letters with the first in the low byte: 'N' (0x4E) and 'U' (0x55) give 0x554E. The
// casts to an unsigned byte keep a negative char from spreading its sign bits over the other
// letter.
constexpr std::uint16_t cplitt_Header(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(first) |
                                    (static_cast<std::uint8_t>(second) << 8));
}

constexpr UNSIGNED kClientSleepTicks = 50;
constexpr const char* kFloatInfo = "INFO: The floating point, FLOAT10 routines or not yet supported.\n";

// Every status but CPL_DONE is a fatal test failure naming the function.
void cplitt_Expect(CPL_STATUS status, const char* pFunction) {
  // Takes the status as an argument, so the CPL call has already run when the check is made.
  if (status != CPL_DONE) IDB_FATAL("Invalid status returned by: %s()", pFunction);
}

// The separator a writer answers with for one a reader produced.
CPL_SEPARATOR cplitt_Echo(CPL_SEPARATOR read) {
  // Only the two separators named here have a counterpart. Any other value, CPL_NOSEP included, is
  // answered with CPL_NOSEP.
  if (read == CPL_PMT) return CPL_RMT;
  if (read == CPL_PDS) return CPL_RDS;
  return CPL_NOSEP;
}

// Takes one separator from the input and drops its kind, so the callers check that a separator was
// read but not which one.
void cplitt_ReadSep() {
  CPL_SEPARATOR separator = CPL_NOSEP;
  cplitt_Expect(CPL_ReadSeparator(&separator), "CPL_ReadSeparator");
}

// The five clients from here on read and write no protocol elements. Their text alone shows which
// table entry was called.
void CPL_ITTClient1_AA() { ITT_OutputText("Client function: CPL_ITTClient1_AA called.\n"); }
void CPL_ITTClient1_AB() { ITT_OutputText("Client function: CPL_ITTClient1_AB called.\n"); }
void CPL_ITTClient1_AC() { ITT_OutputText("Client function: CPL_ITTClient1_AC called.\n"); }
void CPL_ITTClient1_BA() { ITT_OutputText("Client function: CPL_ITTClient1_BA called.\n"); }
void CPL_ITTClient1_BB() { ITT_OutputText("Client function: CPL_ITTClient1_BB called.\n"); }

// Expects six numbers, each followed by a separator: 8, 16 and 32 bits unsigned, then the same
// widths signed. Each group of three is echoed in decimal before the next is read, so an input of
// 1, 2, 3 is answered with 1 and 2, each with CPL_RDS, and 3 with CPL_RMT.
void CPL_ITTClient1_NU() {
  ITT_OutputText(kFloatInfo);
  ITT_OutputText("Client function: CPL_ITTClient1_NU started.\n");
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::uint32_t u32 = 0;
  cplitt_Expect(CPL_ReadUInt8(&u8), "CPL_ReadUInt8");
  cplitt_ReadSep();
  cplitt_Expect(CPL_ReadUInt16(&u16), "CPL_ReadUInt16");
  cplitt_ReadSep();
  cplitt_Expect(CPL_ReadUInt32(&u32), "CPL_ReadUInt32");
  cplitt_ReadSep();
  cplitt_Expect(CPL_WriteUInt8(u8, CPL_DEC_NUM, CPL_RDS), "CPL_WriteUInt8");
  cplitt_Expect(CPL_WriteUInt16(u16, CPL_DEC_NUM, CPL_RDS), "CPL_WriteUInt16");
  cplitt_Expect(CPL_WriteUInt32(u32, CPL_DEC_NUM, CPL_RMT), "CPL_WriteUInt32");
  std::int8_t s8 = 0;
  std::int16_t s16 = 0;
  std::int32_t s32 = 0;
  cplitt_Expect(CPL_ReadInt8(&s8), "CPL_ReadInt8");
  cplitt_ReadSep();
  cplitt_Expect(CPL_ReadInt16(&s16), "CPL_ReadInt16");
  cplitt_ReadSep();
  cplitt_Expect(CPL_ReadInt32(&s32), "CPL_ReadInt32");
  cplitt_ReadSep();
  cplitt_Expect(CPL_WriteInt8(s8, CPL_DEC_NUM, CPL_RDS), "CPL_WriteInt8");
  cplitt_Expect(CPL_WriteInt16(s16, CPL_DEC_NUM, CPL_RDS), "CPL_WriteInt16");
  cplitt_Expect(CPL_WriteInt32(s32, CPL_DEC_NUM, CPL_RMT), "CPL_WriteInt32");
  ITT_OutputText(kFloatInfo);
  ITT_OutputText("Client function: CPL_ITTClient1_NU finished.\n");
}

// Echoes one non-decimal number. The format applies to the answer only, as the reader is not given
// one.
void cplitt_EchoNonDecimal(CPL_NUM_FORMAT format) {
  std::uint8_t data[CPLITT_MAX_DATA] = {};
  // Goes in as the room in the buffer and comes back as the number of bytes read, which the writer
  // then uses.
  std::uint16_t length = CPLITT_MAX_DATA;
  cplitt_Expect(CPL_ReadNonDecimalNumData(data, &length), "CPL_ReadNonDecimalNumData");
  cplitt_ReadSep();
  cplitt_Expect(CPL_WriteNonDecimalNum(format, CPL_BLK_COMPL, data, length, CPL_RMT),
                "CPL_WriteNonDecimalNum");
}

// Needs two numbers in the input: the first is answered in binary, the second in hexadecimal.
void CPL_ITTClient1_NO() {
  cplitt_EchoNonDecimal(CPL_BIN_NUM);
  cplitt_EchoNonDecimal(CPL_HEX_NUM);
}

void CPL_ITTClient1_ST() {
  // The extra byte stays zero when a read fills all CPLITT_MAX_DATA characters. CPL_WriteMnemonic
  // gets no length, so it depends on that terminator.
  char text[CPLITT_MAX_DATA + 1] = {};
  std::uint16_t length = CPLITT_MAX_DATA;
  cplitt_Expect(CPL_ReadMnemonic(text, &length), "CPL_ReadMnemonic");
  cplitt_ReadSep();
  cplitt_Expect(CPL_WriteMnemonic(text, CPL_RMT), "CPL_WriteMnemonic");
  // The mnemonic read had this variable by address and may have changed it. Without the reset, a
  // short mnemonic could limit the room offered for the string.
  length = CPLITT_MAX_DATA;
  cplitt_Expect(CPL_ReadString(text, &length), "CPL_ReadString");
  cplitt_ReadSep();
  cplitt_Expect(CPL_WriteString(CPL_BLK_COMPL, text, length, CPL_RMT), "CPL_WriteString");
}

// Echoes a block as header, data and closing separator, in that order. The answer's header carries
// the number of bytes really read, not the length announced in the received header.
void CPL_ITTClient1_BL() {
  std::uint16_t blockId = 0;
  std::uint16_t blockLength = 0;
  cplitt_Expect(CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &blockId, &blockLength),
                "CPL_ReadBlockHeader");
  std::uint8_t data[CPLITT_MAX_DATA] = {};
  std::uint16_t length = CPLITT_MAX_DATA;
  cplitt_Expect(CPL_ReadBlockData(data, &length), "CPL_ReadBlockData");
  // CPL_NOSEP, because the data follows the header directly. The end separator is written on its
  // own after the data.
  cplitt_Expect(CPL_WriteBlockHeader(CPL_BLK_COMPL, CPL_BLOCK_ID_1BYTE, blockId, length, CPL_NOSEP),
                "CPL_WriteBlockHeader");
  cplitt_Expect(CPL_WriteBlockData(CPL_BLK_COMPL, data, length), "CPL_WriteBlockData");
  cplitt_Expect(CPL_WriteSeparator(CPL_RMT), "CPL_WriteSeparator");
}

// Reads four separators before it answers anything, then writes acknowledge values with the echoed
// separators between them.
void CPL_ITTClient1_MI() {
  CPL_SEPARATOR s[4] = {};
  for (CPL_SEPARATOR& separator : s) {
    cplitt_Expect(CPL_ReadSeparator(&separator), "CPL_ReadSeparator");
  }
  auto ack = [](std::uint8_t value) {
    cplitt_Expect(CPL_WriteAcknowledge(value), "CPL_WriteAcknowledge");
  };
  auto sep = [](CPL_SEPARATOR read) {
    cplitt_Expect(CPL_WriteSeparator(cplitt_Echo(read)), "CPL_WriteSeparator");
  };
  ack(CPL_ACK_OK);
  sep(s[0]);
  ack(CPL_ACK_SYNTAX_ERR);
  sep(s[1]);
  ack(CPL_ACK_EXEC_ERR);
  sep(s[2]);
  // Runs through every value from CPL_ACK_FULL_ERR to CPL_ACK_IPM9 with no separator in between.
  // The counter is one byte wide, so the last value has to stay below 255 for the loop to end.
  for (std::uint8_t value = CPL_ACK_FULL_ERR; value <= CPL_ACK_IPM9; ++value) ack(value);
  sep(s[3]);
}

// Holds the calling task in the client for kClientSleepTicks between two texts, so the output
// shows when the command began and ended.
void cplitt_SleepingClient(const char* pStarted, const char* pFinished) {
  ITT_OutputText(pStarted);
  KRN_Sleep(kClientSleepTicks);
  ITT_OutputText(pFinished);
}

void CPL_ITTClient2_SA() {
  cplitt_SleepingClient("Client function: CPL_ITTClient2_SA, sleep started.\n",
                        "Client function: CPL_ITTClient2_SA, sleep finished.\n");
}

void CPL_ITTClient2_SB() {
  cplitt_SleepingClient("Client function: CPL_ITTClient2_SB, sleep started.\n",
                        "Client function: CPL_ITTClient2_SB, sleep finished.\n");
}

// Echoes one string without reading a separator after it. The texts around the read show whether
// the client is still waiting for its input.
void CPL_ITTClient2_SC() {
  ITT_OutputText("Client function: CPL_ITTClient2_SC started.\n");
  ITT_OutputText("CPL_ITTClient2_S3: Start reading string.\n");
  char text[CPLITT_MAX_DATA + 1] = {};
  std::uint16_t length = CPLITT_MAX_DATA;
  cplitt_Expect(CPL_ReadString(text, &length), "CPL_ReadString");
  ITT_OutputText("CPL_ITTClient2_S3: Finished reading string.\n");
  cplitt_Expect(CPL_WriteString(CPL_BLK_COMPL, text, length, CPL_RMT), "CPL_WriteString");
  ITT_OutputText("Client function: CPL_ITTClient2_SC finished.\n");
}

}  // namespace

// The CPL_TABLE_END entry closes the table and must stay last. LinkCommDefTable recognises the
// table by its address.
const CPL_COMM_DEF_ENTRY kCplIttTable1[] = {
    {cplitt_Header('A', 'A'), CPL_ITTClient1_AA}, {cplitt_Header('A', 'B'), CPL_ITTClient1_AB},
    {cplitt_Header('A', 'C'), CPL_ITTClient1_AC}, {cplitt_Header('N', 'U'), CPL_ITTClient1_NU},
    {cplitt_Header('N', 'O'), CPL_ITTClient1_NO}, {cplitt_Header('S', 'T'), CPL_ITTClient1_ST},
    {cplitt_Header('B', 'L'), CPL_ITTClient1_BL}, {cplitt_Header('M', 'I'), CPL_ITTClient1_MI},
    {CPL_TABLE_END, nullptr},
};

// Shares no header with table 1, so the client that answers shows which table is in use. BA and BB
// belong here despite the Client1 in their names.
const CPL_COMM_DEF_ENTRY kCplIttTable2[] = {
    {cplitt_Header('B', 'A'), CPL_ITTClient1_BA}, {cplitt_Header('B', 'B'), CPL_ITTClient1_BB},
    {cplitt_Header('S', 'A'), CPL_ITTClient2_SA}, {cplitt_Header('S', 'B'), CPL_ITTClient2_SB},
    {cplitt_Header('S', 'C'), CPL_ITTClient2_SC}, {CPL_TABLE_END, nullptr},
};

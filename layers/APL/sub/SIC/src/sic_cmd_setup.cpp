// sic_cmd_setup.cpp - the setup transfers QS and PS, and QP: the setup and
// the screen as a PNG image in blocks the client asks for one by one.
#include <array>

#include "idc.h"
#include "sic_local.h"
#include "sic_png_blocks.h"

namespace {

inline constexpr std::uint32_t PNG_DATA_BUFFER_SIZE = 20480;
std::array<std::uint8_t, PNG_DATA_BUFFER_SIZE> sPng{};

enum sic_PNG_REQUEST : std::uint8_t { NEXT = 0, REPEAT = 1, STOP = 2 };

// Every block carries "#0": a first block's header writes it, later ones
// are preceded by it.
void sic_WritePngBlock(const SIC_PNG_BLOCK& block) {
  if (block.state == CPL_BLK_CONT || block.state == CPL_BLK_END) {
    CPL_WriteMnemonic("#0", CPL_NOSEP);
  }
  CPL_WriteBlockHeader(block.state, CPL_BLOCK_ID_1BYTE, 0, block.length, CPL_NOSEP);
  CPL_WriteBlockData(CPL_BLK_COMPL, sPng.data() + block.offset, block.length);
  CPL_WriteSeparator(CPL_RMT);
}

// Reads a request: a number ended by CR (a number followed by another
// separator is passed over). False when none can be read.
bool sic_ReadPngRequest(std::uint8_t* pRequest) {
  for (;;) {
    const CPL_STATUS status = CPL_ReadUInt8(pRequest);
    if (status != CPL_DONE) {
      if (status != CPL_READ_ABORTED) CPL_SkipToMessageTerminator();
      return false;
    }
    CPL_SEPARATOR separator = CPL_NOSEP;
    if (CPL_ReadSeparator(&separator) != CPL_DONE) return false;
    if (separator == CPL_PMT) return true;
  }
}

void sic_ServePngBlocks(std::uint16_t size) {
  std::uint16_t sent = 0;
  SIC_PNG_BLOCK previous = SIC_RepeatBeforeFirstPngBlock(size);
  for (;;) {
    std::uint8_t request = 0;
    if (!sic_ReadPngRequest(&request)) {
      CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
      return;
    }
    switch (request) {
      case NEXT:
        CPL_WriteAcknowledge(CPL_ACK_OK);
        previous = SIC_NextPngBlock(size, sent);
        sic_WritePngBlock(previous);
        sent = static_cast<std::uint16_t>(sent + previous.length);
        if (sent == size) return;
        break;
      case REPEAT:
        CPL_WriteAcknowledge(CPL_ACK_OK);
        sic_WritePngBlock(previous);
        break;
      case STOP:
        CPL_WriteAcknowledge(CPL_ACK_OK);
        return;
      default:
        CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
        return;
    }
  }
}

}  // namespace

void sic_ResetScreenBuffer() { sPng.fill(0); }

void SIC_CplQS() {
  if (!sic_BeginCommand(SIC_CMD_QS)) return;
  sic_WriteSetupNodes(IMC_SETUP_MEASURE);
  CPL_WriteSeparator(CPL_RMT);
}

// The nodes go into the restore copy, which first takes the live setup: a
// subset of nodes changes only its own fields. The setup becomes live only
// when it was read whole and passed the setup check; of the type that runs,
// only what it changes is taken, and the type keeps running.
void SIC_CplPS() {
  if (!sic_BeginCommand(SIC_CMD_PS)) return;
  IMC_SETUP live{};
  IMC_GetMeasureSetup(&live);
  IMC_PutSetup(IMC_SETUP_RESTORE, &live);
  const bool failed = sic_ReadSetupNodes(IMC_SETUP_RESTORE, IMC_CheckLiveSetup);
  CPL_SEPARATOR separator = CPL_NOSEP;
  const bool read = CPL_ReadSeparator(&separator) == CPL_DONE;
  if (!failed && read && separator == CPL_PMT) {
    IMC_TakeRestoreSetup();
    CPL_WriteAcknowledge(CPL_ACK_OK);
    return;
  }
  if (read && separator != CPL_PMT) CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
}

// The screen is captured before the answer: a capture that failed (or did
// not fit the buffer) is a lone "2".
void SIC_CplQP() {
  if (!sic_BeginCommandWithoutAck(SIC_CMD_QP)) return;
  std::uint16_t size = 0;
  IDC_GetScreenPng(sPng.data(), PNG_DATA_BUFFER_SIZE, &size);
  if (size == 0 || size >= PNG_DATA_BUFFER_SIZE) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  sic_WriteSetupNodes(IMC_SETUP_MEASURE);
  CPL_WriteSeparator(CPL_RDS);
  CPL_WriteUInt16(size, CPL_DEC_NUM, CPL_RDS);
  sic_ServePngBlocks(size);
}

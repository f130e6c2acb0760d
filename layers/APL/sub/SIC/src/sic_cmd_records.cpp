// sic_cmd_records.cpp - QC and WC: the records of the calibration data
// object as one block sequence with two-byte block ids (the record ids),
// each block the record's length word and data.
//
// The system-control record holds the user's PIN: its bytes go out on the
// line only, never into a trace.
#include "dob.h"
#include "sic_local.h"
#include "sic_service_local.h"

static_assert(CALIBRATION_OBJECT_SIZE - CAL_OBJECT_HEADER_SIZE <= CPL_MAX_BLOCK_LENGTH,
              "the flush skips a record by its length");

namespace {

// Set when a write of the sequence failed: the rest is not written.
bool sWriteFailed = false;
std::uint32_t sBlocksWritten = 0;
// Set once the record has called the block reader.
bool sBlockRead = false;

// One record as one block. The walk gives the last record state 2, a
// single one too: that one is the whole sequence.
void sic_WriteRecordBlock(std::uint16_t recordId, std::uint16_t length, const std::uint8_t* pData,
                          std::uint8_t state) {
  CPL_BLK_STATE blockState = CPL_BLK_END;
  if (state == 0) {
    blockState = CPL_BLK_BEGIN;
  } else if (state == 1) {
    blockState = CPL_BLK_CONT;
  } else if (sBlocksWritten == 0) {
    blockState = CPL_BLK_COMPL;
  }
  ++sBlocksWritten;
  if (sWriteFailed) return;
  sWriteFailed =
      CPL_WriteBlockHeader(blockState, CPL_BLOCK_ID_2BYTE, recordId, length, CPL_RMT) != CPL_DONE ||
      CPL_WriteBlockData(CPL_BLK_COMPL, pData, length) != CPL_DONE;
}

std::uint8_t sic_ReadRecordBlock(std::uint8_t* pData, std::uint16_t* pLength) {
  sBlockRead = true;
  return CPL_ReadBlockData(pData, pLength) == CPL_DONE ? 0 : 1;
}

}  // namespace

void sic_ResetRecordWrites() {
  sWriteFailed = false;
  sBlocksWritten = 0;
  sBlockRead = false;
}

bool sic_SendCalibrationRecords(DOB_HANDLE hObject) {
  sWriteFailed = false;
  sBlocksWritten = 0;
  DOB_ForEachCalibrationRecord(hObject, sic_WriteRecordBlock);
  return sBlocksWritten > 0;
}

void SIC_CplQC() {
  if (!sic_BeginCommand(SIC_CMD_QC)) return;
  if (!sic_SendCalibrationRecords(DOB_hRamCalDataObject)) CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
}

// Every block replaces the record of its id; the object is saved once all
// blocks were taken, so the records survive a restart.
void SIC_CplWC() {
  // A WC its state refuses has its blocks skipped by their own ids.
  CPL_SetLineBlockIdType(CPL_BLOCK_ID_2BYTE);
  if (!sic_BeginCommand(SIC_CMD_WC)) return;
  bool failed = false;
  for (;;) {
    std::uint16_t id = 0;
    std::uint16_t length = 0;
    // A header that cannot be read ends the command without an answer.
    const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_2BYTE, &id, &length);
    if (header != CPL_DONE && header != CPL_MORE_AVAILABLE) return;
    sBlockRead = false;
    if (DOB_PutCalibrationRecord(DOB_hRamCalDataObject, id, length, sic_ReadRecordBlock) != 0) {
      failed = true;
      if (!sBlockRead) CPL_SkipBlockData();
    }
    if (header == CPL_DONE) break;
  }
  if (failed || DOB_SaveRamCalDataObject() != 0) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

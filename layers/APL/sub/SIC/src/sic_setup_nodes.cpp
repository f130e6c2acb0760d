// sic_setup_nodes.cpp - a measurement setup as one block sequence of its
// 22 setup nodes, out and in.
#include <array>

#include "imc_setup_node.h"
#include "sic_local.h"
#include "sin.h"

static_assert(MAX_SIZE_OF_SETUP <= CPL_MAX_BLOCK_LENGTH, "the flush skips a node by its length");

namespace {

// A scratch buffer for one scope.
class sic_Scratch {
 public:
  explicit sic_Scratch(std::uint16_t size)
      : mData(static_cast<std::uint8_t*>(SIN_AllocScratchMemory(size, 1))) {}
  ~sic_Scratch() {
    if (mData != nullptr) SIN_FreeScratchMemory(mData);
  }
  sic_Scratch(const sic_Scratch&) = delete;
  sic_Scratch& operator=(const sic_Scratch&) = delete;
  std::uint8_t* Data() const { return mData; }

 private:
  std::uint8_t* mData;
};

CPL_BLK_STATE sic_StateOf(std::uint8_t id) {
  if (id == SIC_FIRST_SETUP_NODE) return CPL_BLK_BEGIN;
  if (id == SIC_LAST_SETUP_NODE) return CPL_BLK_END;
  return CPL_BLK_CONT;
}

// Reads the data of a block of node `id`, at least the node's length, and
// unpacks the node into setup `st`. Bytes beyond the node's fields are read
// (into the checksum) and not used: a PC may pad its nodes. False when the
// read failed (a time-out or a checksum error; after a time-out the next
// header read ends the transfer) or the node was refused.
bool sic_ReadNode(IMC_SETUP_INDEX st, std::uint8_t id) {
  const std::uint16_t length = SIC_GetSetupNodeLength(id);
  sic_Scratch scratch(length);
  if (scratch.Data() == nullptr) {
    CPL_SkipBlockData();
    return false;
  }
  std::uint16_t got = length;
  CPL_STATUS status = CPL_ReadBlockData(scratch.Data(), &got);
  const bool whole = got == length;
  std::array<std::uint8_t, 32> beyond{};
  while (status == CPL_MORE_AVAILABLE) {
    std::uint16_t room = beyond.size();
    status = CPL_ReadBlockData(beyond.data(), &room);
  }
  if (status != CPL_DONE || !whole) return false;
  SIC_SETUP_NODE node{id, 0, length, scratch.Data()};
  if (!IMC_PutSetupNode(st, &node)) {
    CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
    return false;
  }
  return true;
}

}  // namespace

CPL_STATUS sic_WriteSetupNodes(IMC_SETUP_INDEX st) {
  sic_Scratch scratch(MAX_SIZE_OF_SETUP);
  IDB_ASSERT_MSG(scratch.Data() != nullptr, "scratch memory for a setup node");
  for (std::uint8_t id = SIC_FIRST_SETUP_NODE; id <= SIC_LAST_SETUP_NODE; ++id) {
    SIC_SETUP_NODE node{id, 0, MAX_SIZE_OF_SETUP, scratch.Data()};
    IMC_GetSetupNode(st, &node);
    IDB_ASSERT_MSG(node.length < MAX_SIZE_OF_SETUP, "setupNode.length < MAX_SIZE_OF_SETUP");
    CPL_STATUS status =
        CPL_WriteBlockHeader(sic_StateOf(id), CPL_BLOCK_ID_1BYTE, id, node.length, CPL_NOSEP);
    if (status == CPL_DONE) status = CPL_WriteBlockData(CPL_BLK_COMPL, node.pData, node.length);
    if (status != CPL_DONE) return status;
  }
  return CPL_DONE;
}

bool sic_ReadSetupNodes(IMC_SETUP_INDEX st, bool (*psfCheck)(const IMC_SETUP*)) {
  bool failed = false;
  IMC_StartSetupNodes();
  for (;;) {
    std::uint16_t id = 0;
    std::uint16_t length = 0;
    const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length);
    if (header != CPL_DONE && header != CPL_MORE_AVAILABLE) return true;
    const bool last = header == CPL_DONE;
    if (!failed && !sic_IsSetupNodeId(id)) {
      CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
      failed = true;
    }
    if (!failed && length < SIC_GetSetupNodeLength(id)) failed = true;
    if (failed) {
      CPL_SkipBlockData();
    } else if (!sic_ReadNode(st, static_cast<std::uint8_t>(id))) {
      failed = true;
    }
    if (last) break;
  }
  if (failed) return true;
  // The whole setup must be one the setters could have made.
  IDB_ASSERT_MSG(st == IMC_SETUP_RESTORE || st == IMC_SETUP_MEASURE, "setup index %u", st);
  IMC_SETUP received{};
  const bool levelStored = IMC_FinishSetupNodes(st);
  if (st == IMC_SETUP_RESTORE) {
    IMC_GetRestoreSetup(&received);
  } else {
    IMC_GetMeasureSetup(&received);
  }
  if (!levelStored || !psfCheck(&received)) {
    CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
    return true;
  }
  return false;
}

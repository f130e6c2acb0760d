// framing_table_main.cpp - a test build of kvx3sim-headless whose firmware
// answers a small command table of its own in place of any other, for the
// black-box tests of the remote-control framing:
//   NA  answers "0"
//   EB  "0", then reads a block sequence and echoes it ("1" on an error)
//   EN  "0", then reads a floating-point number and echoes it
//   ES  "0", then reads a block sequence and skips every block, as a
//       transfer skips a block it refuses; "2" at the line's CR
//   ST  answers the status word and clears it
//   AS  raises an assertion
//   NX  "0", and an assertion halts the firmware instead of ending the
//       process (the exit-on-assertion flag cleared, as EX 2777,0 does)
#include <array>
#include <vector>

#include "cpl.h"
#include "headless_run.h"
#include "idb.h"
#include "sim_rpc.h"

namespace {

constexpr std::uint16_t Header(char first, char second) {
  return static_cast<std::uint16_t>(first + 256 * second);
}

void Answer() {
  CPL_ClearStatusWord();
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// The whole sequence, then CR; echoed block by block.
void EchoBlock() {
  Answer();
  struct Block {
    std::uint16_t id;
    std::vector<std::uint8_t> data;
  };
  std::vector<Block> blocks;
  for (;;) {
    std::uint16_t id = 0;
    std::uint16_t length = 0;
    const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length);
    if (header != CPL_DONE && header != CPL_MORE_AVAILABLE) {
      CPL_SkipToMessageTerminator();
      CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
      return;
    }
    Block block{id, std::vector<std::uint8_t>(length)};
    CPL_STATUS data = CPL_DONE;
    if (length > 0) {
      std::uint16_t got = length;
      data = CPL_ReadBlockData(block.data.data(), &got);
    }
    blocks.push_back(std::move(block));
    if (data != CPL_DONE) {
      CPL_SkipToMessageTerminator();
      CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
      return;
    }
    if (header == CPL_DONE) break;
  }
  CPL_SEPARATOR separator = CPL_NOSEP;
  CPL_ReadSeparator(&separator);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const bool first = i == 0;
    const bool last = i + 1 == blocks.size();
    const CPL_BLK_STATE state = first && last ? CPL_BLK_COMPL
                                : first       ? CPL_BLK_BEGIN
                                : last        ? CPL_BLK_END
                                              : CPL_BLK_CONT;
    const auto length = static_cast<std::uint16_t>(blocks[i].data.size());
    CPL_WriteBlockHeader(state, CPL_BLOCK_ID_1BYTE, blocks[i].id, length, CPL_RMT);
    CPL_WriteBlockData(CPL_BLK_COMPL, blocks[i].data.data(), length);
  }
}

void SkipBlocks() {
  Answer();
  for (;;) {
    std::uint16_t id = 0;
    std::uint16_t length = 0;
    const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length);
    if (header != CPL_DONE && header != CPL_MORE_AVAILABLE) break;
    CPL_SkipBlockData();
    if (header == CPL_DONE) break;
  }
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadSeparator(&separator) == CPL_DONE && separator != CPL_PMT) {
    CPL_SkipToMessageTerminator();
  }
  CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
}

void EchoNumber() {
  Answer();
  double value = 0.0;
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (CPL_ReadFloat64(&value) != CPL_DONE || CPL_ReadSeparator(&separator) != CPL_DONE) {
    CPL_SkipToMessageTerminator();
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  CPL_WriteFloat64(value, CPL_RMT);
}

void StatusWord() {
  CPL_WriteUInt16(CPL_QueryStatusWord(), CPL_DEC_NUM, CPL_RMT);
  CPL_ClearStatusWord();
}

void Assert() { IDB_ASSERT_MSG(false, "remote test assertion"); }

void HaltOnAssertion() {
  IDB_SetExitOnAssertion(0);
  Answer();
}

constexpr std::array<CPL_COMM_DEF_ENTRY, 8> kTable = {{
    {Header('N', 'A'), Answer},
    {Header('E', 'B'), EchoBlock},
    {Header('E', 'S'), SkipBlocks},
    {Header('E', 'N'), EchoNumber},
    {Header('S', 'T'), StatusWord},
    {Header('A', 'S'), Assert},
    {Header('N', 'X'), HaltOnAssertion},
    {CPL_TABLE_END, nullptr},
}};

// In "RPCTASK": the table takes the one slot, in place of any other.
void LinkTable() {
  CPL_UnLinkCommDefTable(1);
  CPL_SelectCommDefTable(CPL_LinkCommDefTable(kTable.data()));
}

}  // namespace

int main(int argc, char** argv) {
  headless::Extensions extensions;
  extensions.afterStart = [] { SIM_RemoteCall(LinkTable); };
  return headless::Main(argc, argv, extensions);
}

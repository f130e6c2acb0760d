// sic_node.cpp - the node lengths and the push and pop primitives.
#include <array>
#include <bit>
#include <cstring>

#include "idb.h"
#include "sic_node.h"

namespace {

// The index is the node id minus SIC_FIRST_SETUP_NODE, so the entries must stay in id order: id 10
// takes the first entry, 8 bytes, and id 30 the last but one, 35 bytes.
constexpr std::array<std::uint16_t, SIC_NR_OF_SETUP_NODES> kNodeLengths = {
    8, 8, 9, 11, 11, 2, 2, 25, 25, 2, 12, 18, 1, 2, 1, 1, 2, 10, 10, 26, 35, 1};

// Pushes and pops share this step: it returns the address at the old position and moves `length`
// on by `count`, so a node must be popped in the order and widths it was pushed.
std::uint8_t* sic_Reserve(SIC_SETUP_NODE* pNode, std::uint16_t count) {
  IDB_ASSERT_MSG(pNode != nullptr, "pNode != NULL");
  // The sum is computed as int and cannot wrap at 16 bits. A count that exactly fills the node
  // passes.
  IDB_ASSERT_MSG(pNode->length + count <= pNode->size, "setup node overrun");
  std::uint8_t* p = pNode->pData + pNode->length;
  pNode->length = static_cast<std::uint16_t>(pNode->length + count);
  return p;
}

}  // namespace

std::uint16_t SIC_GetSetupNodeLength(std::uint16_t id) {
  return sic_IsSetupNodeId(id) ? kNodeLengths[id - SIC_FIRST_SETUP_NODE] : 0;
}

bool sic_IsSetupNodeId(std::uint16_t id) {
  return id >= SIC_FIRST_SETUP_NODE && id <= SIC_LAST_SETUP_NODE;
}

void SIC_PushDouble(SIC_SETUP_NODE* pNode, double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  std::uint8_t* p = sic_Reserve(pNode, 8);
  // The low byte is taken first and stored last, whatever the host's byte order: 1.0
  // (0x3FF0000000000000) goes out as 3F F0 and six zero bytes.
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
}

double SIC_PopDouble(SIC_SETUP_NODE* pNode) {
  const std::uint8_t* p = sic_Reserve(pNode, 8);
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

void SIC_PushWord(SIC_SETUP_NODE* pNode, std::uint16_t value) {
  std::uint8_t* p = sic_Reserve(pNode, 2);
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint16_t SIC_PopWord(SIC_SETUP_NODE* pNode) {
  const std::uint8_t* p = sic_Reserve(pNode, 2);
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void SIC_PushByte(SIC_SETUP_NODE* pNode, std::uint8_t value) { *sic_Reserve(pNode, 1) = value; }

std::uint8_t SIC_PopByte(SIC_SETUP_NODE* pNode) { return *sic_Reserve(pNode, 1); }

void SIC_PushBytes(SIC_SETUP_NODE* pNode, const void* pBytes, std::uint16_t count) {
  // The bytes are copied in the order given, with no swapping as for words and doubles.
  std::memcpy(sic_Reserve(pNode, count), pBytes, count);
}

void SIC_PopBytes(SIC_SETUP_NODE* pNode, void* pBytes, std::uint16_t count) {
  std::memcpy(pBytes, sic_Reserve(pNode, count), count);
}

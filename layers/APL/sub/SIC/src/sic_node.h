// sic_node.h - a setup node: one group of measurement-setup fields packed
// big-endian into one block of the remote-control link, the block id being
// the node id (10 to 31).
#pragma once

#include <cstdint>

inline constexpr std::uint8_t SIC_FIRST_SETUP_NODE = 10;
inline constexpr std::uint8_t SIC_LAST_SETUP_NODE = 31;
inline constexpr std::uint8_t SIC_NR_OF_SETUP_NODES = 22;
// Room of a node's data.
inline constexpr std::uint16_t MAX_SIZE_OF_SETUP = 500;

struct SIC_SETUP_NODE {
  std::uint8_t id;
  // Bytes written so far when packing; the read position when unpacking.
  std::uint16_t length;
  // The bytes the data holds: the room when packing, the block's length
  // when unpacking. A push or pop past it is an assertion.
  std::uint16_t size;
  std::uint8_t* pData;
};

// The node length of `id` (0 for an id that is not a node's).
std::uint16_t SIC_GetSetupNodeLength(std::uint16_t id);
bool sic_IsSetupNodeId(std::uint16_t id);

// Each push appends at `length` and advances it; each pop reads there and
// advances it. Doubles travel as their IEEE bytes, words high byte first.
void SIC_PushDouble(SIC_SETUP_NODE* pNode, double value);
double SIC_PopDouble(SIC_SETUP_NODE* pNode);
void SIC_PushWord(SIC_SETUP_NODE* pNode, std::uint16_t value);
std::uint16_t SIC_PopWord(SIC_SETUP_NODE* pNode);
void SIC_PushByte(SIC_SETUP_NODE* pNode, std::uint8_t value);
std::uint8_t SIC_PopByte(SIC_SETUP_NODE* pNode);
void SIC_PushBytes(SIC_SETUP_NODE* pNode, const void* pBytes, std::uint16_t count);
void SIC_PopBytes(SIC_SETUP_NODE* pNode, void* pBytes, std::uint16_t count);

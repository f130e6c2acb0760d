// sic_def.cpp - translation through the wire-code tables.
#include "idb.h"
#include "sic_def.h"

// The whole 32-bit value is compared, so 257 never matches a pair whose internal value is 1. The
// search runs from the front: if two pairs share an internal value, the earlier one sets the code
// sent.
std::uint8_t SIC_DefToWire(std::uint32_t internal, const SIC_DEFINITION* pDefinition) {
  IDB_ASSERT_MSG(pDefinition != nullptr, "pDefinition != NULL");
  for (std::uint16_t i = 0; i < pDefinition->count; ++i) {
    if (pDefinition->pPairs[i].internal == internal) return pDefinition->pPairs[i].wire;
  }
  // This reads pair 0 without looking at the count, so a table needs at least one pair.
  return pDefinition->pPairs[0].wire;
}

std::uint8_t SIC_DefFromWire(std::uint32_t wire, const SIC_DEFINITION* pDefinition) {
  std::uint8_t internal = 0;
  if (SIC_TryDefFromWire(wire, pDefinition, &internal)) return internal;
  return pDefinition->pPairs[0].internal;
}

bool SIC_TryDefFromWire(std::uint32_t wire, const SIC_DEFINITION* pDefinition,
                        std::uint8_t* pInternal) {
  IDB_ASSERT_MSG(pDefinition != nullptr, "pDefinition != NULL");
  for (std::uint16_t i = 0; i < pDefinition->count; ++i) {
    if (pDefinition->pPairs[i].wire == wire) {
      *pInternal = pDefinition->pPairs[i].internal;
      return true;
    }
  }
  return false;
}

// sac_segment.cpp - look-up of the synthesizer segment that holds a
// frequency.
//
// The coarse table is searched from its first row. The fine table search
// starts where the previous one ended and walks row by row, because the
// look-ups of one build follow the sweep upwards.
#include "idb.h"
#include "sac_local.h"

namespace {

constexpr std::uint16_t kFineTableStartIndex = 39;

std::uint16_t sFineTableSearchIndex = kFineTableStartIndex;

const sac_SegTableEntry* sac_SearchCoarse(std::uint32_t freq) {
  IDB_ASSERT_MSG(freq <= MAX_FREQUENCY, "freq<=MAX_FREQUENCY");
  const sac_SegTableEntry* pEntry = sCoarseTable;
  while (!((pEntry[0].start <= freq) && (freq < pEntry[1].start))) ++pEntry;
  IDB_ASSERT_MSG(static_cast<std::uint16_t>(pEntry - sCoarseTable) < (sCoarseTableSize - 1U),
                 "((UINT16)(pEntry - sCoarseTable)) < (sCoarseTableSize - 1U)");
  return pEntry;
}

const sac_SegTableEntry* sac_SearchFine(std::uint32_t freq) {
  IDB_ASSERT_MSG(freq <= MAX_FREQUENCY, "freq<=MAX_FREQUENCY");
  std::uint16_t index = sFineTableSearchIndex;
  while (!((sFineTable[index].start <= freq) && (freq < sFineTable[index + 1].start))) {
    if (freq < sFineTable[index].start) {
      --index;
    } else {
      ++index;
    }
  }
  sFineTableSearchIndex = index;
  IDB_ASSERT_MSG(sFineTableSearchIndex < (sFineTableSize - 1U),
                 "sFineTableSearchIndex < (sFineTableSize - 1U)");
  return &sFineTable[index];
}

}  // namespace

void sac_InitSegmentation() { sFineTableSearchIndex = kFineTableStartIndex; }

std::uint16_t sac_GetFineTableSearchIndex() { return sFineTableSearchIndex; }

SAC_SEGMENT sac_GetSegment(std::int32_t table, std::uint32_t frequency) {
  const sac_SegTableEntry* pEntry = nullptr;
  if (table == SAC_SEG_COARSE) {
    pEntry = sac_SearchCoarse(frequency);
  } else if (table == SAC_SEG_FINE) {
    pEntry = sac_SearchFine(frequency);
  } else {
    IDB_FATAL("FALSE");
  }
  IDB_ASSERT_MSG(pEntry != nullptr, "pEntry != NULL");
  return {pEntry[0].start,     pEntry[1].start,
          pEntry[0].prescaler, static_cast<std::uint8_t>(pEntry[0].refDivider),
          pEntry[0].vco,       pEntry[0].ifOffset};
}

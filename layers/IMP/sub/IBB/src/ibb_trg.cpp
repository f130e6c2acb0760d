// ibb_trg.cpp - storing and applying the tracking-generator reference.
#include "ibb_trg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ibb_params.h"
#include "idb.h"
#include "imm.h"

void IBB_StoreReference(const LIB_LEVEL* src, std::int32_t instrMode, LIB_LEVEL* table) {
  const LIB_LEVEL* in = src;
  LIB_LEVEL* out = table;
  IDB_ASSERT(in != NULL);
  IDB_ASSERT(out != NULL);
  for (std::uint32_t i = 0; i < IMM_NR_OF_POINTS; ++i) {
    if (instrMode == IMM_MODE_CAL_CLOSED) {
      out[i] = static_cast<LIB_LEVEL>((static_cast<std::int64_t>(in[i]) + out[i]) / 2);
    } else {
      out[i] = in[i];
    }
  }
}

void IBB_Normalize(LIB_LEVEL* values, std::uint32_t n, std::uint32_t first,
                   const LIB_LEVEL* table) {
  LIB_LEVEL* in = values;
  const LIB_LEVEL* normal = table;
  IDB_ASSERT(in != NULL);
  IDB_ASSERT(normal != NULL);
  IDB_ASSERT(first + n <= IMM_NR_OF_POINTS);
  const LIB_LEVEL unitOffset = IBB_GetUnitOffset();
  // A level less its reference and the unit offset can leave the chain's
  // limits where the levels or the reference came from a PC's sweep feed
  // (up to +-300 dB): it then stays just inside them, which the trace
  // methods take.
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::int64_t level = static_cast<std::int64_t>(in[i]) - normal[first + i] - unitOffset;
    in[i] = static_cast<LIB_LEVEL>(std::clamp<std::int64_t>(level, ibb_MIN_VAL + 1, ibb_MAX_VAL - 1));
  }
}

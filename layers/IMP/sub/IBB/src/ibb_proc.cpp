// ibb_proc.cpp - RMS conversion and the trace methods.
//
// These stages run once per burst inside the sweep task, on static rows;
// all arithmetic is integer except the level of the float sums.
#include "ibb_proc.h"

#include <cstddef>

#include "ibb_params.h"
#include "idb.h"

namespace {

// The sums arrive scaled: the level of a sum is taken with exponent bias 81
// and shifted by a fixed offset onto the level scale of the counts.
constexpr LIB_LEVEL kSumLevelOffset = 699051;
constexpr std::uint8_t kSumExponentBias = 81;

// Every source level of a trace method must lie strictly inside the
// chain's limits: a level outside them is a broken correction or a point
// without value that reached the accumulation.
void proc_CheckInput(const LIB_LEVEL* src, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    IDB_ASSERT_MSG(src[i] < ibb_MAX_VAL, " input: 0x%X > 0x%X", static_cast<unsigned>(src[i]),
                   static_cast<unsigned>(ibb_MAX_VAL));
    IDB_ASSERT_MSG(src[i] > ibb_MIN_VAL, " input: 0x%X < 0x%X", static_cast<unsigned>(src[i]),
                   static_cast<unsigned>(ibb_MIN_VAL));
  }
}

}  // namespace

void IBB_RmsSumToLevel(const float* sums, std::uint32_t n, LIB_LEVEL* out) {
  const float* in = sums;
  IDB_ASSERT(in != NULL);
  IDB_ASSERT(out != NULL);
  for (std::uint32_t i = 0; i < n; ++i) {
    out[i] = LIB_FloatToLevel(in[i], kSumExponentBias) + kSumLevelOffset;
  }
}

void IBB_RmsCountToLevel(std::int32_t* counts, std::uint32_t n) {
  std::int32_t* in = counts;
  IDB_ASSERT(in != NULL);
  for (std::uint32_t i = 0; i < n; ++i) {
    in[i] = LIB_UintToLevel(static_cast<std::uint32_t>(in[i]));
  }
}

void IBB_RmsLevel(LIB_LEVEL* inVal, const LIB_LEVEL* inNr, std::uint32_t n) {
  IDB_ASSERT(inVal != NULL);
  IDB_ASSERT(inNr != NULL);
  for (std::uint32_t i = 0; i < n; ++i) {
    const LIB_LEVEL level = (inVal[i] - inNr[i]) / 2;
    inVal[i] = (level < 0) ? 0 : level;
  }
}

void IBB_CopyLevels(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst) {
  const LIB_LEVEL* in = src;
  LIB_LEVEL* out = dst;
  IDB_ASSERT(in != NULL);
  IDB_ASSERT(out != NULL);
  for (std::uint32_t i = 0; i < n; ++i) out[i] = in[i];
}

void IBB_ClearWrite(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst) {
  proc_CheckInput(src, n);
  IBB_CopyLevels(src, n, dst);
}

void IBB_Average(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst) {
  proc_CheckInput(src, n);
  for (std::uint32_t i = 0; i < n; ++i) {
    // In 64 bits: the old value is whatever the row held before.
    const std::int64_t sum = static_cast<std::int64_t>(dst[i]) * 9 + src[i];
    dst[i] = static_cast<LIB_LEVEL>(sum / 10);
  }
}

void IBB_MaxHold(const LIB_LEVEL* src, std::uint32_t n, LIB_LEVEL* dst) {
  proc_CheckInput(src, n);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (src[i] > dst[i]) dst[i] = src[i];
  }
}

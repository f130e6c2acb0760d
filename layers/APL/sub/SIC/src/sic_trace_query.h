// sic_trace_query.h - what the consumer of a trace query does with each
// copy of the live trace it is handed while the sweep runs.
#pragma once

#include <cstdint>

// What the consumer knows at one call.
struct SIC_QW_SWEEP {
  bool done;                 // the complete sweep has been copied
  bool nearEnd;              // the query waits for the complete sweep
  std::uint16_t position;    // points updated in the running sweep; 301 complete
  bool triggered;            // the data controller shows its trigger bit
  std::uint32_t sweepTimeMs; // the live sweep time, truncated
};

enum class SIC_QW_STEP : std::uint8_t {
  NOTHING,        // leave the copy as it is
  MARK_NEAR_END,  // the rest comes within the wait: let the query wait once more
  COPY,           // keep this partial sweep as the latest copy
  COPY_COMPLETE,  // keep the complete sweep and wake the query
};

// A sweep whose rest takes less than this is waited for.
inline constexpr std::uint32_t SIC_QW_WAIT_MS = 1000;

SIC_QW_STEP SIC_QwConsumerStep(const SIC_QW_SWEEP& sweep);

// idb_filter.cpp - the trace filters and their controls.
//
// One filter per output kind: a layer mask (a set bit suppresses the
// layer), a sub mask per layer and a user byte per (layer, sub). Filter
// changes are plain writes; the firmware runs one thread at a time.
#include <array>
#include <cstdint>

#include "idb_local.h"

namespace {

constexpr int kNrOfLayers = 16;
constexpr int kNrOfSubs = 16;
constexpr IDB_TRACE_CODE kIdbTraceCode = 0x0300;

struct idb_Filter {
  std::uint16_t layerMask;
  std::array<std::uint16_t, kNrOfLayers> subMasks;
  std::array<std::array<std::uint8_t, kNrOfSubs>, kNrOfLayers> userBytes;
};

// Every layer and every sub suppressed, no user bit set.
constexpr idb_Filter idb_ClosedFilter() {
  idb_Filter filter{};
  filter.layerMask = 0xFFFF;
  for (auto& mask : filter.subMasks) {
    mask = 0xFFFF;
  }
  return filter;
}

// Closed from the start, so that a firmware part used before IDB_Init
// traces nothing either.
constinit std::array<idb_Filter, IDB_NR_OF_OUTPUT_KINDS> sFilters{idb_ClosedFilter(),
                                                                  idb_ClosedFilter()};

int idb_LayerOf(IDB_TRACE_CODE code) { return (code >> 12) & 0xF; }
int idb_SubOf(IDB_TRACE_CODE code) { return (code >> 8) & 0xF; }

// v = (u + 16) mod 256 of the user field.
unsigned idb_UserField(IDB_TRACE_CODE code) { return ((code & 0xFFu) + 16u) % 256u; }

// The bits of the user byte that the field selects: v >> 4 bits from bit
// v & 15. Bits beyond bit 7 are not in the byte and select nothing.
std::uint8_t idb_UserBits(IDB_TRACE_CODE code) {
  const unsigned v = idb_UserField(code);
  const unsigned count = v >> 4;
  const unsigned first = v & 15u;
  const std::uint32_t mask = ((1u << count) - 1u) << first;
  return static_cast<std::uint8_t>(mask & 0xFFu);
}

bool idb_IsKnownKind(IDB_OUTPUT_KIND kind) { return kind < IDB_NR_OF_OUTPUT_KINDS; }

// Sets (DISABLE) or clears (ENABLE) `bits` in `field`; false for any other
// control.
template <typename T>
bool idb_ApplyControl(T& field, T bits, CONTROL_TYPE control) {
  if (control == DISABLE) {
    field = static_cast<T>(field | bits);
  } else if (control == ENABLE) {
    field = static_cast<T>(field & ~bits);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void idb_ResetFilters() {
  for (auto& filter : sFilters) {
    filter = idb_ClosedFilter();
  }
}

bool idb_TracePasses(IDB_TRACE_CODE code, IDB_OUTPUT_KIND kind) {
  if (!idb_IsKnownKind(kind)) {
    return false;
  }
  const idb_Filter& filter = sFilters[kind];
  const int layer = idb_LayerOf(code);
  const int sub = idb_SubOf(code);
  if ((filter.layerMask & (1u << layer)) != 0) {
    return false;
  }
  if ((filter.subMasks[layer] & (1u << sub)) != 0) {
    return false;
  }
  return (filter.userBytes[layer][sub] & idb_UserBits(code)) == 0;
}

// An output kind outside IDB_TRACE and IDB_SIGNAL names no filter: the
// controls then change nothing rather than write past the two filters.

void IDB_ControlLayerOutput(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind) {
  if (!idb_IsKnownKind(kind)) {
    return;
  }
  const auto bit = static_cast<std::uint16_t>(1u << idb_LayerOf(code));
  if (!idb_ApplyControl(sFilters[kind].layerMask, bit, control)) {
    IDB_TRACE_LINE(kIdbTraceCode, "Illegal control");
  }
}

void IDB_ControlSubsystemOutput(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind) {
  if (!idb_IsKnownKind(kind)) {
    return;
  }
  const auto bit = static_cast<std::uint16_t>(1u << idb_SubOf(code));
  if (!idb_ApplyControl(sFilters[kind].subMasks[idb_LayerOf(code)], bit, control)) {
    IDB_TRACE_LINE(kIdbTraceCode, "Illegal control");
  }
}

void IDB_ControlUserOutput(IDB_TRACE_CODE code, CONTROL_TYPE control, IDB_OUTPUT_KIND kind) {
  const unsigned userDefinedField = idb_UserField(code);
  IDB_ASSERT(userDefinedField <= 0x17);
  if (!idb_IsKnownKind(kind)) {
    return;
  }
  std::uint8_t& userByte = sFilters[kind].userBytes[idb_LayerOf(code)][idb_SubOf(code)];
  if (!idb_ApplyControl(userByte, idb_UserBits(code), control)) {
    IDB_TRACE_LINE(kIdbTraceCode, "Illegal control");
  }
}

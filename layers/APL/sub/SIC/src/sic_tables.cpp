// sic_tables.cpp - the wire-code tables, one row per table as (internal,
// wire) pairs.
#include <array>

#include "sic_def.h"

namespace {

// In each pair the internal value comes first and the wire code second; swapping them goes
// unnoticed by the compiler, as both are plain numbers.
template <std::size_t N>
using Pairs = std::array<SIC_DEF_PAIR, N>;

// (0,0) .. (n-1,n-1).
template <std::size_t N>
constexpr Pairs<N> Identity() {
  Pairs<N> pairs{};
  for (std::size_t i = 0; i < N; ++i) {
    // The casts are needed because braces refuse a narrowing from size_t. They also limit N to
    // 256, beyond which the values would repeat from 0.
    pairs[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
  }
  return pairs;
}

// Italian (4) has no code.
constexpr Pairs<8> kLanguage = {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 4}, {6, 5}, {8, 6}, {7, 7}}};
// WORLD (3) is the default continent and has a code of its own.
constexpr Pairs<4> kContinent = Identity<4>();
// For this and the other identity tables the count is the whole definition: values 0 to N-1 have a
// row and N has none, so a value added to the internal range needs a larger count here.
constexpr Pairs<2> kBoolean = Identity<2>();
constexpr Pairs<2> kStepMode = Identity<2>();
constexpr Pairs<3> kSweepMode = Identity<3>();
constexpr Pairs<9> kInstrumentMode = Identity<9>();
constexpr Pairs<4> kTriggerMode = Identity<4>();
constexpr Pairs<7> kRbw = Identity<7>();
constexpr Pairs<12> kVbw = Identity<12>();
constexpr Pairs<3> kDemodType = Identity<3>();
// '%' (7) has no code.
constexpr Pairs<7> kLevelUnit = {{{0, 22}, {1, 23}, {2, 24}, {3, 1}, {4, 4}, {5, 25}, {6, 26}}};
constexpr Pairs<7> kRange = Identity<7>();
constexpr Pairs<2> kRfInput = Identity<2>();
constexpr Pairs<3> kTraceMode = Identity<3>();
constexpr Pairs<5> kDetector = Identity<5>();
constexpr Pairs<7> kMeasurementType = Identity<7>();
constexpr Pairs<3> kPowerMeasTime = Identity<3>();
constexpr Pairs<4> kChpStandard = Identity<4>();
constexpr Pairs<2> kTdmaStandard = Identity<2>();
// A row's position is not its internal value here: internal 2 stands in the last row, with wire
// code 7, and internal 3 before it, with 6.
constexpr Pairs<4> kScale = {{{0, 3}, {1, 2}, {3, 6}, {2, 7}}};
constexpr Pairs<3> kDtfMeasMode = Identity<3>();
constexpr Pairs<3> kCalState = Identity<3>();

// Drops N from the type, so that tables of different lengths share one type made of a pointer and
// a row count. Only the pointer is kept, so `pairs` must outlive the definition, as the
// namespace-scope arrays above do; a temporary would leave it dangling.
template <std::size_t N>
constexpr SIC_DEFINITION Definition(const Pairs<N>& pairs) {
  return {pairs.data(), static_cast<std::uint16_t>(N)};
}

}  // namespace

// A const at namespace scope is private to its file unless an extern declaration comes first, so a
// new definition here also needs one in an included header.
const SIC_DEFINITION SIC_DEF_LANGUAGE = Definition(kLanguage);
const SIC_DEFINITION SIC_DEF_CONTINENT = Definition(kContinent);
const SIC_DEFINITION SIC_DEF_BOOLEAN = Definition(kBoolean);
const SIC_DEFINITION SIC_DEF_STEP_MODE = Definition(kStepMode);
const SIC_DEFINITION SIC_DEF_SWEEP_MODE = Definition(kSweepMode);
const SIC_DEFINITION SIC_DEF_INSTRUMENT_MODE = Definition(kInstrumentMode);
const SIC_DEFINITION SIC_DEF_TRIGGER_MODE = Definition(kTriggerMode);
const SIC_DEFINITION SIC_DEF_RBW = Definition(kRbw);
const SIC_DEFINITION SIC_DEF_VBW = Definition(kVbw);
const SIC_DEFINITION SIC_DEF_DEMOD_TYPE = Definition(kDemodType);
// The wire codes of this table have gaps and do not follow the internal values: 22 is internal 0,
// while 1 is internal 3.
const SIC_DEFINITION SIC_DEF_LEVEL_UNIT = Definition(kLevelUnit);
const SIC_DEFINITION SIC_DEF_RANGE = Definition(kRange);
const SIC_DEFINITION SIC_DEF_RF_INPUT = Definition(kRfInput);
const SIC_DEFINITION SIC_DEF_TRACE_MODE = Definition(kTraceMode);
const SIC_DEFINITION SIC_DEF_DETECTOR = Definition(kDetector);
const SIC_DEFINITION SIC_DEF_MEASUREMENT_TYPE = Definition(kMeasurementType);
const SIC_DEFINITION SIC_DEF_POWER_MEAS_TIME = Definition(kPowerMeasTime);
const SIC_DEFINITION SIC_DEF_CHP_STANDARD = Definition(kChpStandard);
const SIC_DEFINITION SIC_DEF_TDMA_STANDARD = Definition(kTdmaStandard);
const SIC_DEFINITION SIC_DEF_SCALE = Definition(kScale);
const SIC_DEFINITION SIC_DEF_DTF_MEAS_MODE = Definition(kDtfMeasMode);
const SIC_DEFINITION SIC_DEF_CAL_STATE = Definition(kCalState);

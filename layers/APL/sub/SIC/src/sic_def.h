// sic_def.h - wire codes: every enumerated value that crosses the
// remote-control link is translated between its internal value and a fixed
// code by a small constant table, so the codes on the wire stay the same
// when the internal enumerations change.
#pragma once

#include <cstdint>

// One pair of a table: the internal value and its code on the wire.
struct SIC_DEF_PAIR {
  std::uint8_t internal;
  std::uint8_t wire;
};

struct SIC_DEFINITION {
  const SIC_DEF_PAIR* pPairs;
  std::uint16_t count;
};

// The tables, in sic_tables.cpp.
extern const SIC_DEFINITION SIC_DEF_LANGUAGE;
extern const SIC_DEFINITION SIC_DEF_CONTINENT;
extern const SIC_DEFINITION SIC_DEF_BOOLEAN;
extern const SIC_DEFINITION SIC_DEF_STEP_MODE;
extern const SIC_DEFINITION SIC_DEF_SWEEP_MODE;
extern const SIC_DEFINITION SIC_DEF_INSTRUMENT_MODE;
extern const SIC_DEFINITION SIC_DEF_TRIGGER_MODE;
extern const SIC_DEFINITION SIC_DEF_RBW;
extern const SIC_DEFINITION SIC_DEF_VBW;
extern const SIC_DEFINITION SIC_DEF_DEMOD_TYPE;
extern const SIC_DEFINITION SIC_DEF_LEVEL_UNIT;
extern const SIC_DEFINITION SIC_DEF_RANGE;
extern const SIC_DEFINITION SIC_DEF_RF_INPUT;
extern const SIC_DEFINITION SIC_DEF_TRACE_MODE;
extern const SIC_DEFINITION SIC_DEF_DETECTOR;
extern const SIC_DEFINITION SIC_DEF_MEASUREMENT_TYPE;
extern const SIC_DEFINITION SIC_DEF_POWER_MEAS_TIME;
extern const SIC_DEFINITION SIC_DEF_CHP_STANDARD;
extern const SIC_DEFINITION SIC_DEF_TDMA_STANDARD;
extern const SIC_DEFINITION SIC_DEF_SCALE;
extern const SIC_DEFINITION SIC_DEF_DTF_MEAS_MODE;
extern const SIC_DEFINITION SIC_DEF_CAL_STATE;

// The wire code of `internal`; a value not in the table gives the first
// pair's code. A null table is an assertion.
std::uint8_t SIC_DefToWire(std::uint32_t internal, const SIC_DEFINITION* pDefinition);
// The internal value of `wire`; an unknown code gives the first pair's
// value.
std::uint8_t SIC_DefFromWire(std::uint32_t wire, const SIC_DEFINITION* pDefinition);
// The internal value of `wire` into *pInternal and true, or false (nothing
// stored) for a code the table does not hold: receivers refuse such a code
// rather than take the first pair's value.
bool SIC_TryDefFromWire(std::uint32_t wire, const SIC_DEFINITION* pDefinition,
                        std::uint8_t* pInternal);

// sic_wire_test.cpp - the wire-code tables both ways, with the codes that
// have no partner.
#include <gtest/gtest.h>

#include "sic_def.h"

namespace {

// Checks the translation between internal numbers and wire codes in both directions, table by
// table. The first test walks the shared cases, sends each internal number and reads the code back
// where the row allows it. The second test uses codes that have no pair in the chosen table and
// compares the plain lookup, which falls back, with the one that reports failure.
struct WireCase {
  const char* name;
  const SIC_DEFINITION* table;
  std::uint32_t internal;
  std::uint8_t wire;
  // Whether wire code `wire` is received back as `internal`.
  bool roundTrip;
};

// The two numberings cross: Portuguese is 5 inside and 4 on the wire, while internal 4, Italian,
// goes out as 0, the code of English.
const WireCase kCases[] = {
    {"English", &SIC_DEF_LANGUAGE, 0, 0, true},
    {"Portuguese", &SIC_DEF_LANGUAGE, 5, 4, true},
    {"Korean", &SIC_DEF_LANGUAGE, 8, 6, true},
    {"Chinese", &SIC_DEF_LANGUAGE, 7, 7, true},
    {"Italian has no code", &SIC_DEF_LANGUAGE, 4, 0, false},
    {"WORLD", &SIC_DEF_CONTINENT, 3, 3, true},
    {"ASIA", &SIC_DEF_CONTINENT, 2, 2, true},
    {"dBm", &SIC_DEF_LEVEL_UNIT, 0, 22, true},
    {"V", &SIC_DEF_LEVEL_UNIT, 3, 1, true},
    {"VSWR", &SIC_DEF_LEVEL_UNIT, 6, 26, true},
    {"percent has no code", &SIC_DEF_LEVEL_UNIT, 7, 22, false},
    {"scale 2", &SIC_DEF_SCALE, 2, 7, true},
    {"scale 3", &SIC_DEF_SCALE, 3, 6, true},
    {"flag 2 is sent as 0", &SIC_DEF_BOOLEAN, 2, 0, false},
    {"instrument mode 8", &SIC_DEF_INSTRUMENT_MODE, 8, 8, true},
    {"video bandwidth 11", &SIC_DEF_VBW, 11, 11, true},
    {"detector 4", &SIC_DEF_DETECTOR, 4, 4, true},
};

TEST(SicWireCodes, EachTableTranslatesBothWays) {
  for (const WireCase& c : kCases) {
    EXPECT_EQ(SIC_DefToWire(c.internal, c.table), c.wire) << c.name;
    // A number without its own code is sent as another's: percent, 7, goes out as 22, which is
    // read back as dBm, 0.
    if (c.roundTrip) {
      EXPECT_EQ(SIC_DefFromWire(c.wire, c.table), c.internal) << c.name;
    }
  }
}

TEST(SicWireCodes, AnUnknownCodeGivesTheFirstPairButIsRefusedByTheReceivers) {
  struct Unknown {
    const SIC_DEFINITION* table;
    std::uint8_t wire;
    std::uint8_t firstInternal;
  };
  // Wire 4 is Portuguese; 5 is no unit; 99 nothing.
  EXPECT_EQ(SIC_DefFromWire(4, &SIC_DEF_LANGUAGE), 5);
  // A code is unknown only relative to its table: 2 has no pair in SIC_DEF_BOOLEAN but is ASIA in
  // SIC_DEF_CONTINENT.
  for (const Unknown& u : {Unknown{&SIC_DEF_LEVEL_UNIT, 5, 0}, Unknown{&SIC_DEF_LEVEL_UNIT, 99, 0},
                           Unknown{&SIC_DEF_SCALE, 0, 0}, Unknown{&SIC_DEF_BOOLEAN, 2, 0},
                           Unknown{&SIC_DEF_CONTINENT, 4, 0}}) {
    EXPECT_EQ(SIC_DefFromWire(u.wire, u.table), u.firstInternal) << int(u.wire);
    // 77 differs from the fallback value 0 of these rows, so a refused code that still wrote its
    // output would show.
    std::uint8_t internal = 77;
    EXPECT_FALSE(SIC_TryDefFromWire(u.wire, u.table, &internal)) << int(u.wire);
    EXPECT_EQ(internal, 77);
  }
}

}  // namespace

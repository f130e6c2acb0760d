// mbb_tables.h - the constant tables of the input, conditioner and
// sense-trace blocks, laid out row by row.
#pragma once

#include <array>
#include <cstdint>

#include "lib_level.h"

// Internal level of the value 0 in a unit, by input impedance (50, 75 ohm);
// one row per unit DB_M .. PERC.
inline constexpr std::array<std::array<LIB_LEVEL, 2>, 8> mbb_UNIT_OFFSET = {{
    {LIB_LEVEL_0DBM, 8053851},  // DB_M
    {5428133, 5223673},  // DB_MV
    {1944839, 1740380},  // DB_UV
    {8911699, 8707240},  // VOLT
    {9898034, 9795805},  // WATT
    {8156133, 8156133},  // DB
    {8156133, 8156133},  // VSWR
    {8156133, 8156133},  // PERC
}};

// Attenuator and IF-gain steps by internal reference level: the first row
// whose threshold is above the level.
struct mbb_ATT_IF_ROW {
  std::int32_t attenuation;
  std::int32_t ifGain;
  LIB_LEVEL threshold;
};
inline constexpr std::array<mbb_ATT_IF_ROW, 10> nRefToAttIF = {{
    {0, 3, 6705100},
    {0, 2, 6995400},
    {0, 1, 7285600},
    {0, 0, 7575900},
    {1, 1, 7866200},
    {1, 0, 8156500},
    {2, 1, 8446700},
    {2, 0, 8737000},
    {3, 1, 9027300},
    {3, 0, 9999999},
}};

// Display ranges: pixel factor, range span as level, level per percent of
// the display height; one row per range 10DB_DIV .. VSWR_HIGH.
struct mbb_RANGE_ROW {
  std::int32_t pixelFactor;
  LIB_LEVEL span;
  std::int32_t perPercent;
};
inline constexpr std::array<mbb_RANGE_ROW, 7> mbb_RANGE = {{
    {520, 5805490, 58055},   // 10DB_DIV
    {1040, 2902745, 29027},  // 5DB_DIV
    {2602, 1161098, 11611},  // 2DB_DIV
    {1, 2620000, 1},         // LINEAR
    {2, 1310000, 2},         // LINEAR2 (LINEAR with unit WATT or DB)
    {36, 2510939, 1},        // VSWR_LOW
    {180, 3319899, 3},       // VSWR_HIGH
}};

// Resolution bandwidth in Hz by RBW index.
inline constexpr std::array<double, 7> mbb_RBW_HZ = {1e3, 3e3, 10e3, 30e3, 100e3, 300e3, 1e6};

// Points per partial result by sweep time: the first row whose time limit is
// not below the sweep time, else the last row.
struct mbb_BURST_ROW {
  float maxSweepTime;  // s
  std::uint16_t burstSize;
};
inline constexpr std::array<mbb_BURST_ROW, 8> mbb_BURST_SIZE = {{
    {0.2f, 301},
    {0.4f, 151},
    {0.8f, 76},
    {1.6f, 38},
    {3.2f, 19},
    {15.0f, 7},
    {30.0f, 3},
    {0.0f, 1},  // above 30 s
}};

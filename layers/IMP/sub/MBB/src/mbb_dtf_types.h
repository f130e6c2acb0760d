// mbb_dtf_types.h - the records of the distance-to-fault measurement that
// the block, the processing chain and instrument control share: the cable
// (velocity and loss points), the frequency range of the reflection sweep
// and the peak list of the list view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lib_level.h"

// Reflection sweeps and their calibration tables cover 10 MHz to 3 GHz.
inline constexpr std::uint32_t MBB_DTF_MIN_FREQ = 10000000u;
inline constexpr std::uint32_t MBB_DTF_MAX_FREQ = 3000000000u;

inline constexpr std::size_t DTF_CABLE_LOSS_POINTS = 20;

// The cable record's reals sit at offsets that are multiples of 4, not of
// 8: its loss points follow the 4-byte header words without padding.
#pragma pack(push, 4)

// One point of a cable's loss curve.
struct DTF_CABLE_LOSS_POINT {
  double frequencyMhz;
  double lossDbPerMetre;
};

// A cable model as instrument control stores it (332 bytes): velocity of
// propagation and a loss curve of up to 20 points, ascending by frequency.
struct DTF_CABLE_SPEC {
  double velocity;  // m/s
  std::uint16_t nrOfLossPoints;
  std::uint8_t reserved[2];
  std::array<DTF_CABLE_LOSS_POINT, DTF_CABLE_LOSS_POINTS> loss;
};
#pragma pack(pop)
static_assert(sizeof(DTF_CABLE_SPEC) == 332);
static_assert(offsetof(DTF_CABLE_SPEC, nrOfLossPoints) == 8);
static_assert(offsetof(DTF_CABLE_SPEC, loss) == 12);

inline constexpr std::size_t MBB_DTF_MAX_PEAKS = 10;

// One listed fault.
struct MBB_DTF_PEAK {
  double distance;  // metres
  LIB_LEVEL level;
};

// The faults above the threshold, in the order of their distance.
struct MBB_DTF_PEAK_LIST {
  LIB_LEVEL unitOffset;
  std::int32_t unit;   // LIB_LEVEL_UNIT
  std::int32_t count;  // 0 to MBB_DTF_MAX_PEAKS
  std::array<MBB_DTF_PEAK, MBB_DTF_MAX_PEAKS> peaks;
};

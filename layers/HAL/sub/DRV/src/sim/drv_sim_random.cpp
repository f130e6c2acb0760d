// drv_sim_random.cpp - the 15-bit random generator of the simulation.
//
// A linear congruential generator whose state advances by the classic
// constants and whose output is bits 16..30 of the state: uniform over
// 0..32767 and the same sequence for the same seed on every host.
#include "drv_sim.h"
#include "drv_sim_local.h"

namespace {

constexpr std::uint32_t kDefaultSeed = 1;
std::uint32_t sRandomState = kDefaultSeed;

}  // namespace

void DRV_SimSeedRandom(std::uint32_t seed) { sRandomState = seed; }

void drv_SimResetRandom() { sRandomState = kDefaultSeed; }

std::uint32_t DRV_SimRandom() {
  sRandomState = sRandomState * 1103515245u + 12345u;
  return (sRandomState >> 16) & 0x7FFFu;
}

// Beside the generator, so that its two draws are inlined: every point
// takes five of these.
std::int32_t drv_SimRandomLevel(std::int32_t amplitude) {
  if (amplitude == 0) return 0;
  const std::uint32_t r1 = DRV_SimRandom();
  const std::uint32_t r2 = DRV_SimRandom();
  return static_cast<std::int32_t>((r1 * r2) % static_cast<std::uint32_t>(amplitude));
}

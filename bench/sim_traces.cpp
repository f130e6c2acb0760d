// sim_traces.cpp - every detector value of the simulated hardware's points,
// for comparing the signal model of two builds.
//
//   sim_traces > traces.txt
//
// Prints one line per point: the scenario, the sweep, the resolution
// bandwidth's index, the point and its RMS, maximum, minimum, sample and
// count, over every simulation type (as preset and without its noise), the
// band-pass in reflection and the user signal in its three modes, with
// sweeps around the carriers, narrow, wide, in zero span and at both ends of
// the frequency range, each sweep from a seed of its own. bench/sim_traces_compare.sh compares two such
// listings.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "drv_ddc.h"
#include "drv_sim.h"
#include "drv_sim_local.h"
#include "ibb_params.h"

namespace {

struct Sweep {
  const char* name;
  double startHz;
  double stopHz;
  float sweepTime;
};

constexpr Sweep kSweeps[] = {
    {"carriers", 1495.0e6, 1505.0e6, 0.1f}, {"narrow", 1499.99e6, 1500.01e6, 1.0f},
    {"wide", 0.0, 3000.0e6, 0.5f},          {"zero", 1500.0e6, 1500.0e6, 0.003f},
    {"zero-long", 1500.25e6, 1500.25e6, 20.0f}, {"bottom", 0.0, 2.0e6, 0.1f},
    {"top", 2998.0e6, 3000.0e6, 0.1f},
};

std::uint32_t sSeed = 1;

void PrintScenario(const char* name) {
  for (const Sweep& sweep : kSweeps) {
    for (std::int32_t rbw = 0; rbw < RBW_MAX; ++rbw) {
      IBB_SetStartFreq(static_cast<std::uint32_t>(sweep.startHz));
      IBB_SetStopFreq(static_cast<std::uint32_t>(sweep.stopHz));
      DRV_SimSetStartFrequency(sweep.startHz);
      DRV_SimSetStopFrequency(sweep.stopHz);
      DRV_SimSetSweepTime(sweep.sweepTime);
      DRV_SimSetRbw(rbw);
      DRV_SimSeedRandom(sSeed++);
      DRV_SimInitSweep();
      for (std::uint32_t k = 0; k < DRV_SIM_NR_OF_POINTS; ++k) {
        drv_SimComputePoint(k);
        const drv_SimPointValues v = drv_SimGetPointValues(k);
        std::printf("%s %s %d %u %d %d %d %d %d\n", name, sweep.name, rbw, k, v.rms, v.maximum, v.minimum,
                    v.sample, v.count);
      }
    }
  }
}

DRV_SIM_SIGNAL Quiet(DRV_SIM_SIGNAL signal) {
  signal.noiseBaseDbm = -250.0;
  signal.noiseAmplitudeDb = 0.0;
  signal.signalNoiseDb = 0.0;
  return signal;
}

}  // namespace

int main() {
  DRV_SimInit();
  char name[32];
  for (std::int32_t type = 0; type < DRV_SIM_NR_OF_TYPES; ++type) {
    DRV_SimSetUserSignal(0, nullptr, 1);
    DRV_SimSelectType(type);
    std::snprintf(name, sizeof name, "type%d", type);
    PrintScenario(name);
    const DRV_SIM_SIGNAL quiet = Quiet(drv_SimPresetSignal(type));
    DRV_SimSetUserSignal(type, &quiet, 0);
    std::snprintf(name, sizeof name, "quiet%d", type);
    PrintScenario(name);
  }
  // The band-pass in reflection, against each reference.
  for (std::int32_t reference : {DRV_SIM_DTF_SHORT, DRV_SIM_THROUGH}) {
    DRV_SimSetUserSignal(0, nullptr, 1);
    DRV_SimSelectReflection(DRV_SIM_BANDPASS, reference);
    std::snprintf(name, sizeof name, "reflection%d", reference);
    PrintScenario(name);
  }
  // A user signal off the presets: overlapping signals and a pulse with edges.
  DRV_SIM_SIGNAL signal{};
  signal.signal[0] = {1500.0, 70.0, 800.0, 3.0};
  signal.signal[1] = {1500.6, 40.0, 300.0, 5.0};
  signal.signalBaseDbm = -90.0;
  signal.noiseBaseDbm = -110.0;
  signal.noiseAmplitudeDb = 5.0;
  signal.periodMs = 0.7;
  signal.dutyCyclePercent = 40.0;
  signal.slopePercent = 25.0;
  signal.signalNoiseDb = 0.2;
  for (std::int32_t mode : {DRV_SIM_MODE_PLAIN, DRV_SIM_MODE_LINEAR, DRV_SIM_MODE_CHANNEL}) {
    signal.mode = mode;
    DRV_SimSetUserSignal(DRV_SIM_GSM, &signal, 0);
    std::snprintf(name, sizeof name, "user-mode%d", mode);
    PrintScenario(name);
  }
  return 0;
}

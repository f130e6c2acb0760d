// sac_bench.cpp - host time of the sweep engine's sweeps on the virtual
// clock.
//
//   BM_ThreeCarrierSweep  full 301-point frequency sweeps of the three-
//                         carrier scenario, run continuously by "SACTASK"
//                         with the real drivers and "SIMTASK"; one
//                         iteration is one sweep, the time is host time.
//                         Counter virtual_ms_per_sweep is the virtual time
//                         one sweep takes; waits_per_sweep counts the times
//                         a host thread of the process gave up its core
//                         (voluntary context switches) and cpu_ms_per_sweep
//                         the process's CPU time, both per sweep.
//   BM_NarrowSweep        the same at the narrowest span (10 kHz) and
//                         resolution bandwidth (1 kHz) the instrument
//                         offers, centred on the main carrier with the
//                         sweep time the coupling gives (0.125 s): every
//                         sub-sample lies on the signal's shape. Counter
//                         host_s_per_virtual_hour scales the host time to
//                         an hour of such sweeps.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "sac_testing.h"

namespace {

rusage Usage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage;
}

double CpuMs(const rusage& usage) {
  return 1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-3 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Continuous sweeps of the three-carrier scenario over `sweep`.
void RunSweeps(benchmark::State& state, const sac_test::TraceSweep& sweep) {
  sac_test::sRecord = sac_test::Record{};
  sac_test::sBodyDone = false;
  sac_test::sBody = [sweep] {
    DRV_SimSelectType(DRV_SIM_THREE_CARRIERS);
    sac_test::CreateTraceSweep(sweep);
    SAC_SetNrOfSweeps(0);
    SAC_StartSweepList();
  };
  kvx_testing::FirmwareBoot boot(sac_test::kParts, sac_test::StartBodyTask);
  krn_testing::VirtualKernel& kernel = boot.Kernel();
  if (!kernel.RunUntil([] { return sac_test::sBodyDone && (sac_test::sRecord.listEnds > 0); },
                       60000)) {
    state.SkipWithError("the first sweep did not complete");
    return;
  }
  const std::uint64_t startMs = kernel.NowMs();
  const std::uint32_t startSweeps = sac_test::sRecord.listEnds;
  const rusage startUsage = Usage();
  const auto hostStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::uint32_t target = sac_test::sRecord.listEnds + 1;
    if (!kernel.RunUntil([target] { return sac_test::sRecord.listEnds >= target; }, 60000)) {
      state.SkipWithError("a sweep did not complete");
      break;
    }
    // Keep the record small: only the count of sweeps matters here.
    sac_test::sRecord.blocks.clear();
  }
  const std::uint32_t sweeps = sac_test::sRecord.listEnds - startSweeps;
  const rusage endUsage = Usage();
  const auto hostEnd = std::chrono::steady_clock::now();
  if (sweeps > 0) {
    const double virtualMs = static_cast<double>(kernel.NowMs() - startMs);
    state.counters["virtual_ms_per_sweep"] = virtualMs / sweeps;
    state.counters["waits_per_sweep"] =
        static_cast<double>(endUsage.ru_nvcsw - startUsage.ru_nvcsw) / sweeps;
    state.counters["cpu_ms_per_sweep"] = (CpuMs(endUsage) - CpuMs(startUsage)) / sweeps;
    const double hostS = std::chrono::duration<double>(hostEnd - hostStart).count();
    state.counters["host_s_per_virtual_hour"] = hostS * 3600e3 / virtualMs;
  }
}

void BM_ThreeCarrierSweep(benchmark::State& state) {
  sac_test::TraceSweep sweep;
  sweep.startHz = 1495.0e6;
  sweep.stopHz = 1505.0e6;
  sweep.sweepTime = 0.1f;
  sweep.rbw = 3;
  RunSweeps(state, sweep);
}
BENCHMARK(BM_ThreeCarrierSweep)->Unit(benchmark::kMillisecond);

void BM_NarrowSweep(benchmark::State& state) {
  sac_test::TraceSweep sweep;
  sweep.startHz = 1499.995e6;
  sweep.stopHz = 1500.005e6;
  sweep.sweepTime = 0.125f;
  sweep.rbw = 0;
  RunSweeps(state, sweep);
}
BENCHMARK(BM_NarrowSweep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

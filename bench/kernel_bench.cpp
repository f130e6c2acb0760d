// kernel_bench.cpp - how fast the hosted kernel hands the processor over,
// how fast virtual time runs, and what an idle kernel costs on the real
// clock.
//
//   BM_HandOver        two tasks ping-pong an event group on the real-time
//                      clock; counter handover_median_us is the median time
//                      of one hand-over (half a round trip).
//   BM_FiberSwitch     switches between two user-space contexts, the
//                      port's own step below every hand-over; the time is
//                      that of two switches (there and back), items per
//                      second counts switches.
//   BM_OutsideHandOver the benchmark's thread, an outside thread, takes the
//                      processor from a task that keeps it busy and gives
//                      it back (two host wake-ups); counter
//                      round_trip_median_us is the median of one round.
//   BM_VirtualSeconds  a task sleeping one tick in a loop for 10 simulated
//                      seconds on the virtual clock; the time is host time.
//   BM_IdleCpu         a real-time kernel with a few idle tasks for 2 s;
//                      counter cpu_percent is the process's CPU use in
//                      percent of one core.
//   BM_FirmwareIdleVirtualSeconds
//                      the whole firmware booted and switched on, idle
//                      ("SIMTASK" and "SACTASK" running), with the window's
//                      frame every 200 ms, for 10 simulated seconds on the
//                      virtual clock; the time is host time.
//   BM_FirmwareIdleCpu the whole firmware booted and switched on on the
//                      real-time clock, with the window's frame every
//                      200 ms, for 10 s; counter cpu_percent as above.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "drv_cham.h"
#include "firmware_core.h"
#include "idb.h"
#include "krn.h"
#include "krn_fiber.h"
#include "krn_testing.h"
#include "sim_window.h"
#include "sys.h"
#include "bench_data_root.h"
#include "ui_stores_testing.h"

namespace {

using Clock = std::chrono::steady_clock;

std::array<char, 1024> sStacks[6];
KRN_TASK sTasks[6];
KRN_EVENT_GROUP sGroup;
KRN_TIMER sTimer;

constexpr KRN_EVENT_FLAGS kPing = 1, kPong = 2, kGo = 4;
constexpr int kRoundsPerBatch = 2000;

// --- (a) hand-over

std::vector<double> sRoundTrips;  // microseconds, written by task "ping" only
std::atomic<bool> sBatchDone{false};

void Ping(UNSIGNED, void*) {
  KRN_EVENT_FLAGS got = 0;
  for (;;) {
    KRN_GetEvents(&sGroup, kGo, KRN_OR_CONSUME, &got, KRN_SUSPEND);
    auto last = Clock::now();
    for (int round = 0; round < kRoundsPerBatch; ++round) {
      KRN_SetEvents(&sGroup, kPing, KRN_OR);
      KRN_GetEvents(&sGroup, kPong, KRN_OR_CONSUME, &got, KRN_SUSPEND);
      const auto now = Clock::now();
      sRoundTrips.push_back(std::chrono::duration<double, std::micro>(now - last).count());
      last = now;
    }
    sBatchDone = true;
    sBatchDone.notify_one();
  }
}

void Pong(UNSIGNED, void*) {
  KRN_EVENT_FLAGS got = 0;
  for (;;) {
    KRN_GetEvents(&sGroup, kPing, KRN_OR_CONSUME, &got, KRN_SUSPEND);
    KRN_SetEvents(&sGroup, kPong, KRN_OR);
  }
}

void CreateTask(int index, const char* name, KRN_TASK_ENTRY entry, OPTION priority) {
  KRN_CreateTask(&sTasks[index], name, entry, 0, nullptr, sStacks[index].data(),
                 static_cast<UNSIGNED>(sStacks[index].size()), priority, 0, KRN_ENABLE_PREEMPT,
                 KRN_START);
}

void PingPongHook(void*) {
  KRN_CreateEventGroup(&sGroup, "pingpong");
  CreateTask(0, "ping", Ping, 10);
  CreateTask(1, "pong", Pong, 10);
}

void BM_HandOver(benchmark::State& state) {
  sRoundTrips.clear();
  sRoundTrips.reserve(1u << 20);
  KRN_StartKernel(0, nullptr, PingPongHook);
  for (auto _ : state) {
    sBatchDone = false;
    const auto start = Clock::now();
    KRN_SetEvents(&sGroup, kGo, KRN_OR);
    sBatchDone.wait(false);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  KRN_Shutdown();
  std::vector<double> trips = sRoundTrips;
  std::nth_element(trips.begin(), trips.begin() + trips.size() / 2, trips.end());
  state.counters["handover_median_us"] = trips[trips.size() / 2] / 2;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRoundsPerBatch * 2);
}
BENCHMARK(BM_HandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// --- (a) one user-space switch

void BM_FiberSwitch(benchmark::State& state) {
  const std::unique_ptr<krn_Fiber> here = krn_Fiber::ForThisThread();
  bool done = false;
  std::unique_ptr<krn_Fiber> other;
  other = krn_Fiber::Create([&]() -> krn_Fiber& {
    while (!done) krn_Fiber::Switch(*other, *here);
    return *here;
  });
  for (auto _ : state) {
    krn_Fiber::Switch(*here, *other);  // there and back
  }
  done = true;
  krn_Fiber::Switch(*here, *other);  // lets the body return
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_FiberSwitch);

// --- (a) a hand-over to an outside thread and back

std::atomic<bool> sBusyStarted{false};

void Busy(UNSIGNED, void*) {
  sBusyStarted = true;
  sBusyStarted.notify_one();
  for (;;) KRN_RetrieveClock();  // a kernel call: the outside thread gets in here
}

void BM_OutsideHandOver(benchmark::State& state) {
  std::vector<double> rounds;
  rounds.reserve(1u << 20);
  sBusyStarted = false;
  KRN_StartKernel(0, nullptr, [](void*) { CreateTask(0, "busy", Busy, 10); });
  sBusyStarted.wait(false);
  for (auto _ : state) {
    const auto start = Clock::now();
    auto last = start;
    for (int round = 0; round < kRoundsPerBatch; ++round) {
      KRN_EnterFromOutside();
      KRN_LeaveFromOutside();
      const auto now = Clock::now();
      rounds.push_back(std::chrono::duration<double, std::micro>(now - last).count());
      last = now;
    }
    state.SetIterationTime(std::chrono::duration<double>(last - start).count());
  }
  KRN_Shutdown();
  std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
  state.counters["round_trip_median_us"] = rounds[rounds.size() / 2];
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRoundsPerBatch);
}
BENCHMARK(BM_OutsideHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// --- (b) virtual time

void TickSleeper(UNSIGNED, void*) {
  for (;;) KRN_Sleep(1);
}

void BM_VirtualSeconds(benchmark::State& state) {
  for (auto _ : state) {
    krn_testing::VirtualKernel kernel([](void*) { CreateTask(0, "sleeper", TickSleeper, 10); });
    const auto start = Clock::now();
    kernel.RunFor(10000);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (KRN_RetrieveClock() != 476) state.SkipWithError("wrong tick count");
  }
}
BENCHMARK(BM_VirtualSeconds)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- (c) idle CPU on the real-time clock

void EveryTick(UNSIGNED, void*) {
  for (;;) KRN_Sleep(1);  // as the key task polls its ring
}
void EveryTenTicks(UNSIGNED, void*) {
  for (;;) KRN_Sleep(10);
}
void Waiting(UNSIGNED, void*) {
  KRN_EVENT_FLAGS got = 0;
  KRN_GetEvents(&sGroup, 1, KRN_OR_CONSUME, &got, KRN_SUSPEND);
}
void IdleHook(void*) {
  KRN_CreateEventGroup(&sGroup, "idle");
  KRN_CreateTimer(&sTimer, "scan", [](UNSIGNED) {}, 0, 3, 3, KRN_ENABLE_TIMER);
  CreateTask(0, "tick", EveryTick, 2);
  CreateTask(1, "ten", EveryTenTicks, 100);
  CreateTask(2, "bg", [](UNSIGNED, void*) {
    for (;;) KRN_Sleep(25);
  }, 112);
  CreateTask(3, "wait1", Waiting, 80);
  CreateTask(4, "wait2", Waiting, 96);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_IdleCpu(benchmark::State& state) {
  for (auto _ : state) {
    KRN_StartKernel(0, nullptr, IdleHook);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the start delay
    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const UNSIGNED ticks = KRN_RetrieveClock();
    KRN_Shutdown();
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["ticks"] = ticks;
  }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- (d) the whole firmware, idle

// The firmware is hosted as the programs host it (firmware_core.h): the same
// start, ON/OFF and the window's frame every 200 ms (each run ends with the
// kernel, without the programs' exit: that closes the window's waits for the
// rest of the process). The frames matter: a viewer that draws waits for its frame while it
// holds its data object, so without them the measurement's producer times
// out on its consumer link and the firmware stops.
constexpr std::uint32_t kRefreshMs = 200;

void FirmwareHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
}

// The simulated LCD keeps the address of the last frame: it outlives every kernel.
fwhost::Frame sFrame{};
fwhost::Clut sClut{};

void BM_FirmwareIdleVirtualSeconds(benchmark::State& state) {
  BenchDataRoot root("kvx3sim_bench_");
  for (auto _ : state) {
    fwhost::PrepareFirmware();
    {
      krn_testing::VirtualKernel kernel(FirmwareHook);
      kernel.AddOutsideCallback(kRefreshMs, [] { fwhost::ComposeFrame(sFrame, sClut); });
      SIM_SetWindowPump([&kernel](std::uint32_t ms) { kernel.RunFor(ms); });
      kernel.RunFor(1000);
      if (!fwhost::PressOnOff()) state.SkipWithError("switching on failed");
      kernel.RunFor(2000);
      const auto start = Clock::now();
      kernel.RunFor(10000);
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
      SIM_SetWindowPump(nullptr);
    }
    DRV_ChamClose();
  }
}
BENCHMARK(BM_FirmwareIdleVirtualSeconds)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_FirmwareIdleCpu(benchmark::State& state) {
  BenchDataRoot root("kvx3sim_bench_");
  for (auto _ : state) {
    fwhost::PrepareFirmware();
    SIM_SetWindowPump([](std::uint32_t ms) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    std::array<char, 8> program = {"kvx3sim"};
    std::array<char*, 2> args = {program.data(), nullptr};
    KRN_SelectClock(KRN_CLOCK::REAL_TIME);
    KRN_StartKernel(1, args.data(), FirmwareHook);
    // The window's timer: a frame every 200 ms from the start on.
    std::atomic<bool> stop{false};
    std::thread refresh([&stop] {
      auto next = Clock::now();
      while (!stop) {
        next += std::chrono::milliseconds(kRefreshMs);
        std::this_thread::sleep_until(next);
        fwhost::ComposeFrame(sFrame, sClut);
      }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (!fwhost::PressOnOff()) state.SkipWithError("switching on failed");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    stop = true;
    refresh.join();
    KRN_Shutdown();
    SIM_SetWindowPump(nullptr);
    DRV_ChamClose();
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_FirmwareIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

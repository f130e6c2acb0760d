// screen_bench.cpp - the instrument on screen, through the host library the
// headless program runs the firmware with (firmware_core.h):
//
//   BM_OnToCompleteTrace  host time from ON to the first composed frame
//                         whose trace covers every column of the diagram,
//                         on the virtual clock (target: under 1 s)
//   BM_KeyToFrame         on the real clock with the 200 ms refresh
//                         running: from a key placed in the key ring (as a
//                         click places it) to the first composed frame whose
//                         CENTER box differs (target: median under 200 ms,
//                         none later than the second refresh)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "drv_cham.h"
#include "firmware_core.h"
#include "idb.h"
#include "ios_kbd.h"
#include "krn.h"
#include "krn_testing.h"
#include "lcd_content_testing.h"
#include "sim_keys.h"
#include "sim_window.h"
#include "sys.h"
#include "bench_data_root.h"
#include "ui_stores_testing.h"

namespace {

using Clock = std::chrono::steady_clock;

void FirmwareHook(void* pMemory) {
  SYS_ApplicationInitialize(pMemory);
  IDB_SetExitOnAssertion(1);
}

bool TraceComplete(const fwhost::Frame& frame, const fwhost::Clut& clut,
                   const std::vector<std::uint16_t>& traceColours) {
  const auto tops =
      kvx_testing::TraceTopRows(kvx_testing::FromColourNumbers(frame.data(), clut.data()), traceColours);
  return std::all_of(tops.begin(), tops.end(), [](int row) { return row >= 0; });
}

// The real clock first: a firmware booted on the virtual clock before leaves
// statics behind that the real-clock start does not clear.
// The CENTER box's pixels (x 171..317, y 37..51 from the bottom).
std::vector<std::uint8_t> CenterBox(const fwhost::Frame& frame) {
  std::vector<std::uint8_t> box;
  for (int y = 37; y <= 51; ++y) {
    const int row = fwhost::kLcdHeight - 1 - y;
    box.insert(box.end(), frame.begin() + row * fwhost::kLcdWidth + 171,
               frame.begin() + row * fwhost::kLcdWidth + 318);
  }
  return box;
}

void BM_KeyToFrame(benchmark::State& state) {
  BenchDataRoot root("kvx3sim_screen_bench_");
  constexpr int kKeys = 40;
  fwhost::PrepareFirmware();
  SIM_SetWindowPump([](std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  std::array<char, 8> program = {"kvx3sim"};
  std::array<char*, 2> args = {program.data(), nullptr};
  KRN_SelectClock(KRN_CLOCK::REAL_TIME);
  KRN_StartKernel(1, args.data(), FirmwareHook);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (!fwhost::PressOnOff()) state.SkipWithError("switching on failed");
  fwhost::Frame frame{};
  fwhost::Clut clut{};
  // The window's refresh: every 200 ms from the start.
  const auto refresh = [&](Clock::time_point& next) {
    next += std::chrono::milliseconds(200);
    std::this_thread::sleep_until(next);
    fwhost::ComposeFrame(frame, clut);
  };
  auto next = Clock::now();
  for (int i = 0; i < 15; ++i) refresh(next);  // 3 s: ON done, the CENTER box open
  std::vector<double> latencies;
  int worstRefreshes = 0;
  for (auto _ : state) {
    latencies.clear();
    worstRefreshes = 0;
    for (int k = 0; k < kKeys; ++k) {
      const std::vector<std::uint8_t> before = CenterBox(frame);
      const std::uint8_t key = k % 2 == 0 ? KEY_RIGHT : KEY_LEFT;
      // Somewhere inside a refresh period, as a click comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(37 * (k % 5)));
      const auto placed = Clock::now();
      // A click puts the press and the release into the ring at once (each
      // holds the kernel's processor for the moment it writes).
      if (SIM_PutKeyPress(key)) SIM_PutKeyRelease(key);
      int refreshes = 0;
      while (CenterBox(frame) == before && refreshes < 10) {
        refresh(next);
        ++refreshes;
      }
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - placed).count());
      worstRefreshes = std::max(worstRefreshes, refreshes);
      for (int i = 0; i < 2; ++i) refresh(next);  // the readouts follow
    }
  }
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["max_ms"] = latencies.back();
  state.counters["worst_refreshes"] = worstRefreshes;
  KRN_Shutdown();
  SIM_SetWindowPump(nullptr);
  DRV_ChamClose();
}
BENCHMARK(BM_KeyToFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OnToCompleteTrace(benchmark::State& state) {
  BenchDataRoot root("kvx3sim_screen_bench_");
  for (auto _ : state) {
    fwhost::PrepareFirmware();
    {
      fwhost::Frame frame{};
      fwhost::Clut clut{};
      bool complete = false;
      std::vector<std::uint16_t> traceColours;
      krn_testing::VirtualKernel kernel(FirmwareHook);
      kernel.AddOutsideCallback(200, [&] {
        if (fwhost::ComposeFrame(frame, clut) && !complete) {
          if (traceColours.empty()) traceColours = kvx_testing::TraceColours();
          complete = TraceComplete(frame, clut, traceColours);
        }
      });
      SIM_SetWindowPump([&kernel](std::uint32_t ms) { kernel.RunFor(ms); });
      kernel.RunFor(1000);
      const auto start = Clock::now();
      const std::uint64_t virtualStart = kernel.NowMs();
      if (!fwhost::PressOnOff()) state.SkipWithError("switching on failed");
      if (!kernel.RunUntil([&complete] { return complete; }, 30000)) {
        state.SkipWithError("no frame with a complete trace within 30 s");
      }
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
      state.counters["virtual_ms"] = static_cast<double>(kernel.NowMs() - virtualStart);
      // Not the exit path: it closes the window's waits for good, and the
      // next iteration presses ON again.
      SIM_SetWindowPump(nullptr);
    }
    DRV_ChamClose();
  }
}
BENCHMARK(BM_OnToCompleteTrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);


}  // namespace

BENCHMARK_MAIN();

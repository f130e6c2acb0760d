// screen_bench.cpp - the instrument on screen, through the host library the
// headless program runs the firmware with (firmware_core.h):
//
//   BM_OnToCompleteTrace  host time from ON to the first composed frame
//                         whose trace covers every column of the diagram,
//                         on the virtual clock (target: under 1 s)
//   BM_KeyToFrame         on the real clock, frames taken as the window takes
//                         them (frame_policy.h): the trace frames per second
//                         at PRESET; from each of 42 mixed keys placed in the
//                         key ring (as a click places it) to the first frame
//                         whose readouts, soft keys or entry box differ
//                         (median and worst); of 30 knob steps at 10 per
//                         second, how many were applied (and how long after
//                         the last one the centre stood still); from a new centre
//                         to the first complete trace that shows it
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "drv_cham.h"
#include "firmware_core.h"
#include "frame_policy.h"
#include "imc_frequency.h"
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

// The parts of the screen a key changes and a trace does not: the top
// readouts (y 216..239 from the bottom), the soft keys (y 0..34) and the
// entry box (x 171..317, y 37..51).
std::vector<std::uint8_t> KeyArea(const fwhost::Frame& frame) {
  std::vector<std::uint8_t> area;
  const auto rows = [&](int fromY, int toY, int fromX, int toX) {
    for (int y = fromY; y <= toY; ++y) {
      const int row = fwhost::kLcdHeight - 1 - y;
      area.insert(area.end(), frame.begin() + row * fwhost::kLcdWidth + fromX,
                  frame.begin() + row * fwhost::kLcdWidth + toX + 1);
    }
  };
  rows(216, 239, 0, fwhost::kLcdWidth - 1);
  rows(0, 34, 0, fwhost::kLcdWidth - 1);
  rows(37, 51, 171, 317);
  return area;
}

// The diagram (y 35..215, the 301 trace columns from x 19).
std::vector<std::uint8_t> Diagram(const fwhost::Frame& frame) {
  std::vector<std::uint8_t> area;
  for (int y = 35; y <= 215; ++y) {
    const int row = fwhost::kLcdHeight - 1 - y;
    area.insert(area.end(), frame.begin() + row * fwhost::kLcdWidth + 19,
                frame.begin() + row * fwhost::kLcdWidth + 320);
  }
  return area;
}

// The window's frame policy (frame_policy.h): a request wakes the outside
// thread, which takes the frame at once, at most one per 20 ms; the 200 ms
// timer for the rest.
class Window {
 public:
  Window() {
    fwhost::SetFrameRequestWake([this] { mRequests.Notify(); });
  }
  ~Window() { fwhost::SetFrameRequestWake(nullptr); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Serves requests for `ms`; true when a frame was composed.
  bool ServeFor(std::chrono::milliseconds ms) {
    const auto until = Clock::now() + ms;
    bool any = false;
    while (Clock::now() < until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      any = Serve(std::min(left, fwhost::kFrameRefresh)) || any;
    }
    return any;
  }
  // One wait for a request (or the timeout) and the frame; true when one
  // was composed.
  bool Serve(std::chrono::milliseconds timeout) {
    const bool requested = mRequests.WaitFor(timeout);
    const auto wait = mPacer.Remaining(Clock::now());
    if (wait.count() > 0) {
      if (!requested) return false;
      std::this_thread::sleep_for(wait);
    }
    if (!fwhost::ComposeFrame(frame, clut)) return false;
    mPacer.Taken(Clock::now());
    ++frames;
    return true;
  }
  // Serves until `changed` holds for a composed frame or `bound` passed;
  // the time it took, or a negative value.
  template <typename Changed>
  double Until(Changed changed, Clock::time_point since, std::chrono::milliseconds bound) {
    while (Clock::now() - since < bound) {
      if (Serve(std::chrono::milliseconds(20)) && changed()) {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
      }
    }
    return -1.0;
  }

  fwhost::Frame frame{};
  fwhost::Clut clut{};
  std::uint64_t frames = 0;

 private:
  fwhost::FrameRequestSignal mRequests;
  fwhost::FramePacer mPacer;
};

void PlaceKey(std::uint8_t key) {
  // A click puts the press and the release into the ring at once.
  if (SIM_PutKeyPress(key)) SIM_PutKeyRelease(key);
}

double CentreHz() {
  KRN_OutsideSection hold;
  return IMC_msGetCenterFreq();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The column of the highest trace point of a complete trace, or -1.
int PeakColumn(const Window& window, const std::vector<std::uint16_t>& traceColours) {
  const auto tops = kvx_testing::TraceTopRows(
      kvx_testing::FromColourNumbers(window.frame.data(), window.clut.data()), traceColours);
  if (!std::all_of(tops.begin(), tops.end(), [](int row) { return row >= 0; })) return -1;
  return static_cast<int>(std::max_element(tops.begin(), tops.end()) - tops.begin());
}

void BM_KeyToFrame(benchmark::State& state) {
  BenchDataRoot root("kvx3sim_screen_bench_");
  fwhost::PrepareFirmware();
  auto window = std::make_unique<Window>();
  SIM_SetWindowPump([&window](std::uint32_t ms) { window->Serve(std::chrono::milliseconds(ms)); });
  std::array<char, 8> program = {"kvx3sim"};
  std::array<char*, 2> args = {program.data(), nullptr};
  KRN_SelectClock(KRN_CLOCK::REAL_TIME);
  KRN_StartKernel(1, args.data(), FirmwareHook);
  window->ServeFor(std::chrono::seconds(1));
  if (!fwhost::PressOnOff()) state.SkipWithError("switching on failed");
  window->ServeFor(std::chrono::seconds(3));  // ON done, the CENTER box open
  const std::vector<std::uint16_t> traceColours = kvx_testing::TraceColours();
  // Bar keys, reference-level steps, arrows in the CENTER box, digits, the
  // dot and a unit key: each changes the readouts, the soft keys or the box.
  const std::vector<std::uint8_t> round = {KEY_AMPT, KEY_RIGHT, KEY_LEFT, KEY_FREQ, KEY_RIGHT,
                                           KEY_LEFT, KEY_UP,    KEY_DOWN, KEY_1,    KEY_UNIT1,
                                           KEY_1,    KEY_DOT,   KEY_5,    KEY_UNIT1};
  std::vector<double> latencies;
  int missed = 0;
  double knobApplied = 0;
  double knobLagMs = 0;
  double settingToTrace = -1;
  double traceFps = 0;
  for (auto _ : state) {
    // Trace frames per second at PRESET: frames whose diagram changed.
    {
      std::vector<std::uint8_t> last = Diagram(window->frame);
      int changed = 0;
      const auto start = Clock::now();
      while (Clock::now() - start < std::chrono::seconds(5)) {
        if (window->Serve(std::chrono::milliseconds(20))) {
          std::vector<std::uint8_t> now = Diagram(window->frame);
          if (now != last) ++changed;
          last = std::move(now);
        }
      }
      traceFps = changed / 5.0;
    }
    // Key to frame.
    latencies.clear();
    missed = 0;
    for (int r = 0; r < 3; ++r) {
      for (std::size_t k = 0; k < round.size(); ++k) {
        const std::vector<std::uint8_t> before = KeyArea(window->frame);
        // Somewhere inside a refresh period, as a click comes.
        window->ServeFor(std::chrono::milliseconds(37 * (k % 5)));
        const auto placed = Clock::now();
        PlaceKey(round[k]);
        const double ms = window->Until([&] { return KeyArea(window->frame) != before; }, placed,
                                        std::chrono::seconds(3));
        if (ms < 0) {
          ++missed;
        } else {
          latencies.push_back(ms);
        }
        window->ServeFor(std::chrono::milliseconds(300));  // the readouts follow
      }
    }
    // Knob steps at 10 per second, at a span of 100 MHz whose limits 30
    // steps do not reach (every step the same size); one alone gives the
    // step.
    for (const std::uint8_t key : {KEY_SPAN, KEY_1, KEY_0, KEY_0, KEY_UNIT2, KEY_FREQ}) {
      PlaceKey(key);
      window->ServeFor(std::chrono::milliseconds(500));
    }
    window->ServeFor(std::chrono::seconds(1));
    const double start = CentreHz();
    PlaceKey(KEY_RIGHT);
    window->ServeFor(std::chrono::seconds(1));
    const double step = CentreHz() - start;
    for (int i = 0; i < 30; ++i) {
      PlaceKey(KEY_RIGHT);
      window->ServeFor(std::chrono::milliseconds(100));
    }
    // Steps the key processing has not taken yet wait in the key ring: the
    // count is read once the centre has stood still for two seconds (within
    // 15 s), and the time from the last step to its last change is the lag.
    const auto lastStep = Clock::now();
    auto lastChange = lastStep;
    for (double centre = CentreHz(); Clock::now() - lastChange < std::chrono::seconds(2) &&
                                     Clock::now() - lastStep < std::chrono::seconds(15);) {
      window->ServeFor(std::chrono::milliseconds(20));
      const double now = CentreHz();
      if (now != centre) {
        centre = now;
        lastChange = Clock::now();
      }
    }
    knobLagMs = std::chrono::duration<double, std::milli>(lastChange - lastStep).count();
    knobApplied = step > 0 ? std::round((CentreHz() - start) / step) - 1 : 0;
    // A new centre (1.48 GHz, the carrier's peak 20 MHz right of it) to
    // the first complete trace whose peak has moved there.
    window->ServeFor(std::chrono::seconds(1));
    const int peakBefore = PeakColumn(*window, traceColours);
    for (const std::uint8_t key : {KEY_1, KEY_DOT, KEY_4, KEY_8}) {
      PlaceKey(key);
      window->ServeFor(std::chrono::milliseconds(300));
    }
    const auto placed = Clock::now();
    PlaceKey(KEY_UNIT1);
    settingToTrace = window->Until(
        [&] {
          const int peak = PeakColumn(*window, traceColours);
          return peak >= 0 && std::abs(peak - peakBefore) > 20;
        },
        placed, std::chrono::seconds(10));
  }
  state.counters["key_median_ms"] = Median(latencies);
  state.counters["key_max_ms"] = latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
  state.counters["keys"] = static_cast<double>(latencies.size());
  state.counters["keys_unseen"] = missed;
  state.counters["knob_applied_of_30"] = knobApplied;
  state.counters["knob_lag_ms"] = knobLagMs;
  state.counters["setting_to_trace_ms"] = settingToTrace;
  state.counters["trace_fps"] = traceFps;
  KRN_Shutdown();
  SIM_SetWindowPump(nullptr);
  window.reset();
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
      // A requested frame is taken at the next tick.
      kernel.AddOutsideCallback(20, [&] {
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

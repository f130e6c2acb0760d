// remote_bench.cpp - round trips over the remote line: kvx3sim-headless
// runs with --remote=pty, the benchmark is its client.
//
//   BM_EmptyCommand*        CR, answered "0" CR (virtual and real clock)
//   BM_SetupQueryWhileSweeping
//                           QS, a command with a handler, answered "0" CR
//                           and the setup nodes, while the instrument is
//                           switched on and its continuous sweep runs (real
//                           clock): round trips per second and the median
//                           and worst latency
//   BM_CompleteTraceOfALongSweepVirtualClock
//                           QW 'A' until the trace of a 5 s sweep is
//                           complete, on the virtual clock, which runs the
//                           sweep as fast as the host allows: wall time per
//                           complete trace
//
// KVX3SIM_BENCH_HEADLESS names another build of the program (to compare a
// change with the one before).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui_stores_testing.h"

extern char** environ;

namespace {

// The program as a child, its remote line opened by the client.
class Headless {
 public:
  explicit Headless(bool virtualClock, bool powerOn = false) {
    const char* pOther = std::getenv("KVX3SIM_BENCH_HEADLESS");
    const std::string program = pOther != nullptr ? pOther : KVX_HEADLESS_PATH;
    std::array<int, 2> out{};
    if (::pipe(out.data()) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args;
    args.reserve(4);
    args.push_back(program);
    args.emplace_back("--remote=pty");
    if (virtualClock) args.push_back("--virtual-clock");
    if (powerOn) args.push_back("--power-on");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("KVX3SIM_ROOT", mRoot, 0);
    kvx_testing::CopyUiStores(std::filesystem::path(std::getenv("KVX3SIM_ROOT")) / "FLASH");
    if (posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      mPid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c = 0;
    pollfd fd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&fd, 1, 30000) == 1 &&
           ::read(out[0], &c, 1) == 1) {
      line += c;
    }
    ::close(out[0]);
    const std::string prefix = "remote: ";
    if (line.rfind(prefix, 0) != 0) return;
    const std::string path = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    mFd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Headless() { Finish(); }
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  bool Ok() const { return mFd >= 0; }

  // Ends the program as a user does (SIGTERM) and gives its exit code, -1
  // when it did not start or ended by a signal.
  int Finish() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (mPid <= 0) return -1;
    ::kill(mPid, SIGTERM);
    int status = 0;
    const pid_t waited = ::waitpid(mPid, &status, 0);
    mPid = -1;
    if (waited < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // One empty command; false when no answer came within `boundMs`.
  bool RoundTrip(int boundMs = 30000) {
    if (::write(mFd, "\r", 1) != 1) return false;
    std::string answer;
    std::array<char, 16> chunk{};
    while (answer.size() < 2) {
      pollfd fd{mFd, POLLIN, 0};
      if (::poll(&fd, 1, boundMs) != 1) return false;
      const ssize_t n = ::read(mFd, chunk.data(), chunk.size());
      if (n <= 0) return false;
      answer.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return answer == "0\r";
  }

  // QS: "0" CR, the setup's block sequence ("#0", blocks up to the one
  // with bit 7 of its id) and CR; false when it did not come whole within
  // `boundMs` of each read.
  bool QuerySetup(int boundMs = 30000) {
    if (::write(mFd, "QS\r", 3) != 3) return false;
    std::string head;
    if (!Read(4, head, boundMs) || head != "0\r#0") return false;
    for (;;) {
      std::string block;
      if (!Read(3, block, boundMs)) return false;
      const std::size_t length = static_cast<std::uint8_t>(block[1]) * 256u +
                                 static_cast<std::uint8_t>(block[2]);
      std::string body;
      if (!Read(length + 1, body, boundMs)) return false;
      if ((static_cast<std::uint8_t>(block[0]) & 0x80) != 0) break;
    }
    std::string end;
    return Read(1, end, boundMs) && end == "\r";
  }

  // Sets the sweep time by hand (setup node 13) with QS and PS.
  bool SetSweepTime(double seconds) {
    if (!Send("QS\r")) return false;
    std::string head;
    std::vector<Block> nodes;
    if (!Read(4, head, kBoundMs) || head != "0\r#0" || !Blocks(nodes) || !Expect("\r")) return false;
    const auto node = std::find_if(nodes.begin(), nodes.end(), [](const Block& b) { return b.id == 13; });
    if (node == nodes.end() || node->data.size() < 2) return false;
    std::string data = node->data.substr(0, 2) + '\0';
    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    for (int shift = 56; shift >= 0; shift -= 8) data += static_cast<char>(bits >> shift);
    std::string line = "PS\r#0";
    line += static_cast<char>(0x80 | 13);
    line += '\0';
    line += static_cast<char>(data.size());
    std::uint8_t sum = 0;
    for (const char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    line += data + static_cast<char>(sum) + "\r";
    return Send(line) && Expect("0\r0\r");
  }

  // QW 'A' until the live trace is complete (its sweep position 301).
  bool CompleteTrace() {
    constexpr std::size_t kSweepPositionAt = 38;
    for (int tries = 0; tries < 100; ++tries) {
      std::vector<Block> blocks;
      if (!Send("QW\r'A'\r") || !Expect("0\r0\r#0") || !Blocks(blocks) || !Expect("\r")) {
        return false;
      }
      if (blocks.size() != 1 || blocks[0].data.size() < kSweepPositionAt + 2) return false;
      const std::string& record = blocks[0].data;
      const unsigned position = static_cast<std::uint8_t>(record[kSweepPositionAt]) * 256u +
                                static_cast<std::uint8_t>(record[kSweepPositionAt + 1]);
      if (position >= 301) return true;
    }
    return false;
  }

 private:
  static constexpr int kBoundMs = 30000;
  struct Block {
    int id;
    std::string data;
  };

  bool Send(const std::string& bytes) {
    return ::write(mFd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  bool Expect(const std::string& bytes) {
    std::string got;
    return Read(bytes.size(), got, kBoundMs) && got == bytes;
  }
  // The blocks of a sequence whose "#0" has been read.
  bool Blocks(std::vector<Block>& blocks) {
    for (;;) {
      std::string head;
      if (!Read(3, head, kBoundMs)) return false;
      const std::size_t length = static_cast<std::uint8_t>(head[1]) * 256u +
                                 static_cast<std::uint8_t>(head[2]);
      std::string body;
      if (!Read(length + 1, body, kBoundMs)) return false;
      blocks.push_back({static_cast<std::uint8_t>(head[0]) & 0x7F, body.substr(0, length)});
      if ((static_cast<std::uint8_t>(head[0]) & 0x80) != 0) return true;
    }
  }

  bool Read(std::size_t count, std::string& bytes, int boundMs) {
    std::array<char, 512> chunk{};
    while (bytes.size() < count) {
      pollfd fd{mFd, POLLIN, 0};
      if (::poll(&fd, 1, boundMs) != 1) return false;
      const ssize_t n = ::read(mFd, chunk.data(), std::min(chunk.size(), count - bytes.size()));
      if (n <= 0) return false;
      bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return true;
  }

  char mRoot[64] = "/tmp/kvx_remote_bench";
  pid_t mPid = -1;
  int mFd = -1;
};

// Set once a case failed: the benchmark program then fails too, so that a
// script running it notices.
bool sCaseFailed = false;

// A case that failed: `what` and how the program ended.
void Fail(benchmark::State& state, Headless& program, const std::string& what) {
  sCaseFailed = true;
  const int code = program.Finish();
  const std::string message = what + " (the program ended with exit code " +
                              std::to_string(code) + ")";
  state.SkipWithError(message.c_str());
}

// The figures of a run count only when the program ended cleanly: an exit
// code other than 0 (an assertion's exit, a crash) fails the case.
void FinishProgram(benchmark::State& state, Headless& program) {
  const int code = program.Finish();
  if (code == 0) return;
  sCaseFailed = true;
  state.SkipWithError(("the program ended with exit code " + std::to_string(code)).c_str());
}

void RoundTrips(benchmark::State& state, bool virtualClock) {
  Headless program(virtualClock);
  if (!program.Ok()) {
    Fail(state, program, "the program did not open its remote line");
    return;
  }
  // Input sent while the firmware's port starts is discarded: try until
  // the first answer comes.
  for (int i = 0; i < 20 && !program.RoundTrip(2000); ++i) {
  }
  for (auto _ : state) {
    if (!program.RoundTrip()) {
      Fail(state, program, "no answer");
      return;
    }
  }
  state.counters["round_trips_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  FinishProgram(state, program);
}

void BM_EmptyCommandVirtualClock(benchmark::State& state) { RoundTrips(state, true); }

void BM_SetupQueryWhileSweeping(benchmark::State& state) {
  Headless program(false, true);
  if (!program.Ok()) {
    Fail(state, program, "the program did not open its remote line");
    return;
  }
  for (int i = 0; i < 20 && !program.RoundTrip(2000); ++i) {
  }
  // Switched on: the first sweeps of the preset run.
  ::usleep(3000 * 1000);
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto sent = std::chrono::steady_clock::now();
    if (!program.QuerySetup()) {
      Fail(state, program, "no setup");
      return;
    }
    latencies.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["round_trips_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["max_ms"] = latencies.back();
  FinishProgram(state, program);
}
void BM_EmptyCommandRealClock(benchmark::State& state) { RoundTrips(state, false); }

void BM_CompleteTraceOfALongSweepVirtualClock(benchmark::State& state) {
  Headless program(true, true);
  if (!program.Ok()) {
    Fail(state, program, "the program did not open its remote line");
    return;
  }
  for (int i = 0; i < 20 && !program.RoundTrip(2000); ++i) {
  }
  if (!program.SetSweepTime(5.0)) {
    Fail(state, program, "the sweep time was not taken");
    return;
  }
  for (auto _ : state) {
    if (!program.CompleteTrace()) {
      Fail(state, program, "no complete trace");
      return;
    }
  }
  FinishProgram(state, program);
}

}  // namespace

BENCHMARK(BM_EmptyCommandVirtualClock)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EmptyCommandRealClock)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_SetupQueryWhileSweeping)->UseRealTime()->Iterations(60);
BENCHMARK(BM_CompleteTraceOfALongSweepVirtualClock)
    ->UseRealTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return sCaseFailed ? 1 : 0;
}

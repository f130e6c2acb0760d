// remote_bench.cpp - round trips of the empty command over the remote
// line: kvx3sim-headless runs with --remote=pty (on the virtual clock, or on
// the real clock with --real-clock), the benchmark is its client: it sends
// CR and waits for "0" and CR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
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
  explicit Headless(bool virtualClock) {
    std::array<int, 2> out{};
    if (::pipe(out.data()) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {KVX_HEADLESS_PATH, "--remote=pty"};
    if (virtualClock) args.push_back("--virtual-clock");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("KVX3SIM_ROOT", mRoot, 0);
    kvx_testing::CopyUiStores(std::filesystem::path(std::getenv("KVX3SIM_ROOT")) / "FLASH");
    if (posix_spawn(&mPid, KVX_HEADLESS_PATH, &actions, nullptr, argv.data(), environ) != 0) {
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
  ~Headless() {
    if (mFd >= 0) ::close(mFd);
    if (mPid > 0) {
      ::kill(mPid, SIGTERM);
      int status = 0;
      ::waitpid(mPid, &status, 0);
    }
  }
  bool Ok() const { return mFd >= 0; }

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

 private:
  char mRoot[64] = "/tmp/kvx_remote_bench";
  pid_t mPid = -1;
  int mFd = -1;
};

void RoundTrips(benchmark::State& state, bool virtualClock) {
  Headless program(virtualClock);
  if (!program.Ok()) {
    state.SkipWithError("the program did not open its remote line");
    return;
  }
  // Input sent while the firmware's port starts is discarded: try until
  // the first answer comes.
  for (int i = 0; i < 20 && !program.RoundTrip(2000); ++i) {
  }
  for (auto _ : state) {
    if (!program.RoundTrip()) {
      state.SkipWithError("no answer");
      return;
    }
  }
  state.counters["round_trips_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EmptyCommandVirtualClock(benchmark::State& state) { RoundTrips(state, true); }
void BM_EmptyCommandRealClock(benchmark::State& state) { RoundTrips(state, false); }

}  // namespace

BENCHMARK(BM_EmptyCommandVirtualClock)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_EmptyCommandRealClock)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();

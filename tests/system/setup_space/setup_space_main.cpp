// setup_space_main.cpp - the setup-space run: the whole firmware on the
// virtual clock, switched on, played by generated sequences of 1 to 4 PS
// and PD steps with keys and a sweep between (setup_space.h). After every
// step the firmware must still answer and be on. The end prints what was
// sent per kind, type and node, the answers and the live states reached
// (setup_counts.h). --setups=N plays sequences until N setups went out.
//
//   setup_space_test [--seed=N] [--sequences=N | --setups=N] [--trace] [DOMAIN...]
//   setup_space_test --replay=FILE
//   setup_space_test --dump [--seed=N] [--sequences=N] [DOMAIN...]
//
// DOMAIN limits what is drawn: --within (no value beyond a field's codes
// and scales), --ps-only (no PD), --own-header-types (a PD's header names
// its setup's measurement type), --nodes=HEX and --types=HEX (bit masks:
// node id - 10, the type's wire code). The same seed, domain and number of
// sequences repeat the run exactly. --trace prints every sequence before
// it is played. A firmware assertion ends the process with its message and
// exit code 1; before that the run writes the seed, the sequence and its
// step during which it fired, the sequence in the text form of
// setup_text.h (save it to a file and replay it with --replay=FILE) and
// the arguments that repeat the run up to it. --replay plays a file of
// that form once. --dump writes the sequences a run would play, one after
// the other, in that form without playing them: replayed as one file, they
// repeat the run (scripts/setup_space_minimize.py shrinks them).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "apl.h"
#include "host_text.h"
#include "monkey_line.h"
#include "setup_counts.h"
#include "setup_player.h"
#include "setup_space.h"
#include "setup_text.h"
#include "uim_testing.h"

namespace {

struct Options {
  std::uint32_t seed = 1;
  long sequences = 100;
  long setups = 0;  // when given, the sequences until this many setups
  bool trace = false;
  bool dump = false;
  std::string replay;
  setup_space::Domain domain;
  std::string domainArguments;
};

std::optional<std::string> Value(const std::string& argument, const std::string& name) {
  if (argument.rfind(name, 0) != 0) return std::nullopt;
  return argument.substr(name.size());
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (auto v = Value(argument, "--seed=")) {
      options.seed = static_cast<std::uint32_t>(std::stoul(*v));
    } else if (auto v = Value(argument, "--sequences=")) {
      options.sequences = std::stol(*v);
    } else if (auto v = Value(argument, "--setups=")) {
      options.setups = std::stol(*v);
    } else if (argument == "--trace") {
      options.trace = true;
    } else if (argument == "--dump") {
      options.dump = true;
    } else if (auto v = Value(argument, "--replay=")) {
      options.replay = *v;
    } else if (argument == "--within") {
      options.domain.beyond = false;
      options.domainArguments += " " + argument;
    } else if (argument == "--own-header-types") {
      options.domain.foreignHeaderTypes = false;
      options.domainArguments += " " + argument;
    } else if (argument == "--ps-only") {
      options.domain.datasets = false;
      options.domainArguments += " " + argument;
    } else if (auto v = Value(argument, "--nodes=")) {
      options.domain.nodes = static_cast<std::uint32_t>(std::stoul(*v, nullptr, 16));
      options.domainArguments += " " + argument;
    } else if (auto v = Value(argument, "--types=")) {
      options.domain.types = static_cast<std::uint32_t>(std::stoul(*v, nullptr, 16));
      options.domainArguments += " " + argument;
    } else {
      std::fprintf(stderr, "setup-space: unknown argument %s\n", argument.c_str());
      std::exit(2);
    }
  }
  return options;
}

// The run in progress, for the report of a failed assertion: the firmware
// ends the process right after its text, so the report is written from the
// text sink, in the asserting thread.
std::mutex gRunMutex;
std::string gRun;       // "seed 5: sequence 17" or the replayed file
std::string gSequence;  // the sequence's text
std::atomic<int> gStep{-1};
// The run's counts: only the main thread changes them, between the
// firmware's runs; an assertion fires while the main thread waits for one.
setup_space::Counts gCounts;

void ReportAssertion(const char* pText) {
  if (std::string_view(pText).rfind("ASSERT:", 0) != 0) return;
  const std::lock_guard lock(gRunMutex);
  std::fprintf(stderr, "setup-space: %s, step %d: the firmware stopped: %s\n", gRun.c_str(), gStep.load() + 1,
               pText);
  std::fprintf(stderr, "setup-space: the sequence (replay with --replay=FILE):\n%s", gSequence.c_str());
  std::fprintf(stderr, "%s", gCounts.Report("setup-space: ").c_str());
  std::fflush(stderr);
}

void Note(const std::string& run, const setup_space::Sequence& sequence) {
  const std::lock_guard lock(gRunMutex);
  gRun = run;
  gSequence = setup_space::SequenceText(sequence);
}

int Fail(const std::string& run, const std::string& what, const setup_space::Sequence& sequence, int step) {
  std::fprintf(stderr, "setup-space: %s, step %d: %s\nsetup-space: the sequence (replay with --replay=FILE):\n%s",
               run.c_str(), step + 1, what.c_str(), setup_space::SequenceText(sequence).c_str());
  std::fprintf(stderr, "%s", gCounts.Report("setup-space: ").c_str());
  return 1;
}

// Plays one sequence; its failure's exit code, or 0.
int PlaySequence(setup_space::Player& player, setup_space::Counts& counts, const std::string& run,
                 const setup_space::Sequence& sequence) {
  Note(run, sequence);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    gStep = static_cast<int>(i);
    if (std::optional<std::string> failure = player.Play(sequence[i], counts)) {
      return Fail(run, *failure, sequence, static_cast<int>(i));
    }
  }
  gStep = -1;
  counts.SequenceDone();
  return 0;
}

std::optional<setup_space::Sequence> ReadReplay(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return setup_space::ReadSequenceText(text, error);
}

int Run(const Options& options) {
  uim_testing::HarnessOptions harness;
  harness.simulator = true;  // ON/OFF goes to standby and back, as in the window
  uim_testing::UiHarness ui(harness);
  monkey::MemoryLine line(ui.Kernel());
  if (!ui.PressOnOff(APL_STATE_ON)) return std::fprintf(stderr, "setup-space: the instrument does not switch on\n"), 1;
  setup_space::Player player(ui, line);
  if (std::optional<std::string> failure = player.Prepare()) {
    return std::fprintf(stderr, "setup-space: %s\n", failure->c_str()), 1;
  }
  setup_space::Counts& counts = gCounts;
  if (!options.replay.empty()) {
    std::string error;
    const std::optional<setup_space::Sequence> sequence = ReadReplay(options.replay, error);
    if (!sequence) return std::fprintf(stderr, "setup-space: %s: %s\n", options.replay.c_str(), error.c_str()), 2;
    if (const int failed = PlaySequence(player, counts, options.replay, *sequence)) return failed;
    std::printf("setup-space: %s passed\n%s", options.replay.c_str(), counts.Report("setup-space: ").c_str());
    return 0;
  }
  if (options.setups > 0) {
    std::printf("setup-space: seed %u, %ld setups%s\n", options.seed, options.setups, options.domainArguments.c_str());
  } else {
    std::printf("setup-space: seed %u, %ld sequences%s\n", options.seed, options.sequences,
                options.domainArguments.c_str());
  }
  std::fflush(stdout);
  setup_space::SeededChooser chooser(options.seed);
  setup_space::Generator generator(chooser, options.domain);
  const auto more = [&](long played) {
    return options.setups > 0 ? counts.Setups() < options.setups : played < options.sequences;
  };
  for (long i = 0; more(i); ++i) {
    const setup_space::Sequence sequence = generator.NextSequence();
    const std::string run = "seed " + std::to_string(options.seed) + ": sequence " + std::to_string(i + 1) +
                            " (repeat with --seed=" + std::to_string(options.seed) + " --sequences=" +
                            std::to_string(i + 1) + options.domainArguments + ")";
    if (options.trace) std::printf("sequence %ld:\n%s", i + 1, setup_space::SequenceText(sequence).c_str());
    if (const int failed = PlaySequence(player, counts, run, sequence)) return failed;
    if ((i + 1) % 1000 == 0) {
      std::printf("setup-space: %ld sequences, %ld setups\n", i + 1, counts.Setups());
      std::fflush(stdout);
    }
  }
  std::printf("setup-space: seed %u passed: %ld sequences, %ld setups\n%s", options.seed, counts.Sequences(),
              counts.Setups(), counts.Report("setup-space: ").c_str());
  return 0;
}

}  // namespace

int Dump(const Options& options) {
  setup_space::SeededChooser chooser(options.seed);
  setup_space::Generator generator(chooser, options.domain);
  for (long i = 0; i < options.sequences; ++i) {
    std::printf("# sequence %ld\n%s", i + 1, setup_space::SequenceText(generator.NextSequence()).c_str());
  }
  return 0;
}

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.dump) return Dump(options);
  HostSetTextSink(ReportAssertion);
  return Run(options);
}

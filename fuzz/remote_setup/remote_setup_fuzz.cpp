// remote_setup_fuzz.cpp - the remote line's structured mode: the input
// chooses the setups, not the framing. Its bytes, read from the front,
// make the choices of the setup-space generator (setup_space.h): 1 to 4
// steps, each a PS or a PD of a dataset (into the pool or made live), its
// nodes and every field's bytes, then keys and a sweep's time. The target
// frames each step as a PC does, with the "#0" block headers and their
// checksums and, for a PD, the records the instrument's own QD sent for
// that type, and plays it on the firmware of remote_instrument.h: the line,
// the keys, the sweep.
//
// At its exit the process writes what its inputs sent per kind of step,
// measurement type and node, the answers and the states reached
// ("remote_setup: per node: ...", setup_counts.h).
//
// With KVX_FUZZ_SHOW_SEQUENCE=1 each input's sequence goes to stderr first,
// in the text form setup_space_test --replay reads (setup_text.h).
//
// As in remote_line, the instrument's stores carry over from one input to
// the next, a state other than on or standby is ended with "RI", and
// KVX_FUZZ_FRESH_FIRMWARE=1 (the CTest replay) gives each input a fresh
// firmware.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "fuzz_target.h"
#include "remote_instrument.h"
#include "setup_counts.h"
#include "setup_space.h"
#include "setup_text.h"

namespace {

// The records a PD of each type carries, from QD '' in the spectrum,
// channel power and the power sensor, the types whose objects the others
// share; then back to the spectrum.
setup_space::DatasetRecords FetchRecords(kvx_fuzz::RemoteInstrument& instrument) {
  struct Source {
    int type;
    std::array<int, 3> types;
  };
  static constexpr std::array<Source, 3> kSources{{{1, {1, 2, 6}}, {4, {4, 5, 4}}, {3, {3, 3, 3}}}};
  const auto typeLine = [](int type) {
    return "PS\r" + setup_space::SequenceBytes({{25, std::string(1, static_cast<char>(type))}}) + "\r";
  };
  setup_space::DatasetRecords records;
  for (const Source& source : kSources) {
    instrument.Run(typeLine(source.type));
    instrument.Advance(1000);
    const std::string answer = instrument.Run("QD\r''\r");
    if (answer.rfind("0\r0\r", 0) != 0) continue;
    const std::optional<setup_space::DatasetAnswer> dataset =
        setup_space::ReadDatasetAnswer(std::string_view(answer).substr(4));
    if (!dataset) continue;
    for (const int type : source.types) records.byType[static_cast<std::size_t>(type)] = dataset->records;
  }
  instrument.Run(typeLine(1));
  return records;
}

// What the inputs of this process sent, written to stderr at its exit.
setup_space::Counts& TheCounts() {
  static setup_space::Counts counts;
  return counts;
}

void ReportCounts() { std::fprintf(stderr, "%s", TheCounts().Report("remote_setup: ").c_str()); }

// The result after a command's acknowledge "0", or the acknowledge alone.
std::string ResultOf(const std::string& answers) {
  const std::size_t first = answers.find('\r');
  if (first == std::string::npos) return answers;
  if (answers.rfind("0\r", 0) != 0) return answers.substr(0, first);
  return answers.substr(first + 1, answers.find('\r', first + 1) - first - 1);
}

struct Session {
  std::unique_ptr<kvx_fuzz::RemoteInstrument> instrument;
  setup_space::DatasetRecords records;
};

// Made at the first input, after the kernel's own statics: destroyed (the
// kernel shut down) before them at exit.
Session& TheSession() {
  static Session session;
  return session;
}

}  // namespace

// Inputs of choices from fixed seeds: sequences of every kind.
std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::vector<Seed> seeds;
  for (std::uint32_t seed = 1; seed <= 16; ++seed) {
    setup_space::SeededChooser chooser(seed);
    std::vector<std::uint8_t> bytes(256);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(chooser.Below(256));
    seeds.push_back({"choices-" + std::to_string(seed), bytes});
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  // The counts first: made before the report is registered, they are
  // destroyed after it ran.
  setup_space::Counts& counts = TheCounts();
  static const bool reporting = std::atexit(ReportCounts) == 0;
  (void)reporting;
  Session& session = TheSession();
  if (!session.instrument) {
    session.instrument = std::make_unique<kvx_fuzz::RemoteInstrument>();
    session.records = FetchRecords(*session.instrument);
  }
  setup_space::ByteChooser chooser({pData, size});
  setup_space::Generator generator(chooser);
  const setup_space::Sequence sequence = generator.NextSequence();
  static const bool show = [] {
    const char* pShow = std::getenv("KVX_FUZZ_SHOW_SEQUENCE");
    return pShow != nullptr && std::strcmp(pShow, "1") == 0;
  }();
  if (show) {
    std::fprintf(stderr, "%s", setup_space::SequenceText(sequence).c_str());
    std::fflush(stderr);
  }
  for (const setup_space::Step& step : sequence) {
    counts.Sent(step, setup_space::LiveType());
    counts.Answered(ResultOf(session.instrument->Run(setup_space::StepLine(step, session.records))));
    for (const std::uint8_t key : step.keys) session.instrument->Press(key);
    session.instrument->Advance(step.sweepMs);
    counts.Reached(setup_space::LiveState());
  }
  counts.SequenceDone();
  if (!session.instrument->SwitchOn(kvx_fuzz::FreshFirmwarePerInput())) session.instrument.reset();
  return 0;
}

// monkey_main.cpp - the monkey: the whole firmware on the virtual clock,
// switched on, played by a seeded random stream of front-panel keys, knob
// steps, ON/OFF, the hidden games and remote commands in every power state
// and in the service state. Afterwards the instrument must still answer ID
// and draw the spectrum after PRESET (in the service state, whose box
// covers the screen and takes the keys, send a complete sweep to QW after
// a PC's preset); then it stores a cable and a dataset and leaves through
// the window's exit path at a random moment, possibly while a command
// waits for its client, with files that hold the lists as they were and
// that a new start loads again.
//
//   monkey_test [--seed=N] [--events=N] [--min-on=P] [--trace] [--record=FILE]
//   monkey_test --replay=SCRIPT [--seed=N]
//
// The seed comes from --seed, else from KVX_MONKEY_SEED, else 1; the run is
// the same for the same seed and number of events. The end of a stream
// says how many events it played (fewer when the service state's shut-down
// ended it) and after how many of them the instrument was on, in the
// service state, in standby; with --min-on the run fails when it was on
// after fewer than P % of them. An
// assertion of the
// firmware ends the process with its message and exit code 1; before that
// the monkey writes the seed, the event during which it fired, the
// arguments that repeat the run up to that event and the asserting thread's
// stack (addresses; addr2line -f -e monkey_test resolves them). --trace
// prints every event as it is played; --record writes the stream's steps
// to FILE as an event script (monkey_script.h).
// --replay plays a script instead of the random stream (a regression: the
// steps of a stream that once met a fault), then the same end; the seed
// then draws only the end's stores, browsing and exit.
// The reload runs in a fresh process (the firmware's statics belong to one
// start): monkey_test --reload=FLASHDIR --expect=FILE, FILE holding the
// answers of LD and LK before the exit. A clear of the memory (CM) empties
// both lists at once, so they show what the new start must have also after
// one.
#include <execinfo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apl.h"
#include "app_task_testing.h"
#include "firmware_core.h"
#include "host_text.h"
#include "ios_kbd.h"
#include "lcd_content_testing.h"
#include "monkey_blocks.h"
#include "monkey_commands.h"
#include "monkey_events.h"
#include "monkey_exit.h"
#include "monkey_line.h"
#include "monkey_script.h"
#include "sim_keys.h"
#include "sim_lcd.h"
#include "sim_window.h"
#include "uim_testing.h"

extern char** environ;

namespace {

constexpr const char* kSavedFiles[] = {"cable.bin", "dset.bin"};
constexpr const char* kExpectedListsFile = "monkey-lists.txt";
// Of the 301 trace points, this many must be drawn after PRESET.
constexpr int kTracePoints = 301;
constexpr int kDrawnPointsNeeded = 290;

struct Options {
  std::uint32_t seed = 1;
  long events = 1000;
  int minOnPercent = 0;
  bool trace = false;
  std::string record;
  std::string replay;
  std::string reloadFrom;
  std::string expected;
};

std::optional<std::string> Value(const std::string& argument, const std::string& name) {
  if (argument.rfind(name, 0) != 0) return std::nullopt;
  return argument.substr(name.size());
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  if (const char* pSeed = std::getenv("KVX_MONKEY_SEED"); pSeed != nullptr) {
    options.seed = static_cast<std::uint32_t>(std::stoul(pSeed));
  }
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (auto v = Value(argument, "--seed=")) {
      options.seed = static_cast<std::uint32_t>(std::stoul(*v));
    } else if (auto v = Value(argument, "--events=")) {
      options.events = std::stol(*v);
    } else if (auto v = Value(argument, "--min-on=")) {
      options.minOnPercent = std::stoi(*v);
    } else if (argument == "--trace") {
      options.trace = true;
    } else if (auto v = Value(argument, "--record=")) {
      options.record = *v;
    } else if (auto v = Value(argument, "--replay=")) {
      options.replay = *v;
    } else if (auto v = Value(argument, "--reload=")) {
      options.reloadFrom = *v;
    } else if (auto v = Value(argument, "--expect=")) {
      options.expected = *v;
    } else {
      std::fprintf(stderr, "monkey: unknown argument %s\n", argument.c_str());
      std::exit(2);
    }
  }
  return options;
}

// The run in progress, for the report of a failed assertion: the firmware
// ends the process right after its text, so the report is written from the
// text sink, in the asserting thread.
std::atomic<std::uint32_t> gSeed{0};
std::atomic<long> gEvent{-1};
std::atomic<int> gScriptLine{-1};

void ReportAssertion(const char* pText) {
  if (std::string_view(pText).rfind("ASSERT:", 0) != 0) return;
  const long event = gEvent.load();
  const std::uint32_t seed = gSeed.load();
  if (gScriptLine.load() >= 0) {
    std::fprintf(stderr, "monkey: assertion during the script's line %d: %s\n", gScriptLine.load(),
                 pText);
  } else if (event >= 0) {
    std::fprintf(stderr,
                 "monkey: seed %u: assertion during event %ld: %s\n"
                 "monkey: repeat with --seed=%u --events=%ld --trace\n",
                 seed, event, pText, seed, event + 1);
  } else {
    std::fprintf(stderr, "monkey: seed %u: assertion outside the events: %s\n", seed, pText);
  }
  std::array<void*, 48> frames{};
  const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
  std::fprintf(stderr, "monkey: the asserting thread's stack:\n");
  std::fflush(stderr);
  backtrace_symbols_fd(frames.data(), depth, STDERR_FILENO);
}

bool Fail(const Options& options, const std::string& what) {
  std::fprintf(stderr, "monkey: seed %u: %s\n", options.seed, what.c_str());
  return false;
}

// The power state after an event, in the trace.
const char* StateName() {
  static constexpr std::array<const char*, 5> kNames{"[init]", "[on]", "[service]", "[standby]",
                                                     "[off]"};
  const std::uint32_t state = APL_GetState();
  return state < kNames.size() ? kNames[state] : "[?]";
}

bool IsOn() { return APL_GetState() == APL_STATE_ON || APL_GetState() == APL_STATE_SERVICE; }

bool SwitchOn(uim_testing::UiHarness& ui, monkey::MemoryLine& line) {
  if (IsOn()) return true;
  kvx_testing::AskOnOffPress();
  for (int i = 0; i < 100 && APL_GetState() != APL_STATE_ON; ++i) line.Run(100);
  ui.Settle();
  return IsOn();
}

// The stream does not wait for answers, so the firmware may still be
// working through lines it sent (each wrong one may wait out the reader's
// 10 s). True once CV, which answers at once, is answered; an XON first
// frees the port in case data sent before held an XOFF, and a CR ends
// whatever half line is left. CV's answer is awaited as text: lines sent
// before it (a refused command's parameter line is answered as a line of
// its own) may still be answered ahead of it.
bool CatchUp(monkey::MemoryLine& line) {
  constexpr int kTries = 30;
  for (int i = 0; i < kTries; ++i) {
    line.Exchange("\x11\r", 1, 2000);
    line.TakeReceived();
    line.Send("CV\r");
    if (line.AwaitText("1993.0\r", 12000).find("1993.0\r") != std::string::npos) return true;
  }
  return false;
}

// The answer to ID when it is not the identification.
std::optional<std::string> WrongIdAnswer(monkey::MemoryLine& line) {
  if (!CatchUp(line)) return "nothing: the line does not answer CV";
  const std::string answer = line.Exchange("ID\r", 2, 10000);
  if (answer.find("0\rMorva&Teklund,") != std::string::npos) return std::nullopt;
  return answer;
}

// The sweep position of the trace that QW 'A' sends (301: a complete
// sweep), or -1 when no trace record comes: its acknowledge and "0", "#0",
// the block's id, length, data and checksum, then CR. `answer`: what came.
int QueriedSweepPosition(monkey::MemoryLine& line, std::string& answer) {
  constexpr std::size_t kHead = 9;  // "0\r0\r#0", id, length
  constexpr std::size_t kSweepPositionAt = 38;
  constexpr std::uint8_t kTraceId = 10;
  line.Exchange("\r", 1, 2000);
  line.TakeReceived();
  line.Send("QW\r'A'\r");
  answer.clear();
  const auto at = [&answer](std::size_t i) { return static_cast<std::uint8_t>(answer[i]); };
  for (int waited = 0; waited < 5000; waited += 100) {
    line.Run(100);
    answer += line.TakeReceived();
    if (answer.size() < kHead) continue;
    if (answer.rfind("0\r0\r#0", 0) != 0 || (at(6) & 0x7F) != kTraceId) return -1;
    const std::size_t length = static_cast<std::size_t>(at(7)) << 8 | at(8);
    if (length < kSweepPositionAt + 2) return -1;
    if (answer.size() < kHead + length + 2) continue;
    return at(kHead + kSweepPositionAt) << 8 | at(kHead + kSweepPositionAt + 1);
  }
  return -1;
}

int DrawnTracePoints(uim_testing::UiHarness& ui) {
  const kvx_testing::LcdColours frame =
      kvx_testing::FromColourNumbers(ui.Frame().data(), SIM_GetLcdClut());
  int drawn = 0;
  for (const int row : kvx_testing::TraceTopRows(frame, kvx_testing::TraceColours())) {
    if (row >= 0) ++drawn;
  }
  return drawn;
}

// The texts on the screen, for a report of what covers the trace.
std::string ScreenTexts(const uim_testing::UiHarness& ui) {
  std::string texts;
  for (const auto& [id, window] : ui.Texts()) {
    for (const uim_testing::DrawnLine& drawn : window.lines) texts += " \"" + drawn.text + "\"";
  }
  return texts.empty() ? " none" : texts;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunChild(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::vector<std::string> copy = arguments;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A new start with the files the exit wrote: none is set aside as unsound,
// and the lists hold what they held before the exit.
int Reload(const Options& options) {
  uim_testing::HarnessOptions harness;
  harness.simulator = true;
  for (const char* pName : kSavedFiles) {
    const std::filesystem::path file = std::filesystem::path(options.reloadFrom) / pName;
    if (std::filesystem::exists(file)) harness.flashFiles.emplace_back(pName, ReadFile(file));
  }
  uim_testing::UiHarness ui(harness);
  monkey::MemoryLine line(ui.Kernel());
  if (!SwitchOn(ui, line)) return Fail(options, "the reload does not switch on"), 1;
  for (const auto& entry : std::filesystem::directory_iterator(ui.Root() / "FLASH")) {
    if (entry.path().filename().string().find(".bad") == std::string::npos) continue;
    return Fail(options, "the reload set aside " + entry.path().filename().string()), 1;
  }
  monkey::StoredLists lists;
  if (!monkey::ReadLists(line, lists)) return Fail(options, "LD or LK not answered after the reload"), 1;
  const monkey::StoredLists before = monkey::FromText(ReadFile(options.expected));
  if (lists.datasets != before.datasets) {
    return Fail(options, "after the reload the datasets " + monkey::Shown(lists.datasets) +
                             ", before the exit " + monkey::Shown(before.datasets)),
           1;
  }
  if (lists.cables != before.cables) {
    return Fail(options, "after the reload the cables " + monkey::Shown(lists.cables) +
                             ", before the exit " + monkey::Shown(before.cables)),
           1;
  }
  return 0;
}

// The live measurement as a dataset, for the PD lines of the stream.
std::optional<monkey::DatasetTemplate> LiveDataset(monkey::MemoryLine& line) {
  line.Exchange("\r", 1, 2000);
  line.TakeReceived();
  line.Send("QD\r''\r");
  line.Run(3000);
  const std::string answer = line.TakeReceived();
  if (answer.rfind("0\r0\r", 0) != 0) return std::nullopt;
  return monkey::DatasetTemplate::FromAnswer(std::string_view(answer).substr(4));
}

// The rate of the line, as QI 232 answers it.
int BaudRate(monkey::MemoryLine& line) {
  const std::string answer = line.Exchange("QI\r232\r", 3, 10000);
  if (answer.rfind("0\r0\r", 0) != 0) return -1;
  return std::atoi(answer.c_str() + 4);
}

// Back to what the end's checks look at: the panel local, the measured
// trace rather than a fed one, the normal colours, no test window.
void EndRemoteSettings(monkey::MemoryLine& line) {
  line.Exchange("\r", 1, 2000);
  line.Exchange("GL\r", 1, 2000);
  line.Exchange("GW\r0\r", 2, 10000);
  line.Exchange("EX\r1351,0\r", 2, 10000);
  if (APL_GetState() == APL_STATE_SERVICE) line.Exchange("CL\r160\r", 2, 10000);
}

// A new start, in a fresh process, with the files the exit (or the
// switch-off) wrote: false, after the report, when they do not load again
// as they were.
bool ReloadLoads(const Options& options, const std::string& program, const std::filesystem::path& root,
                 const monkey::ExitResult& exit) {
  const std::filesystem::path expected = root / kExpectedListsFile;
  std::ofstream(expected, std::ios::binary) << monkey::ToText(exit.lists);
  std::vector<std::string> reload{program, "--seed=" + std::to_string(options.seed),
                                  "--reload=" + (root / "FLASH").string(), "--expect=" + expected.string()};
  if (RunChild(reload) == 0) return true;
  const std::string waiting =
      exit.pending.empty() ? std::string() : " (a command waited for the client: " + exit.pending + ")";
  return Fail(options, "the files written at exit do not load again" + waiting);
}

// The stream's final line, the service state's shut-down (EX 5204): once
// the line has caught up the lists are read, the shut-down goes out, and
// the switch-off writes the files. The exit then must find it off for good
// with the files saved, and a new start must load them. Nothing when the
// instrument is not in the service state (its word was refused): the usual
// end follows.
std::optional<int> EndWithShutdown(const Options& options, const std::string& program,
                                   uim_testing::UiHarness& ui, monkey::MemoryLine& line) {
  if (!CatchUp(line)) return Fail(options, "the line does not answer CV before the shutdown"), 1;
  if (APL_GetState() != APL_STATE_SERVICE) return std::nullopt;
  monkey::ExitResult exit;
  if (!monkey::ReadLists(line, exit.lists)) return Fail(options, "LD or LK not answered before the shutdown"), 1;
  const std::string answer = line.Exchange(monkey::kFinalLine, 2, 10000);
  // Its acknowledge and answer; the stream's last lines may still be
  // answered behind them.
  if (answer.rfind("0\r0\r", 0) != 0) {
    return Fail(options, "EX 5204 answered \"" + monkey::Shown(answer) + "\""), 1;
  }
  if (!ui.Kernel().RunUntil([] { return fwhost::SwitchedOffForGood(); }, 30000)) {
    return Fail(options, "EX 5204 did not switch the instrument off for good"), 1;
  }
  SIM_SetWindowPump([&line](std::uint32_t ms) { line.Run(ms); });
  const fwhost::ExitSave save = fwhost::StopTasksAndSave();
  SIM_SetWindowPump(nullptr);
  if (!save.saved || !save.switchedOff) {
    return Fail(options, "the exit after EX 5204 found the files unsaved: " + save.failure), 1;
  }
  for (const char* pName : kSavedFiles) {
    if (!std::filesystem::exists(ui.Root() / "FLASH" / pName)) {
      return Fail(options, std::string("the shutdown wrote no ") + pName), 1;
    }
  }
  if (!ReloadLoads(options, program, ui.Root(), exit)) return 1;
  std::printf("monkey: seed %u passed, ended by EX 5204: %d datasets, %d cables\n", options.seed,
              std::atoi(exit.lists.datasets.c_str()), std::atoi(exit.lists.cables.c_str()));
  return 0;
}

// What the random stream played: its events, and those after which the
// instrument was on, in the service state, in standby.
struct Played {
  long events = 0;
  long on = 0;
  long service = 0;
  long standby = 0;
};

double Percent(long part, long whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

std::string Summary(const Played& played) {
  std::array<char, 160> text{};
  std::snprintf(text.data(), text.size(),
                "%ld events played, %.1f %% on, %.1f %% in the service state, %.1f %% in standby",
                played.events, Percent(played.on, played.events), Percent(played.service, played.events),
                Percent(played.standby, played.events));
  return text.data();
}

// The random stream of `options`, or the script it names; false (after
// the failure's report) when a script cannot be read or no longer meets
// its situation. `shutdown`: the script ends with the final line.
bool PlayStream(const Options& options, monkey::EventStream& stream, monkey::Actions& actions,
                monkey::MemoryLine& line, std::optional<monkey::ExitPlan>& plan, bool& shutdown,
                Played& played) {
  if (!options.replay.empty()) {
    std::string error;
    const std::optional<monkey::Script> script = monkey::ReadScript(options.replay, error);
    if (!script) return Fail(options, error);
    plan = script->exit;
    shutdown = script->shutdown;
    // With the trace on, what the line answered shows before each step.
    const std::optional<std::string> failure =
        monkey::PlayScript(*script, actions, [&](const monkey::ScriptStep& step) {
          if (options.trace) {
            std::printf("line %d %s answered %s\n", step.lineNumber, StateName(),
                        monkey::Shown(line.TakeReceived()).c_str());
          }
          gScriptLine = step.lineNumber;
        });
    gScriptLine = -1;
    if (failure) return Fail(options, options.replay + ": " + *failure);
    return true;
  }
  for (long event = 0; event < options.events; ++event) {
    gEvent = event;
    const std::string what = stream.PlayNext();
    actions.Note("event " + std::to_string(event) + " " + StateName() + " " + what);
    if (options.trace) std::printf("%ld %s %s\n", event, StateName(), what.c_str());
    ++played.events;
    const std::uint32_t state = APL_GetState();
    if (state == APL_STATE_ON) ++played.on;
    if (state == APL_STATE_SERVICE) ++played.service;
    if (state == APL_STATE_STANDBY) ++played.standby;
    if (stream.FinalDrawn()) break;
    if (options.trace || (event + 1) % 10000 == 0) {
      std::printf("monkey: %s\n", Summary(played).c_str());
      std::fflush(stdout);
    }
  }
  gEvent = -1;
  return true;
}

int Play(const Options& options, const std::string& program) {
  if (options.replay.empty()) {
    std::printf("monkey: seed %u, %ld events (repeat with --seed=%u --events=%ld)\n", options.seed,
                options.events, options.seed, options.events);
  } else {
    std::printf("monkey: the script %s, seed %u\n", options.replay.c_str(), options.seed);
  }
  std::fflush(stdout);
  uim_testing::HarnessOptions harness;
  harness.simulator = true;  // ON/OFF goes to standby and back, as in the window
  uim_testing::UiHarness ui(harness);
  monkey::MemoryLine line(ui.Kernel());
  if (!SwitchOn(ui, line)) return Fail(options, "the instrument does not switch on"), 1;

  // The instrument's clock from a fixed moment on, so that the time stamps
  // of what the run stores repeat with its seed.
  line.Exchange("WD\r2010,6,15\r", 2, 10000);
  line.Exchange("WT\r12,0,0\r", 2, 10000);
  const std::optional<monkey::DatasetTemplate> dataset = LiveDataset(line);
  if (!dataset) return Fail(options, "QD '' sent no dataset of the live measurement"), 1;
  monkey::Random random(options.seed);
  const int baudRate = BaudRate(line);
  if (baudRate <= 0) return Fail(options, "QI 232 not answered"), 1;
  monkey::CommandLines commands(random, &*dataset, baudRate);
  monkey::Actions actions(line);
  std::ofstream record;
  if (!options.record.empty()) {
    record.open(options.record, std::ios::binary);
    if (!record) return Fail(options, "cannot write " + options.record), 1;
    actions.Record(&record);
  }
  monkey::EventStream stream(random, actions, commands);
  stream.TraceLines(options.trace);
  std::optional<monkey::ExitPlan> plan;
  bool shutdown = false;
  Played played;
  if (!PlayStream(options, stream, actions, line, plan, shutdown, played)) return 1;
  actions.Record(nullptr);
  record.close();
  if (options.replay.empty()) {
    std::printf("monkey: seed %u: %s%s\n%s", options.seed, Summary(played).c_str(),
                stream.FinalDrawn() ? ", ended by EX 5204" : "", commands.Setups().Report("monkey: setups ").c_str());
    std::fflush(stdout);
    if (played.on * 100 < static_cast<long long>(options.minOnPercent) * played.events) {
      return Fail(options, "the instrument was on in fewer than " + std::to_string(options.minOnPercent) +
                               " % of the events"),
             1;
    }
  }
  if (stream.FinalDrawn() || shutdown) {
    if (const std::optional<int> ended = EndWithShutdown(options, program, ui, line)) return *ended;
  }
  // Back to a known state: on, out of every box and game, PRESET.
  if (!SwitchOn(ui, line)) return Fail(options, "the instrument does not switch on at the end"), 1;
  EndRemoteSettings(line);
  // The stream does not wait for its lines: a GD still at work when the
  // instrument was found on takes it to standby only now.
  if (!SwitchOn(ui, line)) return Fail(options, "the instrument does not switch on at the end"), 1;
  // A command that still waits for its line holds the application's
  // semaphore, and the keys wait behind it: PRESET would restart the sweep
  // only then, just before the count.
  if (!CatchUp(line)) return Fail(options, "the line does not answer CV at the end"), 1;
  for (const std::uint8_t key : {KEY_CANCEL, KEY_BACK, KEY_CANCEL, KEY_BACK, KEY_PRESET}) {
    ui.Press(key);
  }
  line.Run(3000);
  ui.Settle();
  if (const auto answer = WrongIdAnswer(line)) {
    return Fail(options, "ID at the end answered \"" + monkey::Shown(*answer) + "\""), 1;
  }
  // The service state shows its message box over the whole screen, which
  // takes every key, PRESET too: there a PC's preset (DS), and the trace
  // the PC then reads must be a complete sweep.
  const bool inService = APL_GetState() == APL_STATE_SERVICE;
  std::string spectrum;
  if (inService) {
    line.Exchange("DS\r", 1, 10000);
    line.Run(3000);
    std::string answer;
    const int position = QueriedSweepPosition(line, answer);
    if (position != kTracePoints) {
      return Fail(options, "in the service state after DS QW 'A' sent " +
                               (position < 0 ? std::string("no trace")
                                             : "a sweep at position " + std::to_string(position)) +
                               ": \"" + monkey::Shown(answer) + "\"; the screen's texts:" + ScreenTexts(ui)),
             1;
    }
    spectrum = "a complete sweep read by QW (service state)";
  } else {
    const int drawn = DrawnTracePoints(ui);
    if (drawn < kDrawnPointsNeeded) {
      return Fail(options, "after PRESET only " + std::to_string(drawn) +
                               " trace points drawn; the screen's texts:" + ScreenTexts(ui)),
             1;
    }
    spectrum = std::to_string(drawn) + " trace points drawn";
  }
  const std::filesystem::path flash = ui.Root() / "FLASH";
  const monkey::ExitResult exit = monkey::StoreAndExit(random, line, commands, stream, flash, plan);
  if (!exit.ok) return Fail(options, exit.failure), 1;
  if (!ReloadLoads(options, program, ui.Root(), exit)) return 1;
  std::printf("monkey: seed %u passed: %d datasets, %d cables, %s\n", options.seed,
              std::atoi(exit.lists.datasets.c_str()), std::atoi(exit.lists.cables.c_str()), spectrum.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  gSeed = options.seed;
  HostSetTextSink(ReportAssertion);
  if (!options.reloadFrom.empty()) return Reload(options);
  return Play(options, argv[0]);
}

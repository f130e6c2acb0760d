// headless_options.cpp - the option table of kvx3sim-headless.
#include "headless_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>

namespace headless {
namespace {

// One row serves both ParseOptions, which matches on `name` and calls `apply`, and Usage, which
// prints the first three fields, so a new row is parsed and listed without touching either.
struct OptionRow {
  const char* name;       // with "=" when it takes a value
  const char* valueName;  // for the usage text; empty without a value
  const char* help;
  // Stores the value; false when it is not acceptable.
  bool (*apply)(Options& options, const std::string& value);
};

// Writes `*pMs` only on success, rounding to the nearest millisecond: "0.25" gives 250, and
// "0.0004" gives 0.
bool ParseSeconds(const std::string& text, std::uint64_t* pMs) {
  double seconds = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, seconds);
  // `end != last` refuses trailing text such as "5s". The negated comparison also refuses NaN,
  // which from_chars can parse and which `seconds < 0.0` would let through. The upper bound keeps
  // infinity and huge values away from llround.
  if (error != std::errc{} || end != last || !(seconds >= 0.0) || seconds > 1e9) return false;
  *pMs = static_cast<std::uint64_t>(std::llround(seconds * 1000.0));
  return true;
}

constexpr const char* kIttOption = "--itt";

bool IsHelpOption(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// The size must match the number of rows: a row left empty would have a null `name`, from which
// both loops build a std::string. The flag rows return the value they assign, true, so they cannot
// fail.
const std::array<OptionRow, 6> kOptions = {{
    {"--virtual-clock", "", "run on the virtual clock, as fast as the host allows",
     [](Options& o, const std::string&) { return o.virtualClock = true; }},
    {"--power-on", "", "press ON/OFF once the kernel runs",
     [](Options& o, const std::string&) { return o.powerOn = true; }},
    {"--remote=", "DEVICE|pty", "open the remote-control line (pty: a new pseudo-terminal)",
     [](Options& o, const std::string& v) {
       o.remote = v;
       return !v.empty();
     }},
    {"--run-for=", "SECONDS", "end after this much firmware time (fractions allowed)",
     [](Options& o, const std::string& v) {
       std::uint64_t ms = 0;
       if (!ParseSeconds(v, &ms)) return false;
       o.runForMs = ms;
       return true;
     }},
    {"--capture=", "FILE.png", "write the LCD frame at the end as a PNG file",
     [](Options& o, const std::string& v) {
       o.capturePath = v;
       return !v.empty();
     }},
    {"--itt-allow-host-commands", "", "let the test tool's !DOS run its line through /bin/sh",
     [](Options& o, const std::string&) { return o.ittAllowHostCommands = true; }},
}};

}  // namespace

// `ok` stays false until the scan succeeds, so each early error return needs only its message. A
// repeated option is applied again, and the last value stays.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    const std::string& argument = *it;
    // Leaves the loop instead of returning, so the check on conflicting options below still runs.
    // With "--virtual-clock --itt -h", the "-h" goes to the test tool and prints no usage here.
    if (argument == kIttOption) {  // the rest of the line is the test tool's
      parsed.options.itt = true;
      parsed.options.ittArguments.assign(it + 1, arguments.end());
      break;
    }
    // Only what follows is skipped: an unknown option before --help has already returned its
    // error.
    if (IsHelpOption(argument)) {  // nothing runs: the rest does not matter
      parsed.options.help = true;
      parsed.ok = true;
      return parsed;
    }
    const OptionRow* pRow = nullptr;
    std::string value;
    for (const OptionRow& row : kOptions) {
      const std::string name = row.name;
      const bool takesValue = name.back() == '=';
      // "--remote=pty" matches by prefix and yields "pty"; "--remote" without the "=" matches no
      // row and is reported as unknown.
      if (takesValue ? argument.rfind(name, 0) == 0 : argument == name) {
        pRow = &row;
        if (takesValue) value = argument.substr(name.size());
        break;
      }
    }
    if (pRow == nullptr) {
      parsed.error = "unknown option: " + argument;
      return parsed;
    }
    if (!pRow->apply(parsed.options, value)) {
      parsed.error = "bad value: " + argument;
      return parsed;
    }
  }
  // A test-tool run is the same in every environment: no outside device and
  // no key press from the host.
  if (parsed.options.itt && (parsed.options.powerOn || !parsed.options.remote.empty())) {
    parsed.error = "--power-on and --remote cannot be used with --itt";
    return parsed;
  }
  parsed.ok = true;
  return parsed;
}

std::string Usage(const std::string& program) {
  std::string text = "usage: " + program + " [options]\n"
                     "Runs the KVX3 firmware and its simulated instrument without a window.\n";
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.name + row.valueName;
    // The guard matters because resize would cut a longer left column, not just pad a short one.
    if (left.size() < 30) left.resize(30, ' ');
    text += left + " " + row.help + "\n";
  }
  // --itt and --help are handled outside the table, so their usage lines are added by hand.
  std::string itt = std::string("  ") + kIttOption + " ARGS...";
  itt.resize(30, ' ');
  text += itt + " test-tool mode: ARGS go to the test tool (-ifFILE, -ofFILE, -rfFILE, -ittnkt)\n";
  std::string help = "  -h, --help";
  help.resize(30, ' ');
  text += help + " print this usage and exit\n";
  text += "The environment variable KVX3SIM_REMOTE gives the remote line when --remote is absent\n"
          "(ignored with --itt).\n";
  return text;
}

}  // namespace headless

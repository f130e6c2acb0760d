// headless_options.h - the command line of kvx3sim-headless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct Options {
  bool help = false;                  // --help or -h: print the usage and exit
  bool virtualClock = false;          // --virtual-clock
  bool powerOn = false;               // --power-on
  std::string remote;                 // --remote=DEVICE or --remote=pty
  std::optional<std::uint64_t> runForMs;  // --run-for=SECONDS (firmware time)
  std::string capturePath;            // --capture=FILE.png
  bool ittAllowHostCommands = false;  // --itt-allow-host-commands: "!DOS" may run
  bool itt = false;                   // --itt: test-tool mode
  std::vector<std::string> ittArguments;  // everything after --itt, for the test tool
};

struct ParsedOptions {
  bool ok = false;
  std::string error;  // what was wrong, for the usage message
  Options options;
};

// Reads the options after the program name. Every option is one row of the
// option table (headless_options.cpp); a mode that takes the rest of the
// command line ends the scan there, and so does --help (or -h).
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// The usage text, naming the program.
std::string Usage(const std::string& program);

}  // namespace headless

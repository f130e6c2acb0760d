// headless_itt.h - the test tool's mode of kvx3sim-headless (--itt): the
// command line for the test tool, standard input as its console, the host
// text output on standard output and the exit code from the test tool's end.
#pragma once

#include <string>
#include <vector>

namespace headless {

class IttSession {
 public:
  // Before the kernel starts: hands `arguments` (all after --itt) to the
  // test tool's start. False when the start failed (an option or menu
  // error, already reported); the program then ends with exit code 1.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             bool allowHostCommands);
  // Once the kernel runs: a host thread hands standard input in, one
  // character at a time; its end acts as "!Q".
  void StartConsole();
  // Tells the console thread to end. It may wait for the processor at that
  // moment, and on the virtual clock nobody hands it over once the run has
  // ended: join it with StopConsole only after the kernel has shut down,
  // which lets every waiting outside thread go.
  void RequestConsoleStop();
  // Ends the console thread and joins it.
  void StopConsole();
  // Whether the test tool has ended, and its exit code.
  static bool Ended();
  static int ExitCode();
  ~IttSession();

 private:
  std::vector<std::string> mArguments;
};

}  // namespace headless

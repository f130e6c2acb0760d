// headless_itt.cpp - the test tool's mode of kvx3sim-headless.
#include "headless_itt.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "host_text.h"
#include "itt.h"
#include "krn.h"

namespace headless {
namespace {

// The mode word the test tool reads as argv[1] when the user gives none.
constexpr const char* kDefaultModeWord = "-itt";
constexpr int kPollMs = 50;

std::atomic<bool> sEnded{false};
std::atomic<int> sExitCode{0};
std::atomic<bool> sConsoleStop{false};
std::thread sConsole;

void PrintText(const char* pText) {
  std::fputs(pText, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Called in the controller task once the test tool has closed its files.
void OnEnd(int exitCode) {
  sExitCode = exitCode;
  sEnded = true;
}

// Hands one character in, waiting (without holding the processor) while a
// complete line still waits for the interpreter.
bool PutChar(char ch) {
  while (!sConsoleStop) {
    {
      KRN_OutsideSection hold;
      // A stop may have come while this thread waited for the processor
      // (or the kernel shut down and let it go without it).
      if (sConsoleStop) return false;
      if (ITT_PutInputChar(ch) == 0) return true;
    }
    ::poll(nullptr, 0, 1);
  }
  return false;
}

void ConsoleLoop() {
  while (!sConsoleStop) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, kPollMs);
    if (ready <= 0) continue;
    char ch = 0;
    const ssize_t count = ::read(STDIN_FILENO, &ch, 1);
    if (count <= 0) break;  // the end of the input (or an error): as "!Q"
    if (ch == '\n') {
      if (!PutChar('\r')) return;
    } else if (!PutChar(ch)) {
      return;
    }
  }
  KRN_OutsideSection hold;
  if (!sConsoleStop) ITT_CloseInput();
}

}  // namespace

bool IttSession::Start(const std::string& program, const std::vector<std::string>& arguments,
                       bool allowHostCommands) {
  mArguments.clear();
  mArguments.push_back(program);
  if (arguments.empty() || arguments.front() != "-ittnkt") {
    mArguments.push_back(kDefaultModeWord);
  }
  mArguments.insert(mArguments.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : mArguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  HostSetTextSink(PrintText);
  ITT_AllowHostCommands(allowHostCommands);
  ITT_SetEndHook(OnEnd);
  sEnded = false;
  return ITT_StartFromCommandLine(static_cast<int>(mArguments.size()), argv.data()) == 0;
}

void IttSession::StartConsole() {
  sConsoleStop = false;
  sConsole = std::thread(ConsoleLoop);
}

void IttSession::RequestConsoleStop() { sConsoleStop = true; }

void IttSession::StopConsole() {
  sConsoleStop = true;
  if (sConsole.joinable()) sConsole.join();
}

bool IttSession::Ended() { return sEnded; }

int IttSession::ExitCode() { return sExitCode; }

IttSession::~IttSession() {
  StopConsole();
  ITT_SetEndHook(nullptr);
}

}  // namespace headless

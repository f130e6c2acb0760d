// host_file_problems.cpp - file problems on standard error and for the
// window, and the signals of failed writes taken as errors.
#include "host_file_problems.h"

#include <csignal>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex sProblemsMutex;
std::vector<std::string> sProblems;

extern "C" void host_IgnoreWriteSignal(int) {}

}  // namespace

void HOST_ReportFileProblem(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  std::fflush(stderr);
  const std::lock_guard<std::mutex> lock(sProblemsMutex);
  sProblems.push_back(text);
}

std::vector<std::string> HOST_TakeFileProblems() {
  const std::lock_guard<std::mutex> lock(sProblemsMutex);
  return std::exchange(sProblems, {});
}

// A handler, not SIG_IGN: an ignored signal stays ignored in the programs
// this one starts (the test tool's host commands), a handler does not.
void HOST_TakeWriteSignalsAsErrors() {
  struct sigaction action {};
  action.sa_handler = host_IgnoreWriteSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGPIPE, SIGXFSZ}) sigaction(signal, &action, nullptr);
}

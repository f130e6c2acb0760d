// itt_host_command.cpp - "!DOS": a line for the host's command processor.
//
// Running host commands from a script is off unless the host program allows
// it. The command runs through /bin/sh with the program's own standard
// output; the interpreter waits for it with kernel sleeps between
// non-blocking checks, so every other firmware thread keeps running.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "itt_local.h"

extern char** environ;

namespace {
bool sHostCommandsAllowed = false;
}  // namespace

void ITT_AllowHostCommands(bool allow) { sHostCommandsAllowed = allow; }

void itt_RunHostCommand(const char* pCommand) {
  if (!sHostCommandsAllowed) {
    ITT_OutputText("!Error: !DOS is disabled.");
    return;
  }
  std::fflush(nullptr);  // keep the order of the program's own output
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* argv[] = {shell, option, const_cast<char*>(pCommand), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, shell, nullptr, nullptr, argv, environ) != 0) {
    ITT_OutputText("!Error: !DOS command could not be started.");
    return;
  }
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) {
      return;
    }
    KRN_Sleep(1);
  }
}

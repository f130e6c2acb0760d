// monkey_script.h - a regression's event script: the steps of a stream
// that once met a fault, trimmed to what matters, in a text form a person
// can read and edit. One step a line; '#' starts a comment:
//
//   key SAVE 120        press SAVE, 40 ms, release, then 120 ms
//   hold UP 1500        hold UP 1500 ms, release, then 100 ms
//   onoff 2000          the ON/OFF key, then 2000 ms
//   send "CM\r"         bytes on the remote line (\r \n \\ \" \xNN); a
//                       send joins its parts: "text"*N repeats a text,
//                       service-word and remote-service-word stand for
//                       the factory's access words (service-word:N for
//                       their first N characters), which no file holds
//   run 500             500 ms of firmware time
//   state service       the power state here must be this one (init, on,
//                       service, standby, off): the script still meets
//                       the situation it was kept for
//   exit "WD\r" 3000    at the run's end, after the stores: these bytes,
//                       then the exit after 3000 ms (default: drawn)
//   shutdown            the stream ends with its final line, the service
//                       state's shut-down (EX 5204): the end is the
//                       shut-down's, without the stores and the exit
//
// `monkey_test --record=FILE` writes a stream's steps in this form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monkey_actions.h"

namespace monkey {

// The key's name in a script (KEY_SAVE: "SAVE", KEY_5: "5").
std::string KeyName(std::uint8_t key);
// Bytes as the parts of a script's send, the access words by their names.
std::string SendParts(const std::string& bytes);

// What the run's end sends before it exits, and how long it then waits.
struct ExitPlan {
  std::string pending;
  std::uint32_t pauseMs = 0;
};

struct ScriptStep {
  enum class Kind : std::uint8_t { kKey, kHold, kOnOff, kSend, kRun, kState, kExit };
  Kind kind = Kind::kRun;
  std::uint8_t key = 0;
  std::uint32_t ms = 0;
  std::string bytes;  // kSend, kExit
  std::uint32_t state = 0;
  int lineNumber = 0;
};

struct Script {
  std::vector<ScriptStep> steps;
  std::optional<ExitPlan> exit;
  bool shutdown = false;
};

// Reads a script; on a line it cannot read, nothing and the reason in
// `error`.
std::optional<Script> ReadScript(const std::string& path, std::string& error);

// Plays the steps, calling `before` ahead of each; the failure of a state
// check, or nothing.
std::optional<std::string> PlayScript(const Script& script, Actions& actions,
                                      const std::function<void(const ScriptStep&)>& before);

}  // namespace monkey

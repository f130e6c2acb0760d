// monkey_events.h - the monkey's random stream: front-panel keys, knob
// steps, ON/OFF, the hidden games, remote commands (whole or left half
// sent) and screens that a remote command changes under the user, drawn
// from one seeded generator, so that a seed repeats its run exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "monkey_actions.h"
#include "monkey_commands.h"
#include "monkey_random.h"

namespace monkey {

class EventStream {
 public:
  EventStream(Random& random, Actions& actions, CommandLines& commands)
      : mRandom(random), mActions(actions), mCommands(commands) {}

  // Plays the next event on the firmware; returns what it was.
  std::string PlayNext();
  // With the trace on, a line is also shown before it goes out, so that
  // the trace of a run that stops during it shows what it was.
  void TraceLines(bool on) { mTraceLines = on; }

  // Whether the stream drew its final line (kFinalLine), which it leaves to
  // the run's end to send: nothing comes after it.
  bool FinalDrawn() const { return mFinalDrawn; }

  // A random screen key, or a knob step: what a user does between
  // commands; none of them stores or deletes anything.
  std::string PlayBrowsing();

 private:
  void Key(std::uint8_t key);
  std::string PlayKey();
  std::string PlayKnob();
  std::string PlayGame();
  std::string PlayLine(const std::string& line, const char* pWhat);
  std::string PlayHalfLine();
  std::string PlayScreenAndPool();
  void NoteWhole(const std::string& line);
  std::uint32_t State();
  std::optional<std::uint32_t> AskState();
  void Announce(const std::string& bytes) const;

  Random& mRandom;
  Actions& mActions;
  CommandLines& mCommands;
  // The service word went out whole, and the instrument has not yet said
  // what it made of it: it changes the state only once the line has worked
  // through it, and not at all where it is refused.
  bool mServiceWordPending = false;
  bool mTraceLines = false;
  bool mFinalDrawn = false;
};

// How a line is shown in the trace: CR as '|', other bytes outside
// printable ASCII as '.', long lines cut.
std::string Shown(const std::string& line);

}  // namespace monkey

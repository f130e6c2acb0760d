// monkey_actions.h - what the monkey does to the instrument, one step at a
// time: a key, a held key, ON/OFF, bytes on the remote line, a wait. The
// random stream and the replay of a regression's script both play through
// it, so a recorded stream replays exactly; while recording, every step
// is written as a line of the script form (monkey_script.h) before it is
// played, and goes to the file at once: an assertion that ends the process
// during a step finds every step up to it in the recording.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "monkey_line.h"

namespace monkey {

class Actions {
 public:
  explicit Actions(MemoryLine& line) : mLine(line) {}

  // Writes every later step to `pOut` (none: recording stops).
  void Record(std::ostream* pOut) { mpRecord = pOut; }
  // A comment line in the recording.
  void Note(const std::string& text);

  // Press, 40 ms, release, then `afterMs`; a full key ring takes nothing.
  void Key(std::uint8_t key, std::uint32_t afterMs);
  // Press, `ms` held, release, then 100 ms.
  void Hold(std::uint8_t key, std::uint32_t ms);
  // The ON/OFF key, then `afterMs`.
  void OnOff(std::uint32_t afterMs);
  // Bytes into the line's receive ring.
  void Send(const std::string& bytes);
  void Run(std::uint32_t ms);
  // Sends `bytes` and runs until the answer holds `lines` CRs or `maxMs`
  // have passed; recorded as the send and the time it took, so that the
  // replay lets the same time pass.
  std::string Exchange(const std::string& bytes, int lines, std::uint32_t maxMs);
  // The same, until the answer holds `text`.
  std::string ExchangeUntil(const std::string& bytes, const std::string& text, std::uint32_t maxMs);

  // The stream's final line, which the end sends: only recorded.
  void Shutdown();

 private:
  void Write(const std::string& text);

  MemoryLine& mLine;
  std::ostream* mpRecord = nullptr;
};

}  // namespace monkey

// monkey_commands.h - well-formed lines of every remote command, with
// random parameters, as a PC program would send them in the instrument's
// power state of the moment.
//
// Left out by design, since the simulated instrument cannot come back from
// them and the monkey would lose the rest of its stream: RI (shut-down),
// and in the service state EO, SO, GD (they leave it, and a left service
// state ends in the off state). EX 5204, the other shut-down, comes now and
// then in the service state as kFinalLine: the stream ends there, and the
// files of the switch-off are checked. EX sub-commands that stop the
// firmware on purpose (2400 never returns, 2666 to 2668 report a fatal
// error) and EX 2777 with 0 (it clears the exit on an assertion, so a later
// fault would halt silently) are left out as well.
#pragma once

#include <cstdint>
#include <string>

#include "monkey_blocks.h"
#include "monkey_random.h"
#include "setup_counts.h"

namespace monkey {

// The line that ends a stream: the service state's shut-down.
extern const char* const kFinalLine;

class CommandLines {
 public:
  // `baudRate`: the rate of the line, which the commands keep.
  CommandLines(Random& random, const DatasetTemplate* pDataset, int baudRate)
      : mRandom(random), mpDataset(pDataset), mBaudRate(baudRate) {}

  // Any command of the table, header, parameter line and what follows.
  std::string Any(std::uint32_t state);
  // A command that changes the dataset pool or the cable table.
  std::string PoolChange();

  // The pieces the table is built of, also used on their own.
  std::string Dataset(bool whole);
  // A whole dataset whose setup nodes the setup-space generator drew.
  std::string GeneratedDataset();
  std::string Cable();
  std::string EnterService();
  // The line of EM with the word that enters the service state.
  static std::string ServiceLine();

  // The generated setups sent so far, per kind, type and node.
  const setup_space::Counts& Setups() const { return mSetups; }
  void NoteSetup(setup_space::StepKind kind, const std::vector<Block>& nodes);

 private:
  Random& mRandom;
  const DatasetTemplate* mpDataset;
  int mBaudRate;
  setup_space::Counts mSetups;
};

}  // namespace monkey

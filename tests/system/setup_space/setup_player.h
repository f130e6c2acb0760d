// setup_player.h - plays generated steps on the whole firmware: the
// step's line on the remote line and its answer, its keys on the front
// panel, the sweep's time; then the checks every step must pass: the
// firmware still answers (CV), is still on (a key that switched it off is
// answered with ON/OFF), and its live setup is one its measurement type
// allows (setup_oracle.h). A stop of the firmware (an assertion) ends the
// process; the runner's text sink reports the sequence that led to it.
#pragma once

#include <optional>
#include <string>

#include "monkey_line.h"
#include "setup_counts.h"
#include "setup_space.h"
#include "uim_testing.h"

namespace setup_space {

class Player {
 public:
  Player(uim_testing::UiHarness& ui, monkey::MemoryLine& line) : mUi(ui), mLine(line) {}

  // The clock from a fixed moment, and the records a PD of each type
  // carries, from QD '' in the spectrum, channel power and the power
  // sensor; then back to the spectrum. A failure's text, or nothing.
  std::optional<std::string> Prepare();
  // One step and its checks: a failure's text, or nothing.
  std::optional<std::string> Play(const Step& step, Counts& counts);
  const DatasetRecords& Records() const { return mRecords; }

 private:
  std::optional<std::string> Check(const std::string& what);
  std::optional<std::string> Answer(const std::string& line);

  uim_testing::UiHarness& mUi;
  monkey::MemoryLine& mLine;
  DatasetRecords mRecords;
};

}  // namespace setup_space

// setup_counts.h - what a run sent and what it met: setups per kind of
// step, per measurement type (the one node 25 asks for, else the one that
// ran) and per node, the answers, and the live states after the steps
// (type and display mode). Printed as lines of NAME=COUNT pairs that
// scripts/setup_space.sh and scripts/monkey.sh add up over their lanes
// (answers and states only where a run waits for them):
//
//   setup-space: sent: PS=1750 PD-pool=370 PD-live=367 sequences=1000
//   setup-space: answers: 0=1400 2=1080 other=7
//   setup-space: per type: none=12 spectrum=800 ... beyond=5
//   setup-space: per node: 10=123 ... 31=100 other=4
//   setup-space: reached: spectrum=900 dtf/distance=120 ...
#pragma once

#include <map>
#include <string>

#include "setup_space.h"

namespace setup_space {

// A measurement type's name in the counts ("beyond" for a code no type has).
std::string TypeName(int type);
// The live state's name: the type, and the display mode of those that have
// one ("dtf/reflection", "channel-power/wcdma").
std::string StateName(int type, int dtfMode, int chpStandard, int tdmaStandard);

// The live setup's measurement type, and its state name as above (read
// while the firmware waits).
int LiveType();
std::string LiveState();

class Counts {
 public:
  // A step sent while `liveType` ran.
  void Sent(const Step& step, int liveType) { Sent(step.kind, step.nodes, liveType); }
  void Sent(StepKind kind, const std::vector<Block>& nodes, int liveType);
  void SequenceDone() { ++mSequences; }
  // The step's answer ("0", "2", ...), its CR taken off.
  void Answered(const std::string& answer);
  void Reached(const std::string& state) { ++mReached[state]; }
  long Setups() const;
  long Sequences() const { return mSequences; }
  // The lines above, each after `prefix`.
  std::string Report(const std::string& prefix) const;

 private:
  long mSequences = 0;
  std::map<std::string, long> mKinds;
  std::map<std::string, long> mAnswers;
  std::map<std::string, long> mTypes;
  std::map<int, long> mNodes;
  std::map<std::string, long> mReached;
};

}  // namespace setup_space

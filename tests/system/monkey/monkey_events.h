// monkey_events.h - the monkey's random stream: front-panel keys, knob
// steps, ON/OFF, the hidden games and well-formed remote commands, drawn
// from one seeded generator, so that a seed repeats its run exactly.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "monkey_line.h"

namespace monkey {

class EventStream {
 public:
  EventStream(std::uint32_t seed, MemoryLine& line) : mRandom(seed), mLine(line) {}

  // Plays the next event on the firmware; returns what it was.
  std::string PlayNext();

 private:
  int Uniform(int low, int high);
  void Key(std::uint8_t key);
  std::string PlayKey();
  std::string PlayKnob();
  std::string PlayGame();
  std::string PlayCommand();

  std::mt19937 mRandom;
  MemoryLine& mLine;
};

}  // namespace monkey

// monkey_line.h - the PC end of the remote-control line in memory: bytes
// go into UART_0's receive ring and come out of its transmit ring, while
// the firmware runs on the virtual clock.
#pragma once

#include <cstdint>
#include <string>

#include "krn_testing.h"

namespace monkey {

class MemoryLine {
 public:
  explicit MemoryLine(krn_testing::VirtualKernel& kernel) : mKernel(kernel) {}

  // Lets `ms` of firmware time pass, taking what the firmware sends.
  void Run(std::uint32_t ms);
  // Puts `bytes` into the receive ring; while it is full the firmware runs.
  void Send(const std::string& bytes);
  // Sends `bytes` and runs until the answer holds `lines` CRs or `maxMs`
  // have passed; returns what arrived in that time.
  std::string Exchange(const std::string& bytes, int lines, std::uint32_t maxMs);
  // Runs until what arrived since the last take holds `lines` CRs or
  // `maxMs` have passed; returns it, and forgets it.
  std::string Await(int lines, std::uint32_t maxMs);
  // Runs until what arrived since the last take holds `text` or `maxMs`
  // have passed; returns it, and forgets it.
  std::string AwaitText(const std::string& text, std::uint32_t maxMs);
  // Everything received since the last call, and forgets it.
  std::string TakeReceived();
  // The firmware's virtual time in ms.
  std::uint64_t NowMs() const { return mKernel.NowMs(); }

 private:
  void Drain();

  krn_testing::VirtualKernel& mKernel;
  std::string mReceived;
};

}  // namespace monkey

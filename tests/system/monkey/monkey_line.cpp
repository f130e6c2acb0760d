// monkey_line.cpp - the remote line of monkey_line.h.
#include "monkey_line.h"

#include <algorithm>

#include "ios_uart.h"

namespace monkey {

namespace {
// What the line keeps of the answers: enough for the last exchange.
constexpr std::size_t kKeptBytes = 1 << 16;
}  // namespace

// Carries bytes between the monkey and UART_0's rings while the virtual kernel runs. The wait
// conditions call Drain each time they are evaluated, so answers gather in mReceived as the
// firmware sends them, until TakeReceived hands them over. Above 65536 bytes only the newest 32768
// stay.
void MemoryLine::Drain() {
  std::uint8_t byte = 0;
  while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &byte) == OK) {
    mReceived += static_cast<char>(byte);
  }
  if (mReceived.size() > kKeptBytes) mReceived.erase(0, mReceived.size() - kKeptBytes / 2);
}

void MemoryLine::Run(std::uint32_t ms) {
  mKernel.RunUntil(
      [this] {
        // Never true, so the whole time passes; the condition serves only to drain.
        Drain();
        return false;
      },
      ms);
  Drain();
}

void MemoryLine::Send(const std::string& bytes) {
  for (const char c : bytes) {
    // A byte refused by a full ring is offered again after 5 ms, which keeps the order.
    while (IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(c)) ==
           IOS_RECEIVE_BUFFER_FULL) {
      Run(5);
    }
  }
}

std::string MemoryLine::Exchange(const std::string& bytes, int lines, std::uint32_t maxMs) {
  // Earlier answers are dropped first, or their CRs would count towards this one.
  Drain();
  mReceived.clear();
  Send(bytes);
  return Await(lines, maxMs);
}

std::string MemoryLine::Await(int lines, std::uint32_t maxMs) {
  mKernel.RunUntil(
      [&] {
        Drain();
        return std::count(mReceived.begin(), mReceived.end(), '\r') >= lines;
      },
      maxMs);
  return TakeReceived();
}

std::string MemoryLine::AwaitText(const std::string& text, std::uint32_t maxMs) {
  mKernel.RunUntil(
      [&] {
        Drain();
        return mReceived.find(text) != std::string::npos;
      },
      maxMs);
  return TakeReceived();
}

std::string MemoryLine::TakeReceived() {
  Drain();
  std::string taken;
  taken.swap(mReceived);
  return taken;
}

}  // namespace monkey

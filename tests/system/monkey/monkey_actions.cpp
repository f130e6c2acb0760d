// monkey_actions.cpp - the steps of monkey_actions.h.
#include "monkey_actions.h"

#include <string>

#include "app_task_testing.h"
#include "monkey_script.h"
#include "sim_keys.h"

namespace monkey {
namespace {
constexpr std::uint32_t kPressMs = 40;
constexpr std::uint32_t kAfterHoldMs = 100;
}  // namespace

void Actions::Write(const std::string& text) {
  // With no stream set the step is still played by the caller; it just leaves no line.
  if (mpRecord == nullptr) return;
  *mpRecord << text << '\n';
  mpRecord->flush();
}

void Actions::Note(const std::string& text) { Write("# " + text); }

void Actions::Key(std::uint8_t key, std::uint32_t afterMs) {
  // The line is written even when the ring refuses the press. In that case the 40 ms and the
  // release are left out, but `afterMs` still passes, so a replay that meets the same full ring
  // takes the same time.
  Write("key " + KeyName(key) + " " + std::to_string(afterMs));
  if (SIM_PutKeyPress(key)) {
    mLine.Run(kPressMs);
    SIM_PutKeyRelease(key);
  }
  mLine.Run(afterMs);
}

void Actions::Hold(std::uint8_t key, std::uint32_t ms) {
  Write("hold " + KeyName(key) + " " + std::to_string(ms));
  if (SIM_PutKeyPress(key)) {
    mLine.Run(ms);
    SIM_PutKeyRelease(key);
  }
  mLine.Run(kAfterHoldMs);
}

void Actions::OnOff(std::uint32_t afterMs) {
  Write("onoff " + std::to_string(afterMs));
  kvx_testing::AskOnOffPress();
  mLine.Run(afterMs);
}

void Actions::Send(const std::string& bytes) {
  Write("send " + SendParts(bytes));
  mLine.Send(bytes);
}

void Actions::Shutdown() { Write("shutdown"); }

void Actions::Run(std::uint32_t ms) {
  Write("run " + std::to_string(ms));
  mLine.Run(ms);
}

std::string Actions::Exchange(const std::string& bytes, int lines, std::uint32_t maxMs) {
  // Empties what earlier steps left in the receive buffer, so that the CRs counted below belong to
  // this answer.
  mLine.TakeReceived();
  Send(bytes);
  const std::uint64_t start = mLine.NowMs();
  std::string answer = mLine.Await(lines, maxMs);
  // The one line written after its step, since the time is known only now: an answer complete
  // after 120 ms of a `maxMs` of 500 gives "run 120". If the process ends during the wait, the
  // recording stops at the send.
  Write("run " + std::to_string(mLine.NowMs() - start));
  return answer;
}

std::string Actions::ExchangeUntil(const std::string& bytes, const std::string& text,
                                   std::uint32_t maxMs) {
  // Old bytes could already hold `text` and end the wait too early.
  mLine.TakeReceived();
  Send(bytes);
  const std::uint64_t start = mLine.NowMs();
  std::string answer = mLine.AwaitText(text, maxMs);
  Write("run " + std::to_string(mLine.NowMs() - start));
  return answer;
}

}  // namespace monkey

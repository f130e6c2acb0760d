// monkey_actions.cpp - the steps of monkey_actions.h.
#include "monkey_actions.h"

#include "app_task_testing.h"
#include "monkey_script.h"
#include "sim_keys.h"

namespace monkey {
namespace {
constexpr std::uint32_t kPressMs = 40;
constexpr std::uint32_t kAfterHoldMs = 100;
}  // namespace

void Actions::Note(const std::string& text) {
  if (mpRecord != nullptr) *mpRecord << "# " << text << "\n";
}

void Actions::Key(std::uint8_t key, std::uint32_t afterMs) {
  if (mpRecord != nullptr) *mpRecord << "key " << KeyName(key) << " " << afterMs << "\n";
  if (SIM_PutKeyPress(key)) {
    mLine.Run(kPressMs);
    SIM_PutKeyRelease(key);
  }
  mLine.Run(afterMs);
}

void Actions::Hold(std::uint8_t key, std::uint32_t ms) {
  if (mpRecord != nullptr) *mpRecord << "hold " << KeyName(key) << " " << ms << "\n";
  if (SIM_PutKeyPress(key)) {
    mLine.Run(ms);
    SIM_PutKeyRelease(key);
  }
  mLine.Run(kAfterHoldMs);
}

void Actions::OnOff(std::uint32_t afterMs) {
  if (mpRecord != nullptr) *mpRecord << "onoff " << afterMs << "\n";
  kvx_testing::AskOnOffPress();
  mLine.Run(afterMs);
}

void Actions::Send(const std::string& bytes) {
  if (mpRecord != nullptr) *mpRecord << "send " << SendParts(bytes) << "\n";
  mLine.Send(bytes);
}

void Actions::Shutdown() {
  if (mpRecord != nullptr) *mpRecord << "shutdown\n";
}

void Actions::Run(std::uint32_t ms) {
  if (mpRecord != nullptr) *mpRecord << "run " << ms << "\n";
  mLine.Run(ms);
}

}  // namespace monkey

// kbm_local.h - the key processing's variables and helpers inside KBM.
#pragma once

#include <cstdint>

#include "kbm.h"

// Module variables of the key processing; the task and the setters share
// them (only one firmware thread runs at a time, so no lock).
struct KBM_VARIABLES {
  KBM_KEY_FUNCTION keyFunction;
  KBM_KEY_FUNCTION twoKeyFunction;
  KBM_TIMEOUT_FUNCTION timeoutFunction;
  std::uint32_t keyTimeoutMs;
  std::uint32_t numericMode;
  std::uint8_t alphaPending;  // a letter was entered and may still change
  std::uint8_t currentLetter;
  std::uint8_t lastAlphaKey;  // key of the pending letter; KEY_NOKEY = none
};

KBM_VARIABLES& kbm_Variables();
void kbm_ResetVariables();

// Position of a key in "123456789.0-", or -1 for any other key.
int kbm_AlphaKeyIndex(std::uint8_t keyCode);
// The letter after `currentLetter` in the key's letter list (the first one
// for letter 0 or after the last).
std::uint8_t kbm_NextAlphaChar(int alfaKeyIndex, std::uint8_t currentLetter);

// The body of task "KBMKYPRC".
void kbm_KeyProcessingTask(std::uint32_t argc, std::uint32_t argv);

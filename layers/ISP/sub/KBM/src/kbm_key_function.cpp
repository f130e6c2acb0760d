// kbm_key_function.cpp - the installed key function of key processing.
#include "kbm.h"

namespace {
// Written by application start-up, read by the key-processing task; one
// firmware thread runs at a time. It serves single and two-key events.
KBM_KEY_FUNCTION spKeyFunction = nullptr;
}  // namespace

KBM_KEY_FUNCTION KBM_SetupKeyFunction(KBM_KEY_FUNCTION function) {
  const KBM_KEY_FUNCTION previous = spKeyFunction;
  spKeyFunction = function;
  return previous;
}

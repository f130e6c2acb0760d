// ism_keys.cpp - key events from key processing to the user interface.
#include "isc.h"
#include "ism_local.h"

namespace {

// Set by the user interface; enabled between the instrument's power-on and
// power-off. Written and read by firmware threads, one at a time.
ISM_KEY_HOOK spKeyHook = nullptr;
std::uint8_t sKeyHookEnabled = 0;

// Every key counts as activity for the automatic power-off, also while
// the instrument is off.
std::uint16_t ism_KeyFunction(std::uint8_t kind, std::uint8_t single, std::uint16_t keyData) {
  ISC_RestartAutoPowerOff();
  if (sKeyHookEnabled != 0 && spKeyHook != nullptr) return spKeyHook(kind, single, keyData);
  return 0;
}

}  // namespace

void ism_InitKeys() { sKeyHookEnabled = 0; }

void ISM_RegisterKeyFunction() { KBM_SetupKeyFunction(ism_KeyFunction); }

void ISM_SetKeyHook(ISM_KEY_HOOK hook) { spKeyHook = hook; }

void ISM_EnableKeyHook() { sKeyHookEnabled = 1; }

void ISM_DisableKeyHook() { sKeyHookEnabled = 0; }

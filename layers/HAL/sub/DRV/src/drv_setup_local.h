// drv_setup_local.h - the setup tables of the down-converter, the digital
// down-converter and the synthesizer: records with `filled` and `checked`,
// handed out by number, one of them active. The checks are the same for all
// four tables; the texts of their assertions are each driver's own.
#pragma once

#include <cstdint>

#include "idb.h"

// The number of the first unfilled setup of `count` (`setupAt(handle)` gives
// the record); asserts that one is free.
template <typename Handle, typename SetupAt>
Handle drv_FirstFreeSetup(std::uint32_t count, Handle invalid, SetupAt setupAt,
                          const char* pAllTakenText) {
  Handle handle = invalid;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!setupAt(static_cast<Handle>(i)).filled) {
      handle = static_cast<Handle>(i);
      break;
    }
  }
  IDB_ASSERT_MSG(handle != invalid, "%s", pAllTakenText);
  return handle;
}

// Only a checked setup is loaded into the device.
template <typename Setup>
void drv_CheckSetupApplicable(const Setup& setup, const char* pUncheckedText) {
  IDB_ASSERT_MSG(setup.checked, "%s", pUncheckedText);
}

// The active setup's number; asserts that it names a filled setup (no active
// setup, the invalid number, counts as an unfilled one rather than indexing
// past the table).
template <typename Handle, typename SetupAt>
Handle drv_ActiveSetup(Handle active, std::uint32_t count, SetupAt setupAt, const char* pText) {
  IDB_ASSERT_MSG((active < count) && setupAt(active).filled, "%s", pText);
  return active;
}

// Gives a filled setup back.
template <typename Setup>
void drv_FreeSetup(Setup& setup, const char* pUnfilledText) {
  IDB_ASSERT_MSG(setup.filled, "%s", pUnfilledText);
  setup.filled = 0;
}

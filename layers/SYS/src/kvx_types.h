// kvx_types.h - types shared by every firmware layer.
#pragma once

#include <cstdint>

#include "krn.h"

// Success status of every firmware operation that returns a status.
inline constexpr STATUS OK = 0;

// Control values passed to tasks, outputs, links and calibration hooks.
enum CONTROL_TYPE : std::uint32_t {
  RESET = 1,
  STOP = 2,
  START = 3,
  DISABLE = 4,
  ENABLE = 5,
  SUSPEND = 6,
  RESUME = 7,
  INIT = 8,
  CLOSE = 9,
  DEFAULT = 10,
};

// A handle of a store or a binary semaphore that names nothing.
inline constexpr std::uint32_t INVALID_HANDLE = 0;

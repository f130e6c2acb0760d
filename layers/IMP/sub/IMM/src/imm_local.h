// imm_local.h - result handling's state, shared by its source files.
#pragma once

#include <array>
#include <cstdint>

#include "imm.h"

using IMM_ROW = std::array<LIB_LEVEL, IMM_NR_OF_POINTS>;

// Written at accept by the model and the blocks' handlers, read by the
// callbacks in the sweep task (see imm.h for why no lock is needed).
struct IMM_STATE {
  DOB_HANDLE hTraceDob;
  DOB_HANDLE hMarkerDob;
  DOB_HANDLE hPowerDob;
  DOB_HANDLE hPowerSensorDob;
  std::int32_t detector;
  std::int32_t method;
  std::int32_t instrMode;
  std::uint8_t uncalibrated;
  std::uint8_t restart;
  std::uint8_t resetPending;
  std::uint8_t flagged;  // an event flag of a result block was kept during this sweep
  IMM_PROC psfSweepEnd;
  IMM_PROC psfRestartSwept;  // once, when a complete sweep follows a restart
  IMM_PROC psfZeroing;
  IMM_ERROR_PROC psfError;
};

IMM_STATE& imm_State();
// Clears the state, the rows and the reference tables (phase INIT).
void imm_ResetState();
// Clears the processing buffers.
void imm_ClearBuffers();

// drv_firmware_testing.h - a minimal firmware on the virtual clock for the
// tests of the simulated instrument.
//
// The start hook creates the pools, the task manager, the interrupt
// controller and clock, initialises the drivers as the hardware layer's
// start-up does and starts "SIMTASK"; the test's body then runs in a
// firmware task at the sweep task's priority level, so it may call the
// drivers' waiting commands like the sweep engine does.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "drv_dcon.h"
#include "krn.h"

namespace drv_test {

// Boots the firmware, runs `body` in a task and returns when it has
// finished (or `maxMs` of virtual time have passed, which fails the test).
void RunInFirmware(const std::function<void()>& body, std::uint32_t maxMs = 3600000);

// What the sample interrupt saw, per raise of source 31.
struct InterruptRecord {
  UNSIGNED tick;
  std::uint32_t status;  // the status bits set at the raise
  std::int32_t sample;
  std::int32_t peakMax;
  std::int32_t peakMin;
  std::int32_t rmsCount;
  float rmsPower;
  float rmsScale;
  std::uint32_t remaining;
  std::uint32_t count;
};

// Installs a low-level client on source 31 that records every raise and,
// as the sweep engine's interrupt does, clears the status bits it saw.
void RecordInterrupts();
const std::vector<InterruptRecord>& Interrupts();

// Data controller setups on an enabled controller (front-end mode parts
// switched on directly). A frequency sweep lasts
// slowDivRat x (stop - start) / step microseconds.
void EnableMeasurementDrivers();
DCON_HANDLE ApplyFreqSweep(std::uint32_t nrData, double start, double stop, double step,
                           std::uint32_t slowDivRat = 1);
DCON_HANDLE ApplyTimeSweep(std::uint32_t nrData, float sampleTime);

// Sweep settings of the simulated hardware (and the point frequencies of
// the processing chain) for a sweep from `startHz` to `stopHz`.
void SetSweep(double startHz, double stopHz, float sweepTime, std::int32_t rbwIndex,
              std::int32_t detector = 2, std::int32_t triggerMode = 0);

// Starts a free-running sweep as the sweep engine does and waits (tick by
// tick) until the simulated hardware reports it complete; returns the tick
// of completion.
UNSIGNED RunFreeSweep();
// Waits tick by tick until `condition` holds, at most `maxTicks`; returns
// whether it held.
bool WaitFor(const std::function<bool()>& condition, UNSIGNED maxTicks);

}  // namespace drv_test

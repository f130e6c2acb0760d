// firmware_boot.h - the one start of the firmware for tests: the parts a
// test names, booted on the kernel's virtual clock from one table.
//
// The parts stand in the order the firmware itself starts them, bottom-up,
// and run as the firmware's phases do: the INIT of every named part, then
// the STARTUP of every named part. So a test names what it needs and gets the
// same order as every other test that needs it. After the parts, in the kernel's start hook
// (before any task runs), the test's own start-up runs: creating its body
// task, its objects, or running the body right there.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "krn_testing.h"

namespace kvx_testing {

enum class BootPart : std::uint8_t {
  kServices,            // start-up pools, assertions, task manager
  kDataObjects,         // data objects and their hand-over
  kCalibrationObject,   // the calibration data object, opened from the flash image
  kClock,               // the board's clock and timers (CTI)
  kBoardServices,       // the board services driver (DRV misc)
  kMeasurementDrivers,  // interrupts, timers, synthesizer, down-converters, EEPROM records,
                        // "SIMTASK" and the correction buffer it reads (with kBoardServices)
  kUart,                // the UART driver
  kSerialService,       // the serial service (IOS): files, serial handles, keyboard
  kComPorts,            // the logical com ports (MSS)
  kSweepEngine,         // the sweep engine (SAC)
  kPowerSensor,         // the power-sensor protocol (PSP)
};

struct BootOptions {
  // A failed assertion ends the test process (as the death tests expect).
  bool exitOnAssertion = true;
  // INIT only: the test's start-up starts what it needs itself.
  bool initOnly = false;
  // The argument list the firmware sees through KRN_GetArguments.
  std::vector<std::string> arguments = {"kvx3sim"};
};

// Boots `parts`, then runs `startUp` in the start hook. The kernel shuts down
// (every thread joined) when the boot is destroyed.
class FirmwareBoot {
 public:
  FirmwareBoot(std::initializer_list<BootPart> parts, std::function<void()> startUp = {},
               BootOptions options = {});
  ~FirmwareBoot();
  FirmwareBoot(const FirmwareBoot&) = delete;
  FirmwareBoot& operator=(const FirmwareBoot&) = delete;

  krn_testing::VirtualKernel& Kernel() { return *mKernel; }

 private:
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Runs the parts' steps in the calling context (a start hook of a test's
// own), for the few tests that boot around a hook they must write
// themselves.
void RunBootParts(std::initializer_list<BootPart> parts, const BootOptions& options = {});

}  // namespace kvx_testing

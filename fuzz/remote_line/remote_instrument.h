// remote_instrument.h - the firmware of the remote-line fuzz targets
// (remote_line and remote_setup): booted once, switched on, on the virtual
// clock, its command loop on the instrument's own table with the probe
// "ZQ" added.
//
// Each input goes into UART_0's receive ring as a PC would send it, and the
// firmware runs only until the command loop waits for the next command with
// nothing received:
// - the input is followed by ESC, the line's abort: a command the input cut
//   off ends at once, as its reads would end at their 10 s time-out (both
//   end the read with "aborted"), instead of after 10 s of sweeping;
// - then by the probe "ZQ", a row the target adds to the instrument's own
//   command table. The loop reaches it only after every command before it
//   has run and answered; found with nothing behind it on the line, the
//   probe ends the input. "ZQ" anywhere else is refused as the unknown
//   command it is without the row. A refusal that flushed the probe's line
//   gets another ESC and probe.
// Nothing waits for the line to go quiet, so an input costs what its
// commands cost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "krn_testing.h"
#include "sim_lcd.h"

namespace kvx_fuzz {

class RemoteInstrument {
 public:
  RemoteInstrument();
  ~RemoteInstrument();
  RemoteInstrument(const RemoteInstrument&) = delete;
  RemoteInstrument& operator=(const RemoteInstrument&) = delete;

  // Runs one input until the command loop waits for the next command;
  // what the firmware answered meanwhile.
  std::string Run(const std::uint8_t* pData, std::size_t size);
  std::string Run(const std::string& bytes) {
    return Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  // A key pressed for 40 ms and released, until the application settled.
  void Press(std::uint8_t key);
  // Lets `ms` of firmware time pass (a sweep).
  void Advance(std::uint32_t ms);

  // Back to switched on through the line, as a client would do it: "SO"
  // from standby. Anything else (service, or `shutDown`) is ended with
  // "RI", the firmware's own shutdown; false when the firmware is off and
  // the next input needs a fresh one.
  bool SwitchOn(bool shutDown);

 private:
  void SingleSweep();
  void Settle();
  void Command(const char* pLine, std::uint32_t state);
  void Feed(const std::uint8_t* pData, std::size_t size);

  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> mFrame{};
  std::unique_ptr<krn_testing::VirtualKernel> mKernel;
};

// Whether KVX_FUZZ_FRESH_FIRMWARE=1 asks for a fresh firmware per input.
bool FreshFirmwarePerInput();

}  // namespace kvx_fuzz

// drv_eeprom_testing.h - the EEPROM image as a fixture of other subs'
// tests: an instrument with or without the tracking generator, and the
// image of a new program.
#pragma once

#include <cstdint>

namespace drv_testing {
// Call after the hardware layer's start (it keeps a loaded image).
void SetTgAvailable(std::uint8_t available);
// The EEPROM of a new program: the next INIT loads the defaults, whatever
// an earlier start in the process wrote or set.
void ForgetEeprom();
}  // namespace drv_testing

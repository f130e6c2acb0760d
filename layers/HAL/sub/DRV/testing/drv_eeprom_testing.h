// drv_eeprom_testing.h - the EEPROM image as a fixture of other subs'
// tests: an instrument with or without the tracking generator.
#pragma once

#include <cstdint>

namespace drv_testing {
// Call after the hardware layer's start (it keeps a loaded image).
void SetTgAvailable(std::uint8_t available);
}  // namespace drv_testing

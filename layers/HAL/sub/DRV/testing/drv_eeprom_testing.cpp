// drv_eeprom_testing.cpp - the EEPROM fixture (drv_eeprom_testing.h).
#include "drv_eeprom_testing.h"

#include "drv_eeprom_local.h"

namespace drv_testing {
void SetTgAvailable(std::uint8_t available) { drv_EepromSetTgAvailable(available); }
void ForgetEeprom() { drv_EepromForget(); }
}  // namespace drv_testing

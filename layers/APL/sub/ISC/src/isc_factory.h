// isc_factory.h - the factory settings: values that act as secrets (the
// factory PIN), with built-in defaults that the file "FLASH/factory.ini" of
// the data root may override.
//
// The file holds lines "key = value"; unknown keys, malformed lines and
// values their setting does not accept are ignored, and the default stays.
// A factory value is never written to trace or test-tool output, nor to a
// file other than the calibration flash.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ISC_FACTORY_SETTING : std::uint8_t {
  PIN_CODE,  // key "pin": exactly four digits
  // The access words of the remote service command: 1 to 11 printable
  // characters without blanks or commas (a word of the remote line).
  REMOTE_SERVICE_WORD,  // key "remote_service_word"
  SERVICE_WORD,         // key "service_word": enters the service state
};
inline constexpr std::size_t ISC_NR_OF_FACTORY_SETTINGS = 3;

// The longest value a setting can hold (without its terminator).
inline constexpr std::size_t ISC_FACTORY_VALUE_MAX = 32;

// Puts every setting to its default, then reads "FLASH/factory.ini" over
// them; a missing file leaves the defaults. The INIT phase runs it.
void ISC_LoadFactorySettings();

// The value in use.
const char* ISC_GetFactorySetting(ISC_FACTORY_SETTING setting);

// factory_ini_fuzz.cpp - "FLASH/factory.ini" of the data root through the
// loader the INIT phase runs.
#include <cstring>

#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "isc_factory.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  return {
      {"all", Bytes("pin = 1234\nremote_service_word = remote\nservice_word = servicework\n")},
      {"crlf", Bytes("pin=0000\r\nservice_word=abc\r\n")},
      {"comments", Bytes("# factory values\n\nunknown = 1\npin = 12345\n")},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  kvx_fuzz::WriteRootFile("FLASH/factory.ini", pData, size);
  ISC_LoadFactorySettings();
  // Every value in use is a terminated text of its field.
  std::size_t total = 0;
  for (const ISC_FACTORY_SETTING setting :
       {ISC_FACTORY_SETTING::PIN_CODE, ISC_FACTORY_SETTING::REMOTE_SERVICE_WORD,
        ISC_FACTORY_SETTING::SERVICE_WORD}) {
    total += std::strlen(ISC_GetFactorySetting(setting));
  }
  return total > 3 * ISC_FACTORY_VALUE_MAX ? -1 : 0;
}

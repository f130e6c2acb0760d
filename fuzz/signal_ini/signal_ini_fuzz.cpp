// signal_ini_fuzz.cpp - the window's settings file "kvx3sim.ini" through
// its reader, each text entry then through the number reader the signal
// generator dialog applies it with.
#include <filesystem>

#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "signal_settings.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::string all;
  for (int i = 0; i < fe::kNrOfSettingsLines; ++i) {
    all += fe::SettingsLines()[i].kind == fe::SettingsLineKind::Text ? "1500.0\r\n" : "1\r\n";
  }
  return {{"all-lines", Bytes(all)}, {"short", Bytes("-20\n\n 3e9 \n0\n")}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  kvx_fuzz::WriteRootFile("FLASH/kvx3sim.ini", pData, size);
  const auto lines = fe::ReadSettingsFile(kvx_fuzz::DataRoot() / "FLASH" / "kvx3sim.ini");
  if (!lines) return 0;
  for (const std::string& line : *lines) (void)fe::ReadNumber(line);
  return 0;
}

// font_dir_fuzz.cpp - a font directory as the font service reads it: the
// directories of the font-directory stores and the print test's plain
// font directory file "SYMBOL.FFF". TXT_CheckFontDirectory first, the
// check a loader refuses a damaged directory with; then every font of a
// sound directory read as the display and the printer draw from it.
//
// A fault the check finds is an intended refusal; what this target looks
// for is a read outside the directory, a loop that does not end, or an
// assertion of a reader on a directory the check passed.
#include "fuzz_data_root.h"
#include "fuzz_fonts.h"
#include "fuzz_target.h"
#include "uir_local.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::vector<Seed> seeds;
  auto directoryOf = [](std::vector<std::uint8_t> store) {
    store.erase(store.begin(), store.begin() + uir_FONT_DIRECTORY_OFFSET);
    return store;
  };
  for (const std::string& name : FontDirectoryStoreNames()) {
    seeds.push_back({name, directoryOf(StoreData(name))});
  }
  seeds.push_back({"SYMBOL.FFF", ReadPrintFontFile("SYMBOL.FFF")});
  seeds.push_back({"PICTURE.PFD", directoryOf(StoreData("PICTURE.PFD", StoreFolder::PRINT_FONTS))});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  const TXT_FONT_DIRECTORY directory{pData, static_cast<std::uint32_t>(size)};
  const TXT_DIRECTORY_CHECK check = TXT_CheckFontDirectory(&directory);
  if (check.fault != TXT_FONT_FAULT::NONE) return 0;
  kvx_fuzz::ReadSoundFontDirectory(directory, check.font);
  return 0;
}

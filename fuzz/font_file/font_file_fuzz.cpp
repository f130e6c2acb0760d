// font_file_fuzz.cpp - a font-directory store ("*.FD") as the store search
// maps it: the check that UIR_LoadFontDirectories stops the firmware on
// (the UI header and the whole font directory), then what the firmware
// reads from a sound store: the generated resource store's fonts looked up
// in its directory, its first font (the display layer's default when it is
// the first directory), and every font read as the display draws from it.
//
// A fault the check finds is an intended stop (the stores are built with
// the firmware); what this target looks for is a read outside the store or
// an assertion of the font service on a directory the check passed.
#include <array>

#include "fuzz_data_root.h"
#include "fuzz_fonts.h"
#include "fuzz_target.h"
#include "uir_local.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::vector<Seed> seeds;
  for (const std::string& name : FontDirectoryStoreNames()) seeds.push_back({name, StoreData(name)});
  // The print test's picture font store.
  seeds.push_back({"PICTURE.PFD", StoreData("PICTURE.PFD", StoreFolder::PRINT_FONTS)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  static const std::vector<std::uint8_t> resources = kvx_fuzz::StoreData("UIRES.RES");
  const uir_STORE store{pData, static_cast<std::uint32_t>(size), "F.FD"};
  const uir_CHECK check = uir_CheckFontDirectoryStore(store);
  if (check.fault != uir_FAULT::NONE) return 0;
  const TXT_FONT_DIRECTORY directory = uir_FontDirectoryOf(store);
  const TXT_DIRECTORY_CHECK fonts = TXT_CheckFontDirectory(&directory);
  const uir_STORE resourceStore{resources.data(), static_cast<std::uint32_t>(resources.size()),
                                "UIRES.RES"};
  std::array<TXT_FONT, MAX_NR_OF_FONTS> bound{};
  (void)uir_FindFonts(resourceStore, &directory, 1, &bound);
  if (fonts.font > 0) (void)TXT_GetFont(0, &directory);
  kvx_fuzz::ReadSoundFontDirectory(directory, fonts.font);
  return 0;
}

// ui_resources_fuzz.cpp - "UIRES.RES", the UI resource store, as the store
// search maps it: the check that UIR_LoadResourceStore stops the firmware
// on, then the font table of a sound store looked up in the generated font
// directories (what uir_BindFonts binds), and the bound fonts read.
//
// A fault the check finds, or a descriptor without a font, is an intended
// stop (the stores are built with the firmware); what this target looks
// for is a read outside the store or the directories.
#include <array>

#include "fuzz_data_root.h"
#include "fuzz_fonts.h"
#include "fuzz_target.h"
#include "idb.h"
#include "uir_local.h"

namespace {

// The generated font-directory stores, kept for the process, and their
// directories in the order the store search finds them.
struct Directories {
  std::vector<std::vector<std::uint8_t>> stores;
  std::vector<TXT_FONT_DIRECTORY> directories;
};

const Directories& GeneratedDirectories() {
  static const Directories directories = [] {
    Directories d;
    for (const std::string& name : kvx_fuzz::FontDirectoryStoreNames()) {
      d.stores.push_back(kvx_fuzz::StoreData(name));
    }
    for (const auto& data : d.stores) {
      const uir_STORE store{data.data(), static_cast<std::uint32_t>(data.size()), "FD"};
      IDB_ASSERT_MSG(uir_CheckFontDirectoryStore(store).fault == uir_FAULT::NONE,
                     "a generated font directory store is damaged");
      d.directories.push_back(uir_FontDirectoryOf(store));
    }
    return d;
  }();
  return directories;
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  return {{"UIRES.RES", StoreData("UIRES.RES")}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  const Directories& generated = GeneratedDirectories();
  const uir_STORE store{pData, static_cast<std::uint32_t>(size), "UIRES.RES"};
  if (uir_CheckResourceStore(store).fault != uir_FAULT::NONE) return 0;
  std::array<TXT_FONT, MAX_NR_OF_FONTS> fonts{};
  if (!uir_FindFonts(store, generated.directories.data(),
                     static_cast<std::uint8_t>(generated.directories.size()), &fonts)) {
    return 0;
  }
  std::uint32_t sum = 0;
  for (const TXT_FONT& font : fonts) {
    if (font.pData == nullptr) continue;
    sum += TXT_GetFontHeight(&font) + TXT_GetCharWidth(0, &font);
  }
  return sum == 0 ? -1 : 0;
}

// uir_font_metrics_testing.h - the generated UI stores read from the build's
// flash folder into memory, and their fonts found as UIR finds them.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "txt.h"
#include "ui_stores_testing.h"

namespace uir_test {

// A font-directory store's bytes and its directory (after the store header
// and the UI header).
class FontStore {
 public:
  explicit FontStore(const std::string& name) {
    std::ifstream file(kvx_testing::UiStoresFolder() / name, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes_.size() > 52)
      directory_ = {bytes_.data() + 52, static_cast<std::uint32_t>(bytes_.size() - 52)};
  }
  const TXT_FONT_DIRECTORY* Directory() const { return &directory_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  TXT_FONT_DIRECTORY directory_{};
};

// The six UI fonts by slot, from the generated directories.
class UiFonts {
 public:
  UiFonts() {
    const std::array<std::uint8_t, 6> heights = {9, 13, 40, 16, 16, 16};
    for (std::uint8_t slot = 0; slot < 6; ++slot) {
      const FontStore& store = slot < 3 ? stores_[0] : stores_[slot - 2];
      std::int32_t status = 1;
      fonts_[slot] = TXT_FindFont(store.Directory(), static_cast<std::uint8_t>(slot + 1), 1,
                                  heights[slot], 0, &status);
    }
  }
  const TXT_FONT* Font(int slot) const { return &fonts_[static_cast<std::size_t>(slot)]; }
  // The font of a language slot's texts: font 0 for slots 0-5, 3-5 for 6-8.
  const TXT_FONT* TextFont(int language) const { return Font(language < 6 ? 0 : language - 3); }

 private:
  std::array<FontStore, 4> stores_{FontStore("LATIN.FD"), FontStore("JAPANESE.FD"),
                                   FontStore("CHINESE.FD"), FontStore("KOREAN.FD")};
  std::array<TXT_FONT, 6> fonts_{};
};

}  // namespace uir_test

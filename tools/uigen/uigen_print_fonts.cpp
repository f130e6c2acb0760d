// uigen_print_fonts.cpp - the print test fonts: the printable ASCII glyphs
// of the misc-fixed sources set into the line heights the test commands ask
// for, and a picture font of one test picture drawn here.
#include "uigen_print_fonts.h"

namespace uigen {

namespace {

constexpr std::uint8_t kOneByteFont = 1;
// (id, attribute, height, style) as the test commands look the fonts up.
constexpr FontKey kSmallKey{1, 1, 12, 7};
constexpr FontKey kMediumKey{2, 2, 17, 8};
constexpr FontKey kLargeKey{3, 2, 32, 18};
constexpr FontKey kPictureKey{2, 1, 18, 11};
constexpr int kPictureSize = 18;

// The cell in a line of `height` rows with `below` rows of paper under it.
Bitmap InLine(const Bitmap& cell, int height, int below) {
  Bitmap out(cell.width, height);
  const int top = height - below - cell.height;
  for (int x = 0; x < cell.width; ++x) {
    for (int y = 0; y < cell.height; ++y) {
      if (cell.At(x, y)) out.Set(x, top + y);
    }
  }
  return out;
}

// The printable ASCII characters of the source, centred in lines of the
// key's height; every other code shows the outline box.
Bytes PrintFont(const BdfFont& bdf, const FontKey& key) {
  const int cellHeight = bdf.ascent + bdf.descent;
  if (cellHeight > key.height) {
    throw Error("print font " + std::to_string(key.id) + ": its source is higher than its lines");
  }
  const int below = (key.height - cellHeight) / 2;
  std::vector<Bitmap> glyphs(256, OutlineBox(bdf.cellWidth, key.height));
  for (int c = 0x20; c < 0x7F; ++c) {
    const auto source = bdf.glyphs.find(c);
    if (source != bdf.glyphs.end()) glyphs[static_cast<std::size_t>(c)] = InLine(source->second, key.height, below);
  }
  return BuildFontBlock(key, kOneByteFont, static_cast<std::uint8_t>(below + bdf.descent), glyphs);
}

// The test picture: a frame, its two diagonals and a filled square in the
// middle.
Bitmap TestPicture() {
  Bitmap picture(kPictureSize, kPictureSize);
  for (int i = 0; i < kPictureSize; ++i) {
    picture.Set(i, 0);
    picture.Set(i, kPictureSize - 1);
    picture.Set(0, i);
    picture.Set(kPictureSize - 1, i);
    picture.Set(i, i);
    picture.Set(kPictureSize - 1 - i, i);
  }
  for (int x = 7; x < 11; ++x) {
    for (int y = 7; y < 11; ++y) picture.Set(x, y);
  }
  return picture;
}

}  // namespace

Bytes BuildSymbolFontDirectory(const FontSources& sources) {
  return BuildDirectory({PrintFont(sources.small, kSmallKey), PrintFont(sources.medium, kMediumKey),
                         PrintFont(sources.large, kLargeKey)});
}

Bytes BuildPictureFontDirectory() {
  const std::vector<Bitmap> glyphs{OutlineBox(8, kPictureKey.height), TestPicture()};
  return BuildDirectory({BuildFontBlock(kPictureKey, kOneByteFont, 0, glyphs)});
}

}  // namespace uigen

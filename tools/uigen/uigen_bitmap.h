// uigen_bitmap.h - a glyph picture while the generator works on it, and its
// conversion to the font service's rows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace uigen {

using Bytes = std::vector<std::uint8_t>;

// Pixels as seen: row 0 is the top row.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width x height, 1 ink

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[y * width + x] != 0;
  }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = 1;
  }
};

// A failure that stops the generator with its message.
struct Error : std::runtime_error {
  explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// The font service's form: width, height, then the rows bottom first, each
// (width + 7) / 8 bytes with bit b of byte j the pixel 8j + b from the left.
inline Bytes EncodeGlyph(const Bitmap& bitmap) {
  if (bitmap.width < 1 || bitmap.width > 255 || bitmap.height < 1 || bitmap.height > 255) {
    throw Error("glyph of " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height) +
                " pixels");
  }
  const int rowBytes = (bitmap.width + 7) / 8;
  Bytes out{static_cast<std::uint8_t>(bitmap.width), static_cast<std::uint8_t>(bitmap.height)};
  for (int row = 0; row < bitmap.height; ++row) {
    const int y = bitmap.height - 1 - row;
    for (int j = 0; j < rowBytes; ++j) {
      std::uint8_t byte = 0;
      for (int b = 0; b < 8; ++b) {
        if (bitmap.At(8 * j + b, y)) byte = static_cast<std::uint8_t>(byte | (1u << b));
      }
      out.push_back(byte);
    }
  }
  return out;
}

// An outline box filling a cell of the height (one column of paper at the
// right): the picture of every code that has no glyph of its own.
inline Bitmap OutlineBox(int width, int height) {
  Bitmap box(width, height);
  for (int x = 0; x < width - 1; ++x) {
    box.Set(x, 0);
    box.Set(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    box.Set(0, y);
    box.Set(width - 2, y);
  }
  return box;
}

}  // namespace uigen

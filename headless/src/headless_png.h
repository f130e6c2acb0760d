// headless_png.h - the LCD frame as a PNG file.
#pragma once

#include <string>

#include "firmware_core.h"

namespace headless {

// Writes the frame (colour-table indices) in the colours of `clut` as an
// 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const fwhost::Frame& frame, const fwhost::Clut& clut);

}  // namespace headless

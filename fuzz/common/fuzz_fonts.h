// fuzz_fonts.h - what the targets of the UI stores and font directories
// share: the font-directory stores the build generates, and a reading of
// a directory the font service found sound, as the display draws from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "txt.h"

namespace kvx_fuzz {

// The names of the generated font-directory stores, in the order of the
// generated "files.dir" (the order the store search finds them in).
std::vector<std::string> FontDirectoryStoreNames();

// Reads every font of a directory that TXT_CheckFontDirectory found sound,
// with `fonts` fonts: the header fields, the search by the font's own
// attributes, every character's bitmap, a string of its characters measured
// and fitted, and a few characters rendered. Any assertion here is a fault
// of the check.
void ReadSoundFontDirectory(const TXT_FONT_DIRECTORY& directory, std::uint16_t fonts);

}  // namespace kvx_fuzz

// uir.h - UI resources: the UI object table's handles and the fonts the
// user interface draws with.
//
// The fonts come from named stores of the flash: the UI configuration store
// ("*.UIC") names the UI resource store, whose font table lists the fonts by
// their attributes, and the font-directory stores ("*.fd") hold the fonts.
// UIR binds them once, in its start-up, and keeps them for the life of the
// firmware; the first six become the display layer's named fonts.
#pragma once

#include <cstdint>

#include "kvx_types.h"
#include "txt.h"

// Index into the UI object table.
using UIR_HANDLE = std::uint16_t;
inline constexpr UIR_HANDLE UIR_NULL_OBJECT = 0;  // no object

// Font slots 0..12: 0 the UI font, 1 channel power, 2 the power-sensor
// value, 3 to 5 the Japanese, Chinese and Korean two-byte fonts.
inline constexpr std::uint8_t MAX_NR_OF_FONTS = 13;
// Font directories held at a time.
inline constexpr std::uint8_t UIR_MAX_FONT_DIRECTORIES = 8;

// Finds the UI configuration store, checks it and selects its
// configuration 0: loads the resource store it names and binds the fonts.
// Returns 0; a missing or wrong store stops the firmware.
STATUS UIR_LoadConfiguration();
// Loads the named resource store and binds its fonts.
void UIR_LoadResourceStore(const char* pName);
// Fills pDirectories with every font-directory store of the flash in the
// order the store search finds them (at most UIR_MAX_FONT_DIRECTORIES) and
// *pCount with their number; the first becomes UIR_GetFontDirectory's.
void UIR_LoadFontDirectories(TXT_FONT_DIRECTORY* pDirectories, std::uint8_t* pCount);

// The bound font of a slot; stops the firmware for a slot above 12 or one
// without a font.
const TXT_FONT* UIR_GetFont(std::uint8_t font);
// The first font directory loaded (the one that holds font 0).
const TXT_FONT_DIRECTORY* UIR_GetFontDirectory();

// uir_symbols.h - the instrument's own symbols in the UI font (font 0),
// as texts to join with others ("50" UIR_SYM_OHM). Their pictures come
// from the resource generator's symbol art.
#pragma once

#define UIR_SYM_BLANK_DIGIT "\x85"  // a blank as wide as a digit
#define UIR_SYM_SCROLL_UP "\x89"
#define UIR_SYM_SCROLL_DOWN "\x8A"
#define UIR_SYM_READOUT_M "\x8B"  // initials of the marker readout rows
#define UIR_SYM_READOUT_D "\x8C"
#define UIR_SYM_READOUT_C "\x8D"
#define UIR_SYM_OHM "\x8E"
#define UIR_SYM_LOCK "\x8F"
#define UIR_SYM_WARNING "\x91"
#define UIR_SYM_BATTERY_1 "\x93"
#define UIR_SYM_NARROW_BLANK_1 "\x95"  // one pixel
#define UIR_SYM_NARROW_BLANK_2 "\x96"  // two pixels
#define UIR_SYM_EXTERNAL_POWER "\x98"
#define UIR_SYM_BATTERY_2 "\x9B"
#define UIR_SYM_BATTERY_3 "\x9C"
#define UIR_SYM_BATTERY_4 "\x9D"
#define UIR_SYM_BATTERY_5 "\x9E"
#define UIR_SYM_READOUT_O "\xA3"
#define UIR_SYM_RISING_EDGE "\xA4"
#define UIR_SYM_FALLING_EDGE "\xA5"

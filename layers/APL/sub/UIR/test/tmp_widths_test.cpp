/*
 * Prints the pixel width of setup labels, symbols and padded header texts in font 0, one
 * "W|text|width" line each. It expects nothing, so the figures are for reading.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "uir_font_metrics_testing.h"
TEST(TmpWidths, Print) {
  const uir_test::UiFonts fonts;
  const TXT_FONT* f = fonts.Font(0);
  for (const char* t : {"Model Number","Serial Number","Software Version","Calibration Date","Printer Baudrate","Printer Type","Pincode Protection","Display Contrast","Backlight Level","Auto Power Down","Language","Date Format", " ", "\x96", "\x95", "Center Frequency         \x96", "Measurement                \x96\x95"})
    std::printf("W|%s|%u\n", t, TXT_GetStringWidth(t, f));
}

// gdr_phases.cpp - phase routines of the GDR sub (graphic resources and drawing attributes).
#include "gdr_local.h"
#include "idp_subs.h"

// No directory, no default font, no named font; the attributes at their start
// values: bottom and left justification, a solid pen 1 pixel thick, dashes of
// 8 pixels 4 apart, greyed text and area clear off; no assertion screen
// shown.
void GDR_Init() {
  gdr_InitFonts();
  gdr_InitAttributes();
  gdr_InitAssertionScreen();
}

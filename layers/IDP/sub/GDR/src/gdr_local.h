// gdr_local.h - shared inside sub GDR.
#pragma once

// Each file's part of phase INIT (GDR_Init).
void gdr_InitFonts();
void gdr_InitAttributes();
// No assertion screen shown yet.
void gdr_InitAssertionScreen();

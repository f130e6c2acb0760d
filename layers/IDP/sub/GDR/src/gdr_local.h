// gdr_local.h - shared inside sub GDR.
#pragma once

// Each file's part of the phase INIT work.
void gdr_InitFonts();
void gdr_InitAttributes();

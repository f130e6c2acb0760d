// isp_upcalls.h - the few operations of a higher layer that the
// infrastructure layer calls. Each is declared here alone, so no ISP sub
// includes a higher layer's header; the display layer includes this file
// too, so the two declarations cannot drift apart.
#pragma once

#include <cstdint>

#include "kvx_types.h"
#include "txt.h"

// The print manager's test commands print in the fonts the display layer
// has loaded (IDP GDR) and load font directories into it.
const TXT_FONT* GDR_FindFont(std::uint8_t fontId, std::uint8_t attribute, std::uint8_t height,
                             std::uint8_t style);
STATUS GDR_AddFontDirectory(const TXT_FONT_DIRECTORY* pFontDirectory);

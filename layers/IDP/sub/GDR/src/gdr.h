// gdr.h - graphic resources and drawing attributes.
//
// Resources: the loaded font directories, the default font (the first font
// of the first directory loaded) and fonts registered under font names, so
// that the user interface can ask for the font of a role without knowing
// which font that is. The fonts this sub hands out stay in place until the
// next GDR_Init, so windows may keep pointers to them.
//
// Attributes: the font and the colours belong to the active window of the
// window manager; justification, pen pattern, pen thickness, dash geometry,
// greyed text and the area-clear flag are single settings that stay as the
// last caller left them, so every drawing routine sets those it depends on.
// Every setter returns the previous value. They are used only by code that
// draws, which holds "WIM_Sema"; there is no lock of their own.
#pragma once

#include <cstdint>

#include "kvx_types.h"
#include "txt.h"

inline constexpr std::uint8_t MAX_FONT_DIRECTORIES = 3;
inline constexpr std::uint8_t MAX_PEN_THICKNESS = 3;

// Font names 0 to 5.
using GDR_FONTNAME = std::uint8_t;
inline constexpr GDR_FONTNAME GDR_FONTNAME_MAX = 6;

// Vertical justification of text in an area (y counts upwards).
using GDR_VJUSTIFICATION = std::uint8_t;
inline constexpr GDR_VJUSTIFICATION GDR_VJUSTIFICATION_TOP = 0;
inline constexpr GDR_VJUSTIFICATION GDR_VJUSTIFICATION_BOTTOM = 1;
inline constexpr GDR_VJUSTIFICATION GDR_VJUSTIFICATION_CENTERED = 2;

using GDR_HJUSTIFICATION = std::uint8_t;
inline constexpr GDR_HJUSTIFICATION GDR_HJUSTIFICATION_LEFT = 0;
inline constexpr GDR_HJUSTIFICATION GDR_HJUSTIFICATION_RIGHT = 1;
inline constexpr GDR_HJUSTIFICATION GDR_HJUSTIFICATION_CENTERED = 2;

struct GDR_JUSTIFICATION {
  GDR_VJUSTIFICATION vertical;
  GDR_HJUSTIFICATION horizontal;
};

using GDR_PEN_PATTERN = std::uint8_t;
inline constexpr GDR_PEN_PATTERN GDR_SOLID = 0;
inline constexpr GDR_PEN_PATTERN GDR_DOTTED = 1;
inline constexpr GDR_PEN_PATTERN GDR_DASHED = 2;

// ---------------------------------------------------------------------------
// Fonts

// Appends a loaded directory (at most three); the first font of the first
// directory becomes the default font. Returns 0.
STATUS GDR_AddFontDirectory(const TXT_FONT_DIRECTORY* pFontDirectory);
// Makes the font the default font unless a default is set already (the
// first default wins: the user interface's font 0, or the first font of the
// first directory loaded).
void GDR_SetDefaultFont(const TXT_FONT* pFont);
// The first font of the loaded directories, in load order, with the height
// and style, and the id and attribute (0 accepts any); stops the firmware
// when there is none.
const TXT_FONT* GDR_FindFont(std::uint8_t fontId, std::uint8_t attribute, std::uint8_t height,
                             std::uint8_t style);
// Stores the font under the name; a later registration replaces it, a null
// font clears it.
void GDR_RegisterFontName(GDR_FONTNAME name, const TXT_FONT* pFont);
// The font registered under the name, or null when none is.
const TXT_FONT* GDR_GetFontByName(GDR_FONTNAME fontName);
// Make a font the active window's font and return its previous font. The
// font passed to GDR_SelectFont must stay in place while a window uses it.
const TXT_FONT* GDR_SelectFontByName(GDR_FONTNAME fontName);
const TXT_FONT* GDR_SelectFont(const TXT_FONT* pFont);
// Puts back a font returned by a select.
const TXT_FONT* GDR_RestoreFont(const TXT_FONT* pFont);
const TXT_FONT* GDR_GetDefaultFont();

// ---------------------------------------------------------------------------
// Attributes

// Colours of the active window.
std::uint8_t GDR_SetTextColor(std::uint8_t color);
std::uint8_t GDR_SetBackgroundColor(std::uint8_t color);
std::uint8_t GDR_SetPenColor(std::uint8_t color);

GDR_PEN_PATTERN GDR_SetPenPattern(GDR_PEN_PATTERN penPattern);
// 1 to MAX_PEN_THICKNESS pixels.
std::uint8_t GDR_SetPenThickness(std::uint8_t penThickness);
// Dashed lines: dashes of `size` pixels, `interval` pixels apart.
void GDR_SetDashPattern(std::uint8_t size, std::uint8_t interval);
void GDR_GetDashPattern(std::uint8_t* size, std::uint8_t* interval);
// Text drawn with the checkered mask (disabled menu entries).
std::uint8_t GDR_SetGreyText(std::uint8_t flag);
// Text drawn into an area first fills the area in the pen colour.
std::uint8_t GDR_SetAreaClear(std::uint8_t flag);
GDR_HJUSTIFICATION GDR_SetHJustification(GDR_HJUSTIFICATION mode);
GDR_VJUSTIFICATION GDR_SetVJustification(GDR_VJUSTIFICATION mode);
GDR_JUSTIFICATION GDR_SetJustification(GDR_VJUSTIFICATION vertical, GDR_HJUSTIFICATION horizontal);
GDR_JUSTIFICATION GDR_GetJustification();

// ---------------------------------------------------------------------------
// Read by the window manager and the text and primitive drawing

// The default font, or null before the first directory.
const TXT_FONT* gdr_DefaultFont();
GDR_PEN_PATTERN gdr_PenPattern();
std::uint8_t gdr_PenThickness();
std::uint8_t gdr_GreyText();
std::uint8_t gdr_AreaClear();

// ---------------------------------------------------------------------------
// The screen of a failed assertion (called by the system services' assertion)

// Replaces every display layer and trace with one layer that shows `pText`
// in font 0, colour 41 on colour 40, from the middle line down, and raises
// the LCD's frame request. Runs in the failing task when the firmware stops;
// a failure inside it does not show the screen again.
void GDR_ShowAssertionScreen(const char* pText);

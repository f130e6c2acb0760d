// gdi.h - text and primitive drawing into the active window.
//
// Coordinates are window pixels (x to the right, y upwards from the window's
// bottom row); the drawing origin of the window manager (the screen position
// of the active window's origin) is added to them. Rectangles and lines are
// given by two inclusive corner points. Lines are horizontal or vertical: a
// line with x1 == x2 is vertical, any other is drawn horizontally at y1.
//
// Called from the windows' clean and paint callbacks inside the update pass,
// with "WIM_Sema" held and the window's display-driver layer active; no lock
// of its own. Drawing uses the active window's font and colours and the
// attributes of the graphic resources (pen, justification, greyed text, area
// clear). Nothing is clipped: callers keep their drawing inside the window,
// and text that does not fit where its justification puts it stops the
// firmware.
#pragma once

#include <cstdint>

#include "txt.h"

// A line of text is copied into a buffer of this many bytes before it is
// drawn.
inline constexpr std::uint32_t BUF_LEN = 120;

// Bitmap modes of the glyph drawing.
inline constexpr std::uint8_t GDI_GLYPHS_NORMAL = 1;
inline constexpr std::uint8_t GDI_GLYPHS_GREY = 8;  // checkered mask

// Draws the string with its baseline at row y from column x. A line that
// reaches the window's right edge continues one line height lower, as does
// the text after each line break ("\n" in one-byte fonts, CR LF in two-byte
// fonts).
void GDI_DrawText(std::int16_t x, std::int16_t y, const char* pString);
// Draws the string into the area with the current justification, wrapping
// it into lines that run downwards. With the area-clear flag the area is
// first filled in the pen colour. Bottom-justified text ends on the area's
// bottom row; lines that would then lie above the area are left out.
void GDI_DrawTextInArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        const char* pString);
// Draws the glyphs of one line with their bottom-left at screen (x, y) in the
// display driver's drawing colour.
void GDI_DrawGlyphs(const char* pString, const TXT_FONT* pFont, std::int16_t x, std::int16_t y,
                    std::uint8_t mode);

// Primitives in the pen colour.
void GDI_DrawPixel(std::int16_t x, std::int16_t y);
// With the pen's thickness and pattern: the extra width of a thick pen lies
// to the right of a vertical line and above a horizontal one.
void GDI_DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// The outline; a patterned or thick pen draws it inside the corner points.
void GDI_DrawRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Fills every pixel of the rectangle; the pen's pattern and thickness do not
// apply to a fill.
void GDI_DrawFilledRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Clear in all planes of the layer, so that lower layers show through.
void GDI_EraseRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void GDI_EraseLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

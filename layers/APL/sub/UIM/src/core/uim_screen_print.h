// uim_screen_print.h - the one screen print of the user interface: the
// screen as shown, without its soft-key bar, placed on a page with the
// print's own lines around it. Job and document are destroyed when the job
// ends.
#pragma once

#include <cstdint>

// Adds a print's own content to the document.
using UIM_PRINT_CONTENT_FN = void (*)(std::uint8_t hDocument);

// The page of a print: its paper, where the screen image lies, the lines
// printed before the image and the content printed after it (null: none).
struct UIM_PRINT_PAGE {
  std::uint8_t PaperWidthCm;
  std::uint8_t PaperHeightCm;
  std::uint16_t ScreenXmm;
  std::uint16_t ScreenYmm;
  UIM_PRINT_CONTENT_FN Header;
  UIM_PRINT_CONTENT_FN Content;
};

// The two pages the screens print on: the screen alone on 13 x 10 cm, and
// 13 x 19 cm with the screen at 75 mm and room for header lines above it.
inline constexpr UIM_PRINT_PAGE UIM_PRINT_PAGE_SMALL{13, 10, 20, 0, nullptr, nullptr};
inline constexpr UIM_PRINT_PAGE UIM_PRINT_PAGE_LARGE{13, 19, 20, 75, nullptr, nullptr};

// The text lines of the prints: UI font 0 at x 20 mm.
inline constexpr std::uint16_t UIM_PRINT_TEXT_X_MM = 20;

// Prints the screen on the page. Runs under "ISM_Sema" after a display
// update (a post-notify callback); does nothing while a print job exists.
void UIM_PrintPage(const UIM_PRINT_PAGE& page);

// The screen on the small page with the content (null: the screen alone)
// after the image.
void UIM_PrintScreen(UIM_PRINT_CONTENT_FN content);

// uim_screen_print.h - the one screen print of the user interface: the
// screen as shown, without its soft-key bar, on a 13 x 10 cm page at
// 20 mm, 0 mm. A print adds its own content to the page after the screen
// image; job and document are destroyed when the job ends.
#pragma once

#include <cstdint>

// Adds a print's own content to the document (called once, after the
// screen image, before the job starts).
using UIM_PRINT_CONTENT_FN = void (*)(std::uint8_t hDocument);

// Prints the screen with the content (null: the screen alone). Runs under
// "ISM_Sema" after a display update (a post-notify callback); does nothing
// while a print job exists.
void UIM_PrintScreen(UIM_PRINT_CONTENT_FN content);

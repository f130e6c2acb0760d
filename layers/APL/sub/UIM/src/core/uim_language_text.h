// uim_language_text.h - the per-language texts of message boxes and short
// messages: slots 0 to 5 are one-byte texts of the default font with "\n"
// as line break, slots 6 to 8 pair texts of fonts 3 to 5 with the pair
// 0x0D 0x0A as line break, ended by a pair whose first byte is 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "txt.h"

// Slots 6, 7 and 8: Japanese, Chinese, Korean.
bool UIM_IsPairLanguage(std::uint32_t language);
// The font of a slot: font 3, 4 or 5 for the pair slots, else the default
// font.
const TXT_FONT* UIM_GetLanguageFont(std::uint32_t language);
// Copies the slot's text into the buffer (capacity asserted) and answers
// its length in bytes, terminator not counted.
std::size_t UIM_CopyLanguageText(char* pBuffer, std::size_t capacity, const char* pText,
                                 std::uint32_t language);
// The number of lines of a slot's text (line breaks + 1).
int UIM_CountLanguageLines(const char* pText, std::uint32_t language);
// The text after its leading line breaks.
const char* UIM_SkipLeadingBreaks(const char* pText, std::uint32_t language);

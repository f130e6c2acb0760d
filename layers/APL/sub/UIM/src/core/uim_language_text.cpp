// uim_language_text.cpp - the per-language texts (uim_language_text.h).
#include "uim_language_text.h"

#include <cstring>

#include "gdr.h"
#include "idb.h"
#include "uim_format.h"

namespace {

// Text handling for two encodings, chosen by language number: languages 6 to 8 use two-byte pairs,
// and others, even numbers from 9 up, are handled as one-byte strings. The number must match the
// text's encoding, because it alone decides step width, terminator and line break.
constexpr std::uint32_t kFirstPairLanguage = 6;
constexpr std::uint32_t kNrOfLanguages = 9;
// Fonts 3, 4 and 5 hold the Japanese, Chinese and Korean glyphs.
constexpr GDR_FONTNAME kFirstPairFont = 3;

// The second byte is read only after a 0x0D, and callers advance by two, so the sequence is
// matched only on a pair boundary.
bool IsPairBreak(const char* p) { return p[0] == 0x0D && p[1] == 0x0A; }

}  // namespace

bool UIM_IsPairLanguage(std::uint32_t language) {
  return language >= kFirstPairLanguage && language < kNrOfLanguages;
}

const TXT_FONT* UIM_GetLanguageFont(std::uint32_t language) {
  if (!UIM_IsPairLanguage(language)) return GDR_GetDefaultFont();
  // Language 7, for example, gives font 3 + 7 - 6 = 4.
  const TXT_FONT* pFont =
      GDR_GetFontByName(static_cast<GDR_FONTNAME>(kFirstPairFont + language - kFirstPairLanguage));
  IDB_ASSERT_MSG(pFont != nullptr, "pFont != NULL");
  return pFont;
}

std::size_t UIM_CopyLanguageText(char* pBuffer, std::size_t capacity, const char* pText,
                                 std::uint32_t language) {
  if (UIM_IsPairLanguage(language)) return UIM_CopyKojacText(pBuffer, capacity, pText);
  const std::size_t length = std::strlen(pText);
  // Strictly less, to keep room for the terminator: a capacity of 21 takes at most 20 characters.
  IDB_ASSERT_MSG(length < capacity, "strlen(pVar->pText) < capacity");
  std::memcpy(pBuffer, pText, length + 1);
  return length;
}

int UIM_CountLanguageLines(const char* pText, std::uint32_t language) {
  IDB_ASSERT_MSG(pText != nullptr, "p != NULL");
  int lines = 1;
  if (UIM_IsPairLanguage(language)) {
    for (const char* p = pText; p[0] != 0; p += 2) {
      if (IsPairBreak(p)) ++lines;
    }
    return lines;
  }
  for (const char* p = pText; *p != '\0'; ++p) {
    if (*p == '\n') ++lines;
  }
  return lines;
}

const char* UIM_SkipLeadingBreaks(const char* pText, std::uint32_t language) {
  if (UIM_IsPairLanguage(language)) {
    while (pText[0] != 0 && IsPairBreak(pText)) pText += 2;
    return pText;
  }
  while (*pText == '\n') ++pText;
  return pText;
}

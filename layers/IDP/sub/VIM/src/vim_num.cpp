// vim_num.cpp - levels formatted into a value text and a unit text, and
// drawn so that only the part that changed is erased and drawn again.
#include <cstring>

#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "vim.h"
#include "wim.h"

namespace {

// Turns levels and level differences into a value text and a unit text, and repaints only the half
// that changed. The two format functions share one path: check the pointers, fill or clear the new
// text, then compare it with the old one and OR the result into the caller's flags. Because the
// flags are only added to here, a change noted earlier survives until VIM_DrawLevelText has drawn
// it. That function clears a flag only after drawing a valid text, and copies the drawn text into
// the old one.
void vim_CheckTexts(const VIM_NUM_TEXT* pOldText, const VIM_NUM_TEXT* pText,
                    const std::uint8_t* pTextChangedFlag, const std::uint8_t* pUnitChangedFlag) {
  IDB_ASSERT((pText != NULL) && (pOldText != NULL));
  IDB_ASSERT((pTextChangedFlag != NULL) && (pUnitChangedFlag != NULL));
}

// ORs the differences of the new text to the old one into the flags.
void vim_CompareTexts(const VIM_NUM_TEXT* pOldText, const VIM_NUM_TEXT* pText,
                      std::uint8_t* pTextChangedFlag, std::uint8_t* pUnitChangedFlag) {
  // A change of validity alone marks both halves, since each has to appear or vanish even if its
  // characters are equal.
  const bool validDiffers = pText->valid != pOldText->valid;
  const bool valueDiffers =
      std::strncmp(pText->valueText, pOldText->valueText, VIM_NUM_TEXT_LENGTH) != 0;
  // The comparison stops at the terminator, so leftover bytes behind a shorter text do not count
  // as a change.
  const bool unitDiffers =
      std::strncmp(pText->unitText, pOldText->unitText, VIM_NUM_TEXT_LENGTH) != 0;
  *pTextChangedFlag = static_cast<std::uint8_t>(*pTextChangedFlag | valueDiffers | validDiffers);
  *pUnitChangedFlag = static_cast<std::uint8_t>(*pUnitChangedFlag | unitDiffers | validDiffers);
}

void vim_ClearText(VIM_NUM_TEXT* pText) {
  pText->valid = 0;
  // Emptying both strings makes two invalid texts compare equal, so a level that stays invalid
  // raises no flag.
  pText->valueText[0] = '\0';
  pText->unitText[0] = '\0';
}

}  // namespace

void VIM_FormatLevelText(std::uint8_t valid, LIB_LEVEL level, LIB_LEVEL_UNIT unit,
                         LIB_LEVEL unitOffset, std::uint8_t perHz, const VIM_NUM_TEXT* pOldText,
                         VIM_NUM_TEXT* pText, std::uint8_t* pTextChangedFlag,
                         std::uint8_t* pUnitChangedFlag) {
  vim_CheckTexts(pOldText, pText, pTextChangedFlag, pUnitChangedFlag);
  if (valid) {
    pText->valid = 1;
    // The offset goes before the unit in this call, the reverse of this function's own parameter
    // order.
    LIB_FormatLevel(level, unitOffset, unit, pText->valueText, VIM_NUM_TEXT_LENGTH, pText->unitText,
                    VIM_NUM_TEXT_LENGTH, perHz != 0);
  } else {
    vim_ClearText(pText);
  }
  vim_CompareTexts(pOldText, pText, pTextChangedFlag, pUnitChangedFlag);
}

void VIM_FormatLevelDeltaText(std::uint8_t valid, LIB_LEVEL referenceLevel, LIB_LEVEL level,
                              LIB_LEVEL_UNIT unit, LIB_LEVEL unitOffset, std::uint8_t perHz,
                              const VIM_NUM_TEXT* pOldText, VIM_NUM_TEXT* pText,
                              std::uint8_t* pTextChangedFlag, std::uint8_t* pUnitChangedFlag) {
  vim_CheckTexts(pOldText, pText, pTextChangedFlag, pUnitChangedFlag);
  if (valid) {
    pText->valid = 1;
    LIB_FormatLevelDelta(referenceLevel, level, unitOffset, unit, pText->valueText,
                         VIM_NUM_TEXT_LENGTH, pText->unitText, VIM_NUM_TEXT_LENGTH, perHz != 0);
  } else {
    vim_ClearText(pText);
  }
  vim_CompareTexts(pOldText, pText, pTextChangedFlag, pUnitChangedFlag);
}

void VIM_DrawLevelText(const VIM_NUM_TEXT* pText, VIM_NUM_TEXT* pOldText,
                       std::uint8_t* pTextChangedFlag, std::uint8_t* pUnitChangedFlag,
                       std::uint8_t color, GDR_FONTNAME fontName) {
  vim_CheckTexts(pOldText, pText, pTextChangedFlag, pUnitChangedFlag);
  // The font is selected before the flags are tested, so the restore at the end applies whether or
  // not something was drawn.
  const TXT_FONT* pPreviousFont = GDR_SelectFontByName(fontName);
  if (*pTextChangedFlag || *pUnitChangedFlag) {
    const std::int16_t w = WIM_GetActiveWindowWidth();
    const std::int16_t h = WIM_GetActiveWindowHeight();
    GDR_SetVJustification(GDR_VJUSTIFICATION_BOTTOM);
    GDR_SetTextColor(color);
    GDR_SetBackgroundColor(color);
    GDR_SetPenColor(color);
    GDR_SetGreyText(0);
    GDR_SetAreaClear(0);
    GDR_SetPenPattern(GDR_SOLID);
    // The value ends at the split column, the unit starts there.
    const int k = fontName != 0 ? 6 : 4;
    // Font 0 gives the value 4 tenths of the width, other fonts 6 tenths: a window 320 wide splits
    // at column 128 or 192. The product is computed as int, so it cannot overflow 16 bits.
    const auto s = static_cast<std::int16_t>(k * w / 10);
    if (*pTextChangedFlag) {
      // Nothing is erased when the old text was invalid. The erase has to come before the drawing,
      // or it would remove the new text.
      if (pOldText->valid) GDI_EraseRectangle(0, 0, s, static_cast<std::int16_t>(h - 1));
      if (pText->valid) {
        // Right justification keeps the last character of the value beside the unit, however long
        // the value is.
        GDR_SetHJustification(GDR_HJUSTIFICATION_RIGHT);
        GDI_DrawTextInArea(0, 0, s, static_cast<std::int16_t>(h - 1), pText->valueText);
        // Copies the whole buffer with its terminator. The valid member of the old text is left to
        // the caller.
        std::memcpy(pOldText->valueText, pText->valueText, VIM_NUM_TEXT_LENGTH);
        *pTextChangedFlag = 0;
      }
    }
    if (*pUnitChangedFlag) {
      if (pOldText->valid) {
        GDI_EraseRectangle(s, 0, static_cast<std::int16_t>(w - 1),
                           static_cast<std::int16_t>(h - 1));
      }
      if (pText->valid) {
        GDR_SetHJustification(GDR_HJUSTIFICATION_LEFT);
        GDI_DrawTextInArea(s, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1),
                           pText->unitText);
        std::memcpy(pOldText->unitText, pText->unitText, VIM_NUM_TEXT_LENGTH);
        *pUnitChangedFlag = 0;
      }
    }
  }
  // A font name without a font leaves the window's font as it was.
  if (pPreviousFont != nullptr) GDR_RestoreFont(pPreviousFont);
}

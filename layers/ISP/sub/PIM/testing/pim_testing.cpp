// pim_testing.cpp - the document reader of pim_testing.h.
#include "pim_testing.h"

#include "pim_local.h"

namespace pim_testing {

// Steps through a document's packed instruction records by each record's own size until one has a
// non-zero end field. Screen records are passed over, and the rest become one entry each. The
// record kind decides where the font and string fields lie, and both values are resolved through
// the same document handle.
std::vector<PrintedText> DocumentTexts(std::uint8_t hDocument) {
  std::vector<PrintedText> texts;
  const std::uint8_t* p = pim_GetDocument(hDocument).pInstructions;
  for (; pim_Read8(p + pim_REC_END) == 0; p += pim_Read8(p + pim_REC_SIZE)) {
    const std::uint32_t kind = pim_Read32(p + pim_REC_KIND);
    if (kind == pim_KIND_SCREEN) continue;
    const bool atCharPos = kind == pim_KIND_TEXT_AT_CHAR_POS;
    const std::uint32_t font = pim_Read32(p + (atCharPos ? pim_REC_POS_FONT : pim_REC_TEXT_FONT));
    const std::uint32_t text = pim_Read32(p + (atCharPos ? pim_REC_POS_STRING : pim_REC_TEXT_STRING));
    texts.push_back(PrintedText{
        pim_Read16(p + pim_REC_X), pim_Read16(p + pim_REC_Y),
        atCharPos ? pim_Read16(p + pim_REC_X_OFFSET) : std::uint16_t{0},
        atCharPos ? pim_Read16(p + pim_REC_Y_OFFSET) : std::uint16_t{0},
        TXT_GetFontHeight(&pim_ResolveFont(hDocument, font)), pim_ResolveString(hDocument, text)});
  }
  return texts;
}

}  // namespace pim_testing

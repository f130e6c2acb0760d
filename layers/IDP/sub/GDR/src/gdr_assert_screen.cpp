// gdr_assert_screen.cpp - the screen of a failed assertion: the message in font 0
// on a layer of its own.
#include <atomic>
#include <cstdint>

#include "dis.h"
#include "drv_cham.h"
#include "gdr.h"
#include "gdr_local.h"
#include "kvx_types.h"
#include "sim_lcd.h"
#include "sys_upcalls.h"
#include "txt.h"

namespace {

constexpr DIS_LAYER_HANDLE kLayer = 0;
constexpr std::uint8_t kBackgroundColor = 40;
constexpr std::uint8_t kTextColor = 41;
constexpr GDR_FONTNAME kFont = 0;
constexpr std::int16_t kMargin = 15;
constexpr std::int16_t kFirstLine = 120;
constexpr std::int16_t kLastColumn = DIS_DISPLAY_X_SIZE - kMargin - 10;  // 295
constexpr std::int16_t kLineGap = 3;

std::atomic<bool> sShowing{false};

std::uint32_t gdr_ReadU16(const std::uint8_t* p) { return p[0] | (p[1] << 8u); }

// The glyph of a character when the font holds a drawable one. The checks
// are made here, on the font's documented layout, because an assertion
// inside the assertion screen must not happen: a character the font cannot
// draw is left out.
const std::uint8_t* gdr_Glyph(const TXT_FONT& font, unsigned char character) {
  constexpr std::uint32_t kHeader = 8;
  if (font.pData == nullptr || font.size < kHeader) return nullptr;
  const std::uint32_t count = gdr_ReadU16(font.pData + 6);
  const std::uint32_t entry = kHeader + 2u * character;
  if (character >= count || entry + 2 > font.size) return nullptr;
  const std::uint32_t offset = gdr_ReadU16(font.pData + entry);
  if (offset + 2 > font.size) return nullptr;
  const std::uint8_t* pGlyph = font.pData + offset;
  const std::uint32_t width = pGlyph[0];
  const std::uint32_t height = pGlyph[1];
  if (width == 0 || height == 0 || offset + 2 + height * ((width + 7) / 8) > font.size) return nullptr;
  return pGlyph;
}

}  // namespace

void gdr_InitAssertionScreen() { sShowing = false; }

void GDR_ShowAssertionScreen(const char* pText) {
  if (sShowing.exchange(true)) return;
  // Without the display controller's memory there is no screen to draw on.
  if (DRV_ChamGetPlaneMemory() == nullptr) return;

  DIS_DeleteAllLayers();
  DIS_DeleteAllTraces();
  DIS_CreateLayer(kLayer, 1, DIS_BACKGROUND, 0, {0, 0, DIS_DISPLAY_X_SIZE, DIS_DISPLAY_Y_SIZE});
  DIS_SetLayerColor(kLayer, 0, kBackgroundColor);
  DIS_SetLayerColor(kLayer, 1, kTextColor);
  DIS_SetActiveLayer(kLayer);
  DIS_EnableActiveLayer(ENABLE);

  const TXT_FONT* pFont = GDR_GetFontByName(kFont);
  if (pFont != nullptr && pFont->size >= 8 && pText != nullptr && pText[0] != '\0') {
    // The row height is that of the text's first character.
    const std::uint8_t* pFirst = gdr_Glyph(*pFont, static_cast<unsigned char>(pText[0]));
    const std::int16_t height = pFirst != nullptr ? pFirst[1] : pFont->pData[4];
    DIS_SetDrawColor(kTextColor);
    std::int16_t x = kMargin;
    std::int16_t y = kFirstLine;
    for (const char* p = pText; *p != '\0'; ++p) {
      const std::uint8_t* pGlyph = gdr_Glyph(*pFont, static_cast<unsigned char>(*p));
      if (pGlyph == nullptr) continue;
      if (x > kLastColumn) {
        y = static_cast<std::int16_t>(y - height - kLineGap);
        x = kMargin;
      }
      DIS_SetBitmapRow(y, static_cast<std::uint8_t>(height));
      DIS_DrawBitmap(x, pGlyph, DIS_MODE_DRAW);
      x = static_cast<std::int16_t>(x + pGlyph[0]);
    }
  }
  SIM_RaiseLcdFrameRequest();
}

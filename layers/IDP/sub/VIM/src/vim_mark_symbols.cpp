// vim_mark_symbols.cpp - which symbol each marker shows and where it goes:
// beside its line on the side away from the other marker, on the other side
// where it does not fit, and pushed apart where the two would touch.
#include <algorithm>

#include "vim_mark_local.h"

namespace {

// Free columns between a line and its symbol, and between two symbols.
constexpr std::int16_t vim_kSymbolGap = 2;
// Its width places marker 1's symbol when the marker lies right of the area.
constexpr std::uint8_t vim_kRightOfAreaWidthCode = 160;

std::int16_t vim_Width(const TXT_FONT* pFont, std::uint8_t code) {
  return static_cast<std::int16_t>(TXT_GetCharWidth(code, pFont));
}

std::uint8_t vim_OtherSide(std::uint8_t side) {
  return side == MARK_POS_LEFT ? MARK_POS_RIGHT : MARK_POS_LEFT;
}

bool vim_Fits(std::uint8_t side, std::int16_t position, std::int16_t width) {
  if (side == MARK_POS_RIGHT) return position + width + vim_kSymbolGap <= vim_kMarkAreaWidth;
  return position >= width + vim_kSymbolGap;
}

std::int16_t vim_ColumnAt(std::uint8_t side, std::int16_t position, std::int16_t width) {
  return static_cast<std::int16_t>(side == MARK_POS_RIGHT ? position + vim_kSymbolGap
                                                          : position - width - vim_kSymbolGap);
}

// The side on which the marker fits, `preferred` first.
std::uint8_t vim_FittingSide(std::uint8_t preferred, std::int16_t position, std::int16_t width) {
  return vim_Fits(preferred, position, width) ? preferred : vim_OtherSide(preferred);
}

// Marker 1's side: away from marker 2; the remembered side when both share a
// position.
std::uint8_t vim_Marker1Side(const vim_MarkSymbolState& state, std::uint8_t rememberedSide) {
  if (!state.marker2Active) return MARK_POS_LEFT;
  if (state.marker1Position > state.marker2Position) return MARK_POS_RIGHT;
  if (state.marker1Position < state.marker2Position) return MARK_POS_LEFT;
  return rememberedSide;
}

// Two symbols that touch: the symbol of the marker on the side away from
// the nearer edge of the area moves.
void vim_SeparateSymbols(const vim_MarkSymbolState& state, std::uint8_t marker1Side,
                         const TXT_FONT* pFont, vim_MarkSymbol* pMarkerSymbol,
                         vim_MarkSymbol* pDeltaSymbol) {
  const std::int16_t width1 = vim_Width(pFont, pMarkerSymbol->code);
  const std::int16_t width2 = vim_Width(pFont, pDeltaSymbol->code);
  const bool marker1IsLeft = pMarkerSymbol->column <= pDeltaSymbol->column;
  const vim_MarkSymbol& left = marker1IsLeft ? *pMarkerSymbol : *pDeltaSymbol;
  const vim_MarkSymbol& right = marker1IsLeft ? *pDeltaSymbol : *pMarkerSymbol;
  const std::int16_t leftWidth = marker1IsLeft ? width1 : width2;
  if (right.column - (left.column + leftWidth) >= vim_kSymbolGap) return;

  vim_MarkSymbol* pMoved = nullptr;
  const vim_MarkSymbol* pOther = nullptr;
  std::int16_t movedWidth = 0;
  std::int16_t otherWidth = 0;
  const bool moveMarker1 = state.marker1Position < vim_kMarkAreaWidth / 2
                               ? marker1Side == MARK_POS_RIGHT
                               : marker1Side == MARK_POS_LEFT;
  if (moveMarker1) {
    pMoved = pMarkerSymbol;
    pOther = pDeltaSymbol;
    movedWidth = width1;
    otherWidth = width2;
  } else {
    pMoved = pDeltaSymbol;
    pOther = pMarkerSymbol;
    movedWidth = width2;
    otherWidth = width1;
  }
  if (state.marker1Position < vim_kMarkAreaWidth / 2) {
    pMoved->column = static_cast<std::int16_t>(pOther->column + otherWidth + vim_kSymbolGap);
  } else {
    pMoved->column = static_cast<std::int16_t>(pOther->column - movedWidth - vim_kSymbolGap);
  }
}

}  // namespace

vim_MarkSymbolCodes vim_markSymbolCodes(std::uint8_t counterActive, std::uint8_t marker2Absolute) {
  if (counterActive) return {141, 167, 162, static_cast<std::uint8_t>(marker2Absolute ? 163 : 140)};
  if (marker2Absolute) return {140, 140, 140, 163};
  return {139, 159, 160, 140};
}

void vim_markPlaceSymbols(const vim_MarkSymbolState& state, const TXT_FONT* pFont,
                          std::uint8_t* pRememberedSide, vim_MarkSymbol* pMarkerSymbol,
                          vim_MarkSymbol* pDeltaSymbol) {
  const vim_MarkSymbolCodes codes = vim_markSymbolCodes(state.counterActive, state.marker2Absolute);
  const std::uint8_t marker1Side = vim_Marker1Side(state, *pRememberedSide);
  *pRememberedSide = marker1Side;

  // Marker 1; its side becomes the one it was placed on.
  std::uint8_t placedSide = marker1Side;
  *pMarkerSymbol = {0, 0, 0};
  if (state.marker1Active) {
    const std::int16_t p1 = state.marker1Position;
    if (p1 == vim_kMarkLeftOfArea) {
      *pMarkerSymbol = {1, codes.leftOfArea, 0};
    } else if (p1 == vim_kMarkRightOfArea) {
      *pMarkerSymbol = {1, codes.rightOfArea,
                        static_cast<std::int16_t>(vim_kMarkAreaWidth -
                                                  vim_Width(pFont, vim_kRightOfAreaWidthCode))};
    } else {
      const std::int16_t width = vim_Width(pFont, codes.onScreen);
      placedSide = vim_FittingSide(marker1Side, p1, width);
      *pMarkerSymbol = {1, codes.onScreen, vim_ColumnAt(placedSide, p1, width)};
    }
  }

  // Marker 2, opposite to marker 1 where it fits.
  *pDeltaSymbol = {0, 0, 0};
  if (state.marker1Active && state.marker2Active) {
    const std::int16_t p2 = state.marker2Position;
    const std::int16_t width = vim_Width(pFont, codes.marker2);
    const std::uint8_t side =
        vim_Fits(vim_OtherSide(placedSide), p2, width) ? vim_OtherSide(placedSide) : placedSide;
    *pDeltaSymbol = {1, codes.marker2, vim_ColumnAt(side, p2, width)};
  }

  if (pMarkerSymbol->shown && pDeltaSymbol->shown) {
    vim_SeparateSymbols(state, marker1Side, pFont, pMarkerSymbol, pDeltaSymbol);
  }
  // Keep every cell inside the window, whatever the font's widths.
  for (vim_MarkSymbol* pSymbol : {pMarkerSymbol, pDeltaSymbol}) {
    if (!pSymbol->shown) continue;
    const std::int16_t width = vim_Width(pFont, pSymbol->code);
    pSymbol->column = std::clamp<std::int16_t>(
        pSymbol->column, 0, static_cast<std::int16_t>(std::max(0, vim_kMarkAreaWidth - width)));
  }
}

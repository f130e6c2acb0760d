// vim_mark_local.h - the marker viewer's symbol codes and placement, shared
// by the viewer and its tests.
#pragma once

#include <cstdint>

#include "txt.h"
#include "vim.h"

// Sides of a symbol next to its marker line.
inline constexpr std::uint8_t MARK_POS_LEFT = 0;
inline constexpr std::uint8_t MARK_POS_RIGHT = 1;
inline constexpr std::uint8_t MARK_POS_MAX = 2;

// Width of the main window (the trace area): positions 0 to 300 are on
// screen, -1 and 301 stand for markers beyond the left and right edge.
inline constexpr std::int16_t vim_kMarkLeftOfArea = -1;
inline constexpr std::int16_t vim_kMarkRightOfArea = 301;
inline constexpr std::int16_t vim_kMarkAreaWidth = 301;

struct vim_MarkSymbol {
  std::uint8_t shown;
  std::uint8_t code;  // character of the main window's font
  std::int16_t column;
};

// What the symbols depend on.
struct vim_MarkSymbolState {
  std::uint8_t marker1Active;
  std::uint8_t marker2Active;
  std::uint8_t counterActive;
  std::uint8_t marker2Absolute;
  std::int16_t marker1Position;
  std::int16_t marker2Position;
};

// Symbol codes of marker 1 on screen, left and right of the area, and of
// marker 2.
struct vim_MarkSymbolCodes {
  std::uint8_t onScreen;
  std::uint8_t leftOfArea;
  std::uint8_t rightOfArea;
  std::uint8_t marker2;
};
vim_MarkSymbolCodes vim_markSymbolCodes(std::uint8_t counterActive, std::uint8_t marker2Absolute);

// Places both symbols with the widths of their characters in `pFont`;
// *pRememberedSide is marker 1's side when both markers share a position,
// and is updated.
void vim_markPlaceSymbols(const vim_MarkSymbolState& state, const TXT_FONT* pFont,
                          std::uint8_t* pRememberedSide, vim_MarkSymbol* pMarkerSymbol,
                          vim_MarkSymbol* pDeltaSymbol);

// The paint data of a viewer, as computed from its object (new) or as last
// drawn (old).
inline constexpr std::size_t vim_kCounterTextLength = 20;

struct vim_CounterText {
  std::uint8_t valid;
  char text[vim_kCounterTextLength];
};

struct vim_MarkLine {
  std::uint8_t shown;
  std::int16_t position;
  std::int16_t row;  // diagram row of the level tick; -1 for none
  bool operator==(const vim_MarkLine&) const = default;
};

struct vim_MarkPaint {
  vim_CounterText counter;
  VIM_NUM_TEXT marker1Text;
  VIM_NUM_TEXT marker2Text;
  vim_MarkLine line1;
  vim_MarkLine line2;
  vim_MarkSymbol markerSymbol;
  vim_MarkSymbol deltaSymbol;
};

// The new paint data of a viewer in use (for the tests).
const vim_MarkPaint* vim_markQueryPaint(std::uint16_t hViewer);

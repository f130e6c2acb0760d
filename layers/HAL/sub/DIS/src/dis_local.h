// dis_local.h - state and helpers shared by the display driver's files.
#pragma once

#include <array>
#include <cstdint>

#include "dis.h"

// The layer table and the active layer (null when none).
extern std::array<DIS_LAYER_INFO, DIS_MAX_NR_OF_LAYERS> dis_layerInfo;
extern DIS_LAYER_INFO* dis_pActiveLayer;

// The 64 system colours; remote commands may change them, phase INIT keeps
// them (until the program ends). They start as the initial values.
extern const std::array<DIS_COLOR_ENTRY, DIS_NR_OF_USED_COLORS> kInitialColorTable;
extern std::array<DIS_COLOR_ENTRY, DIS_NR_OF_USED_COLORS> sColorTable;

// The colour's value in the current colour mode.
std::uint16_t dis_ColorValue(std::uint8_t color);

// Rewrites both colour registers of every used trace slot from its colours.
void dis_WriteTraceColors();
// Writes the two colours of every trace slot into entries 48 + 2t and
// 49 + 2t of a palette image (t = the slot's channel number).
void dis_GetTracePalette(std::uint16_t* pPalette);

void dis_InitLayers();
void dis_InitTraces();
void dis_ResetBitmapRow();

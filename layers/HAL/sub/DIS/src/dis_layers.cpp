// dis_layers.cpp - layers of one to four controller planes, their colour
// bindings and the palette in the three colour modes.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dis_local.h"
#include "idb.h"

// Builds each layer from controller planes, one plane per bit of a pixel's colour index, and gives
// it a block of palette entries. DIS_CreateLayer fills a slot of the table; DIS_SetActiveLayer
// then picks the layer that the enable and draw colour calls work on. A colour number passes
// through the layer's index table to a palette register, and dis_ColorValue turns it into a value
// for the current colour mode. Changes to the mode or the colour table reach the registers only
// when a refresh call, or a new binding, writes them.
std::array<DIS_LAYER_INFO, DIS_MAX_NR_OF_LAYERS> dis_layerInfo{};
DIS_LAYER_INFO* dis_pActiveLayer = nullptr;

namespace {

// Start of the next layer's palette block. It has to stay a multiple of four, because planes take
// their palette base in units of four entries.
std::uint8_t sNextFreePaletteEntry = 0;
std::uint8_t sColorMode = DIS_COLOR_RGB;

// Colour numbers without an index of their own in a layer borrow a fixed one.
struct dis_SharedColor {
  std::uint8_t color;
  std::uint8_t index;
};
// The index decides how many planes the active layer needs: 4 and 5 need three planes and 9 needs
// four, otherwise the mask check in DIS_SetColorMask stops the program.
constexpr std::array<dis_SharedColor, 11> kSharedColors{{
    {29, 4}, {30, 4}, {31, 5}, {32, 5}, {33, 1}, {34, 1},
    {35, 4}, {36, 4}, {37, 4}, {38, 9}, {39, 9},
}};

void dis_WriteLayerEntry(const DIS_LAYER_INFO& layer, unsigned index) {
  DRV_ChamSetClutEntry(static_cast<std::uint8_t>(layer.paletteBase + index),
                       dis_ColorValue(layer.colors[index]));
}

}  // namespace

// Resets only the driver's own state. Controller planes are not released here; DIS_DeleteAllLayers
// does that.
void dis_InitLayers() {
  for (auto& layer : dis_layerInfo) layer.inUse = 0;
  dis_pActiveLayer = nullptr;
  sNextFreePaletteEntry = 0;
  sColorMode = DIS_COLOR_RGB;
  dis_ResetBitmapRow();
}

std::uint16_t dis_ColorValue(std::uint8_t color) {
  IDB_ASSERT(color < DIS_NR_OF_USED_COLORS);
  switch (sColorMode) {
    case DIS_COLOR_RGB:
    case DIS_COLOR_BWG:
    case DIS_COLOR_BW:
      // The mode constants double as the position in value[], so their numbering must match the
      // order of the values in the colour table.
      return sColorTable[color].value[sColorMode];
    default:
      IDB_FATAL("Illegal color mode");
  }
}

// Allocates and clears the planes but leaves them off; DIS_EnableActiveLayer shows them once the
// layer has been made active. The caller chooses the slot, and plane i gets priority firstPriority
// + i.
DIS_LAYER_HANDLE DIS_CreateLayer(DIS_LAYER_HANDLE hLayer, std::uint8_t planes, std::uint8_t mode,
                                 std::uint8_t firstPriority, DIS_RECTANGLE rect) {
  IDB_ASSERT(hLayer < DIS_MAX_NR_OF_LAYERS);
  IDB_ASSERT((planes <= DIS_MAX_PLANES_IN_LAYER ));
  IDB_ASSERT((mode==DIS_TRANSPARENT) || (mode==DIS_BACKGROUND));
  DIS_LAYER_INFO& layer = dis_layerInfo[hLayer];
  layer.firstPriority = firstPriority & 0x0F;

  // Last visible column, inclusive and cut at the display edge: x 300 with width 40 gives 339,
  // which is limited to DIS_DISPLAY_X_SIZE - 1. The plane itself is still allocated with the full
  // width.
  const int rightCol = std::min(rect.x + rect.width - 1, DIS_DISPLAY_X_SIZE - 1);
  const int topLine = std::min(rect.y + rect.height - 1, DIS_DISPLAY_Y_SIZE - 1);
  for (unsigned i = 0; i < planes; ++i) {
    const DRV_CHAM_HANDLE planeHandle = DRV_ChamAllocPlane(
        DRV_CHAM_PLANE_OFF, static_cast<std::uint8_t>(layer.firstPriority + i),
        static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height));
    IDB_ASSERT((planeHandle != DRV_CHAM_INVALID_HANDLE ));
    // No room in the plane memory is as fatal as a taken priority.
    IDB_ASSERT(planeHandle != DRV_CHAM_NO_HANDLE);
    layer.planeHandles[i] = planeHandle;
    DRV_ChamSetPlaneMode(planeHandle, DRV_CHAM_PLANE_OFF);
    DRV_ChamSetPlaneLeftCol(planeHandle, static_cast<std::uint16_t>(rect.x));
    DRV_ChamSetPlaneRightCol(planeHandle, static_cast<std::uint16_t>(rightCol));
    DRV_ChamSetPlaneBottomLine(planeHandle, rect.y);
    DRV_ChamSetPlaneTopLine(planeHandle, static_cast<std::int16_t>(topLine));
    // The register counts groups of four entries, so a layer whose block starts at entry 8 gets 2.
    // All planes of a layer share this value.
    DRV_ChamSetPlaneColorEntry(planeHandle, static_cast<std::uint8_t>(sNextFreePaletteEntry / 4));
    // The handle is also the address of the plane's memory. Clearing it sets each pixel to index 0
    // before the layer can be shown.
    std::memset(reinterpret_cast<void*>(planeHandle), 0, DRV_ChamGetPlaneSize(planeHandle));
  }

  layer.inUse = 1;
  layer.background = (mode == DIS_BACKGROUND) ? 1 : 0;
  layer.planes = planes & 0x07;
  layer.colorMask = 1;
  layer.paletteBase = sNextFreePaletteEntry;
  // Memory row 0 holds the rectangle's top line (239 - y for the full-screen
  // layers every caller creates), as in the planes' top-line registers.
  layer.topLine = static_cast<std::uint8_t>(topLine);
  // Rounds up to whole 16-pixel words: width 320 gives 319 / 16 + 1 = 20, width 33 gives 3.
  layer.wordsPerLine = static_cast<std::uint8_t>((rect.width - 1) / 16 + 1);
  layer.x = rect.x;
  layer.y = rect.y;
  layer.width = rect.width;
  layer.height = rect.height;
  layer.colors.fill(DIS_FREE_COLOR);

  // One plane needs two entries but takes four to keep the next base divisible by four. Two planes
  // take 4, three take 8 and four take 16.
  sNextFreePaletteEntry = static_cast<std::uint8_t>(sNextFreePaletteEntry + (planes == 1 ? 4 : (1u << planes)));
  return hLayer;
}

void DIS_DeleteAllLayers() {
  for (auto& layer : dis_layerInfo) {
    if (!layer.inUse) continue;
    for (unsigned i = 0; i < layer.planes; ++i) DRV_ChamFreePlane(layer.planeHandles[i]);
    layer.inUse = 0;
    if (dis_pActiveLayer == &layer) dis_pActiveLayer = nullptr;
  }
  // With no layer left, no palette block is in use and numbering can start again at 0.
  sNextFreePaletteEntry = 0;
}

// Only stores the mode. The planes change at the next DIS_EnableActiveLayer(ENABLE) for this
// layer.
void DIS_SetLayerMode(DIS_LAYER_HANDLE layer, std::uint8_t mode) {
  IDB_ASSERT(layer < DIS_MAX_NR_OF_LAYERS);
  IDB_ASSERT(dis_layerInfo[layer].inUse!=0);
  IDB_ASSERT((mode==DIS_TRANSPARENT) || (mode==DIS_BACKGROUND));
  dis_layerInfo[layer].background = (mode == DIS_BACKGROUND) ? 1 : 0;
}

void DIS_SetActiveLayer(DIS_LAYER_HANDLE hLayer) {
  IDB_ASSERT(hLayer < DIS_MAX_NR_OF_LAYERS);
  IDB_ASSERT(dis_layerInfo[hLayer].inUse!=0);
  dis_pActiveLayer = &dis_layerInfo[hLayer];
}

void DIS_EnableActiveLayer(std::uint8_t cLayer) {
  IDB_ASSERT((dis_pActiveLayer != NULL));
  IDB_ASSERT(( (cLayer == ENABLE) || (cLayer == DISABLE) ));
  const DIS_LAYER_INFO& layer = *dis_pActiveLayer;
  for (unsigned i = 0; i < layer.planes; ++i) {
    std::uint16_t planeMode = DRV_CHAM_PLANE_OFF;
    if (cLayer == ENABLE) {
      // Only plane 0 of a background layer may be opaque; the planes above it must let the lower
      // ones show through.
      planeMode = (i == 0 && layer.background) ? DRV_CHAM_PLANE_OPAQUE : DRV_CHAM_PLANE_TRANSPARENT;
    }
    DRV_ChamSetPlaneMode(layer.planeHandles[i], planeMode);
  }
}

// Binds the colour and writes its register at once. Pixels already drawn with this index change
// colour too, since plane memory holds indices and not colours.
void DIS_SetLayerColor(DIS_LAYER_HANDLE hLayer, std::uint8_t index, std::uint8_t color) {
  IDB_ASSERT(hLayer < DIS_MAX_NR_OF_LAYERS);
  IDB_ASSERT(index < DIS_MAX_COLORS_IN_LAYER);
  IDB_ASSERT(color < DIS_NR_OF_USED_COLORS);
  DIS_LAYER_INFO& layer = dis_layerInfo[hLayer];
  layer.colors[index] = color;
  dis_WriteLayerEntry(layer, index);
}

// Looks for an index already bound to the colour, and the lowest one wins. Failing that, a shared
// colour takes over its fixed index: colour 33 replaces whatever was bound to index 1, which also
// recolours pixels drawn with it. A colour found in neither place is fatal.
void DIS_SetDrawColor(std::uint8_t color) {
  IDB_ASSERT((dis_pActiveLayer != NULL));
  DIS_LAYER_INFO& layer = *dis_pActiveLayer;
  for (unsigned index = 0; index < DIS_MAX_COLORS_IN_LAYER; ++index) {
    if (layer.colors[index] == color) {
      DIS_SetColorMask(static_cast<std::uint8_t>(index));
      return;
    }
  }
  for (const dis_SharedColor& shared : kSharedColors) {
    if (shared.color == color) {
      layer.colors[shared.index] = color;
      dis_WriteLayerEntry(layer, shared.index);
      DIS_SetColorMask(shared.index);
      return;
    }
  }
  IDB_FATAL("Multi color index %d not found !", color);
}

void DIS_SetColorMask(std::uint8_t colorMask) {
  IDB_ASSERT((dis_pActiveLayer != NULL));
  // With two planes the masks 0 to 3 are accepted; the select-all value passes for any plane count
  // and is cut to four bits below.
  IDB_ASSERT((colorMask < (1<<dis_pActiveLayer->planes)) || (colorMask == DIS_SELECT_ALL_PLANES_MASK));
  dis_pActiveLayer->colorMask = colorMask & 0x0F;
}

void DIS_SetClipArea(DIS_RECTANGLE) {}

void DIS_SetColorMode(std::uint8_t colorMode) {
  IDB_ASSERT((colorMode == DIS_COLOR_RGB) || (colorMode == DIS_COLOR_BWG) || (colorMode == DIS_COLOR_BW));
  sColorMode = colorMode;
}

std::uint8_t DIS_GetColorMode() { return sColorMode; }

// Changes the value for the current mode only. The register keeps its old value until
// DIS_RefreshColor or DIS_RefreshPalette runs.
void DIS_SetColorValue(std::uint8_t color, std::uint16_t value) {
  IDB_ASSERT(color < DIS_NR_OF_USED_COLORS);
  if (sColorMode >= DIS_NR_OF_COLOR_MODES) IDB_FATAL("Illegal color mode");
  sColorTable[color].value[sColorMode] = value;
}

std::uint16_t DIS_GetColorValue(std::uint8_t color) {
  IDB_ASSERT(color < DIS_NR_OF_USED_COLORS);
  return dis_ColorValue(color);
}

void DIS_RefreshPalette() {
  for (const auto& layer : dis_layerInfo) {
    if (!layer.inUse) continue;
    // Stops at the first free index, so a layer's colours have to be bound from index 0 without
    // gaps to be covered.
    for (unsigned index = 0; index < DIS_MAX_COLORS_IN_LAYER && layer.colors[index] != DIS_FREE_COLOR;
         ++index) {
      dis_WriteLayerEntry(layer, index);
    }
  }
}

void DIS_RefreshColor(std::uint8_t color) {
  for (const auto& layer : dis_layerInfo) {
    if (!layer.inUse) continue;
    for (unsigned index = 0; index < DIS_MAX_COLORS_IN_LAYER; ++index) {
      // A colour may be bound in several layers or at several indices, so the search goes on after
      // a match.
      if (layer.colors[index] == color) dis_WriteLayerEntry(layer, index);
    }
  }
  dis_WriteTraceColors();
}

// The buffer must hold DIS_NR_OF_USED_COLORS values. Entries without a bound colour stay 0, and
// the trace colours go in last, so they win over a layer entry at the same place.
void DIS_GetPalette(std::uint16_t* pPalette) {
  IDB_ASSERT(pPalette != NULL);
  std::fill(pPalette, pPalette + DIS_NR_OF_USED_COLORS, std::uint16_t{0});
  for (const auto& layer : dis_layerInfo) {
    if (!layer.inUse) continue;
    for (unsigned index = 0; index < DIS_MAX_COLORS_IN_LAYER && layer.colors[index] != DIS_FREE_COLOR;
         ++index) {
      const unsigned paletteIndex = layer.paletteBase + index;
      IDB_ASSERT(paletteIndex < 64);
      pPalette[paletteIndex] = dis_ColorValue(layer.colors[index]);
    }
  }
  dis_GetTracePalette(pPalette);
}

namespace {

// The colour lookups for layers and traces both read sColorMode, so it is switched for the
// duration of the call and then put back. No palette register is written.
void dis_GetPaletteInMode(std::uint16_t* pPalette, std::uint8_t colorMode) {
  const std::uint8_t previous = sColorMode;
  sColorMode = colorMode;
  DIS_GetPalette(pPalette);
  sColorMode = previous;
}

}  // namespace

void DIS_GetRgbPalette(std::uint16_t* pPalette) { dis_GetPaletteInMode(pPalette, DIS_COLOR_RGB); }
void DIS_GetBwgPalette(std::uint16_t* pPalette) { dis_GetPaletteInMode(pPalette, DIS_COLOR_BWG); }
void DIS_GetBwPalette(std::uint16_t* pPalette) { dis_GetPaletteInMode(pPalette, DIS_COLOR_BW); }

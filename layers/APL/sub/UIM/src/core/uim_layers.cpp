// uim_layers.cpp - the display configuration: the display layers the
// window layers 1 to 5 draw into, with their planes and palettes.
//
// Display layer n carries window layer n, so the parts that address a
// display layer by number (the info box, the game launcher) find it there.
#include <array>

#include "dis.h"
#include "idb.h"
#include "uim.h"
#include "uim_local.h"
#include "wim.h"

namespace {

constexpr std::uint8_t kNoConfiguration = 0;
constexpr std::uint8_t kFullScreenConfiguration = 1;
constexpr std::uint8_t kNrOfLayers = 5;

struct uim_LAYER {
  std::uint8_t planes;
  std::uint8_t mode;
  std::uint8_t firstPriority;
  std::array<std::uint8_t, 8> colors;  // colour number per colour index, 2^planes used
};

// Configuration 1: window layers 1 to 5, all full screen.
constexpr std::array<uim_LAYER, kNrOfLayers> kLayers = {{
    {1, DIS_BACKGROUND, 0, {40, 41}},
    {2, DIS_TRANSPARENT, 1, {42, 43, 44, 45}},
    {1, DIS_TRANSPARENT, 3, {46, 47}},
    {2, DIS_TRANSPARENT, 4, {48, 49, 51, 50}},
    {3, DIS_TRANSPARENT, 6, {52, 53, 55, 56, 57, 54, 58, 59}},
}};
constexpr DIS_RECTANGLE kFullScreen = {0, 0, DIS_DISPLAY_X_SIZE, DIS_DISPLAY_Y_SIZE};

struct uim_CONF {
  std::uint8_t Requested;
  std::uint8_t Current;
  std::array<DIS_LAYER_HANDLE, kNrOfLayers> hLayers;
};

// Written by the start-up and, later, the application's tasks under "ISM_Sema".
uim_CONF UimConf{kNoConfiguration, kNoConfiguration, {}};

}  // namespace

// The lower layers' shutdown deletes the display layers: a start builds
// them anew.
void uim_ForgetLayerConfiguration() {
  UimConf.Requested = kNoConfiguration;
  UimConf.Current = kNoConfiguration;
}

void UIM_RequestLayerConfiguration(std::uint8_t configuration) {
  UimConf.Requested = configuration;
}

void UIM_ApplyLayerConfiguration() {
  if (UimConf.Requested == UimConf.Current) return;
  WIM_ResetLayers();
  if (UimConf.Requested == kFullScreenConfiguration) {
    uim_BuildLayers();
    uim_AssignLayers();
  } else {
    IDB_FATAL("unknown layer configuration");
  }
  UimConf.Current = UimConf.Requested;
}

void uim_BuildLayers() {
  for (std::uint8_t i = 0; i < kNrOfLayers; ++i) {
    const uim_LAYER& layer = kLayers[i];
    const auto hLayer = static_cast<DIS_LAYER_HANDLE>(i + 1);
    UimConf.hLayers[i] =
        DIS_CreateLayer(hLayer, layer.planes, layer.mode, layer.firstPriority, kFullScreen);
    for (std::uint8_t index = 0; index < (1u << layer.planes); ++index) {
      DIS_SetLayerColor(hLayer, index, layer.colors[index]);
    }
  }
}

void uim_AssignLayers() {
  for (std::uint8_t i = 0; i < kNrOfLayers; ++i) {
    WIM_AssignLayer(UimConf.hLayers[i], static_cast<std::uint8_t>(i + 1));
  }
}

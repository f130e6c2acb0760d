// dis_plane_testing.h - a fixture with the display controller and the display
// driver initialised, and readers of plane memory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dis.h"
#include "dis_local.h"
#include "drv_cham.h"
#include "regex_testing.h"
#include "sim_lcd.h"

namespace dis_test {

using kvx_testing::Literal;

class DisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DRV_ChamInit();
    // No frame of an earlier test: its target image is gone.
    SIM_ResetLcd();
    // The colour values as the program starts with them: INIT keeps what
    // an earlier test set.
    sColorTable = kInitialColorTable;
    dis_InitDriver();
  }
  void TearDown() override { DRV_ChamClose(); }

  static constexpr DIS_RECTANGLE kFullScreen{0, 0, 320, 240};

  // Creates a full-screen layer, makes it active and returns its record.
  static DIS_LAYER_INFO& ActiveLayer(DIS_LAYER_HANDLE hLayer, std::uint8_t planes,
                                     std::uint8_t mode = DIS_TRANSPARENT,
                                     std::uint8_t firstPriority = 0) {
    DIS_CreateLayer(hLayer, planes, mode, firstPriority, kFullScreen);
    DIS_SetActiveLayer(hLayer);
    return dis_layerInfo[hLayer];
  }

  static std::uint16_t* Words(const DIS_LAYER_INFO& layer, unsigned plane) {
    return reinterpret_cast<std::uint16_t*>(layer.planeHandles[plane]);
  }

  // Word `word` of the memory row that holds screen line y.
  static std::uint16_t WordAt(const DIS_LAYER_INFO& layer, unsigned plane, int y, int word) {
    return Words(layer, plane)[(layer.topLine - y) * layer.wordsPerLine + word];
  }

  // The colour index the layer's planes hold at (x, y).
  static unsigned IndexAt(const DIS_LAYER_INFO& layer, int x, int y) {
    unsigned value = 0;
    for (unsigned i = 0; i < layer.planes; ++i) {
      value |= ((WordAt(layer, i, y, x / 16) >> (x % 16)) & 1u) << i;
    }
    return value;
  }

  // Number of set bits in the whole memory of the layer's planes.
  static unsigned SetBits(const DIS_LAYER_INFO& layer) {
    unsigned count = 0;
    for (unsigned i = 0; i < layer.planes; ++i) {
      const auto* pBytes = reinterpret_cast<const std::uint8_t*>(layer.planeHandles[i]);
      for (std::uint32_t b = 0; b < DRV_ChamGetPlaneSize(layer.planeHandles[i]); ++b) {
        count += static_cast<unsigned>(__builtin_popcount(pBytes[b]));
      }
    }
    return count;
  }
};

}  // namespace dis_test

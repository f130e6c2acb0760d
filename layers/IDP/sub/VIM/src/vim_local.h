// vim_local.h - what the viewer modules share: the consumer task group, the
// creation of a viewer's consumer task, and small drawing helpers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "dob.h"
#include "idb.h"
#include "idh.h"
#include "itm.h"

// A task id that names no task (free viewer records).
inline constexpr ITM_TASK_ID vim_kNoTask{0x00, 0xFF};
// A window handle variable that holds no window.
inline constexpr std::uint16_t vim_kNoWindow = 0xFFFF;
// A colour number no colour table has (the value of a free record).
inline constexpr std::uint8_t vim_kNoColor = 64;

// The trace area of the screen, one column per trace point.
inline constexpr std::int16_t vim_kTraceAreaX = 19;
inline constexpr std::int16_t vim_kTraceAreaY = 35;
inline constexpr std::int16_t vim_kTraceAreaWidth = 301;
inline constexpr std::int16_t vim_kTraceAreaHeight = 181;

// A consumer task of "VIM_CTG" with the viewers' system parameters, a
// concurrent interleaved link and the OR of its objects.
ITM_TASK_ID vim_CreateConsumerTask(IDH_CONSUMER_FUNCTION pConsumerFunction, std::uint32_t userData);

// A viewer's data objects: a fixed number of slots, a free slot null. Each
// viewer kind passes the texts of its own assertions.

// The first free slot takes hDob, `redraw` draws it, and the viewer's
// consumer task is linked to it (a viewer record with `dobHandles` and
// `consumerTask`).
template <typename Viewer, typename Redraw>
void vim_ConnectObject(Viewer& viewer, DOB_HANDLE hDob, const char* pNoSlotText, Redraw redraw) {
  std::size_t dobIndex = 0;
  while (dobIndex < viewer.dobHandles.size() && viewer.dobHandles[dobIndex] != nullptr) ++dobIndex;
  IDB_ASSERT_MSG(dobIndex < viewer.dobHandles.size(), "%s", pNoSlotText);
  viewer.dobHandles[dobIndex] = hDob;
  redraw();
  ITM_ConnectConsumerTask(viewer.consumerTask, hDob);
}

// Unlinks the consumer task from hDob and frees its slot. Returns whether
// the viewer still holds an object.
template <typename Viewer>
bool vim_DisconnectObject(Viewer& viewer, DOB_HANDLE hDob, const char* pNotConnectedText) {
  ITM_DisconnectConsumerTask(viewer.consumerTask, hDob);
  std::size_t dobIndex = 0;
  while (dobIndex < viewer.dobHandles.size() && viewer.dobHandles[dobIndex] != hDob) ++dobIndex;
  IDB_ASSERT_MSG(dobIndex < viewer.dobHandles.size(), "%s", pNotConnectedText);
  viewer.dobHandles[dobIndex] = nullptr;
  for (DOB_HANDLE hConnected : viewer.dobHandles) {
    if (hConnected != nullptr) return true;
  }
  return false;
}

// A viewer is destroyed only when it holds no object; a handle out of the
// table is left to the viewer kind's handle check.
template <typename Viewer, std::size_t N>
void vim_CheckNoObjects(const std::array<Viewer, N>& viewers, std::uint16_t hViewer,
                        const char* pConnectedText) {
  if (hViewer >= N) return;
  for (DOB_HANDLE hConnected : viewers[hViewer].dobHandles) {
    IDB_ASSERT_MSG(hConnected == nullptr, "%s", pConnectedText);
  }
}

template <typename T>
T vim_Clamp(T value, T low, T high) {
  return std::min(std::max(value, low), high);
}

// The level label of row y (18, 36, ..., 162) of the trace indicator's
// scale: percent for the linear scale, the level in the display unit for the
// logarithmic one (its sign as a glyph of the instrument's font), ratios for
// the two ratio scales.
void vim_indiFormatLabel(std::int32_t linLog, std::int32_t levelOffset, std::int32_t unitOffset,
                         std::int32_t pixelFactor, std::int16_t y, char* pLabel, std::size_t size);

// wim_local.h - the window manager's tables, shared by the sub's files.
//
// Z-order lists: one array of list nodes {prev, next}. Nodes 0 to 199 are the
// windows; node 200 + 2i is the head and node 201 + 2i the tail sentinel of
// layer i. A layer's windows lie between its sentinels in ascending
// priority; windows of equal priority keep their creation order, so the
// later one is drawn on top.
#pragma once

#include <array>
#include <cstdint>

#include "wim.h"

inline constexpr std::uint16_t WIM_NR_OF_LIST_NODES = WIM_NR_OF_WINDOWS + 2 * WIM_NR_OF_LAYERS;
// The link of a sentinel that points nowhere.
inline constexpr std::uint16_t WIM_NO_NODE = 0xFFFF;

struct wim_Layer {
  std::uint8_t DisLayer;  // display-driver layer it draws into
  std::uint16_t Head;     // its head sentinel node once assigned
  std::uint16_t Tail;     // its tail sentinel node once assigned
  std::uint8_t Assigned;
  std::uint8_t Dirty;  // some window of the layer has work pending
};

struct wim_ListNode {
  std::uint16_t prev;
  std::uint16_t next;
};

extern std::array<WIM_WINDOW, WIM_NR_OF_WINDOWS> wim_WindowTable;
extern std::array<wim_Layer, WIM_NR_OF_LAYERS> wim_LayerTable;
extern std::array<wim_ListNode, WIM_NR_OF_LIST_NODES> wim_ListNodes;
extern std::uint16_t wim_hActiveWindow;
extern std::uint8_t wim_UpdateEnabled;

// Head and tail sentinel node of a layer.
constexpr std::uint16_t wim_HeadNode(std::uint8_t layerNr) {
  return static_cast<std::uint16_t>(WIM_NR_OF_WINDOWS + 2 * layerNr);
}
constexpr std::uint16_t wim_TailNode(std::uint8_t layerNr) {
  return static_cast<std::uint16_t>(WIM_NR_OF_WINDOWS + 2 * layerNr + 1);
}

// Layer records unassigned, every slot free, next-free position 0, every
// list empty.
void wim_ResetWindowTables();
// Takes a window out of its layer's list.
void wim_Unlink(std::uint16_t hWindow);
// Makes the window active and loads the drawing origin from its Rect.
void wim_ActivateForDrawing(std::uint16_t hWindow);
// Creates "WIM_Sema".
void wim_CreateSemaphore();

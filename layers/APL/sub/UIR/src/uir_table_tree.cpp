// uir_table_tree.cpp - the root, the containers and the switches.
//
// Rows of the UI object table: data only, one row per line in handle order.
// A row is {handle, constant record, variable record}; its callbacks are
// the screen modules' own.
#include "uir_table_local.h"

namespace {

// Each list is named after its parent's handle: kContainer2 holds the children of handle 2,
// kSwitch17 those of handle 17. One path down from the root runs 1, 24, 7, 17, 2, 18. Handles
// above 33 have no row in this table. The rows below point into these arrays, which live as long
// as the program.
constexpr UIR_HANDLE kRootChilds[] = {24};
// Parent and child name each other: 18, 22, 19 and 29 stand here, and their own rows start their
// records with 2, the parent's handle. Moving a child therefore touches both lists, both counts
// and the child's row.
constexpr UIR_HANDLE kContainer2[] = {18, 22, 19, 29};
constexpr UIR_HANDLE kContainer3[] = {20, 21, 23, 32, 490, 389};
constexpr UIR_HANDLE kContainer4[] = {385, 384, 386};
constexpr UIR_HANDLE kContainer5[] = {393, 30};
constexpr UIR_HANDLE kContainer6[] = {395, 396};
constexpr UIR_HANDLE kContainer7[] = {28, 27, 25, 17, 494};
constexpr UIR_HANDLE kContainer8[] = {33, 383, 402, 367};
constexpr UIR_HANDLE kContainer9[] = {388, 498};
constexpr UIR_HANDLE kContainer10[] = {387, 496};
constexpr UIR_HANDLE kContainer11[] = {408, 497};
constexpr UIR_HANDLE kContainer12[] = {31};
constexpr UIR_HANDLE kContainer13[] = {390, 391, 392, 491, 492, 493};
constexpr UIR_HANDLE kContainer14[] = {336};
constexpr UIR_HANDLE kContainer15[] = {342, 501};
constexpr UIR_HANDLE kContainer16[] = {343, 502};
// A switch's list starts with 0, which is no handle here as the root is 1, so its children begin
// at position 1. The 0 is counted: 0, 2, the 25 handles 295 to 319, 322 and 323 make the 29 in row
// 17. A switch's variable record is heap slot handle minus 17, so 17 takes slot 0 and 33 takes
// slot 16.
constexpr UIR_HANDLE kSwitch17[] = {0, 2, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 322, 323};
// Not in ascending order: 37 stands at position 7, after 41. Sorting the list would move it to
// position 4 and shift its neighbours.
constexpr UIR_HANDLE kSwitch18[] = {0, 34, 35, 36, 39, 40, 41, 37, 43, 42, 44, 45, 53, 50, 38, 46, 48, 47, 49, 51, 54, 52};
constexpr UIR_HANDLE kSwitch19[] = {0, 137, 138, 139, 140, 141, 142, 143, 148, 149, 150, 151, 152, 144, 145, 146, 147, 153, 155, 154, 156, 157, 158, 159, 160, 165, 166, 167, 168, 175, 172, 173, 169, 170, 171, 174, 176, 177, 178, 179, 180, 181, 182, 183, 185, 162, 184, 163, 164, 161, 186, 475, 474, 463, 469, 467, 471, 470, 468};
constexpr UIR_HANDLE kSwitch20[] = {0, 4, 10, 11, 15};
constexpr UIR_HANDLE kSwitch21[] = {0, 9, 16};
constexpr UIR_HANDLE kSwitch22[] = {0, 440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 459, 460};
constexpr UIR_HANDLE kSwitch23[] = {0, 5, 6};
constexpr UIR_HANDLE kSwitch24[] = {0, 12, 7};
// The one list with a switch directly below another switch: 26 is a child here, and its row gives
// 25 as its parent.
constexpr UIR_HANDLE kSwitch25[] = {0, 482, 26, 487, 488, 486};
constexpr UIR_HANDLE kSwitch26[] = {0, 480, 483, 481, 476, 477, 478, 479};
constexpr UIR_HANDLE kSwitch27[] = {0, 3, 8};
constexpr UIR_HANDLE kSwitch28[] = {0, 495};
constexpr UIR_HANDLE kSwitch29[] = {0, 503};
constexpr UIR_HANDLE kSwitch30[] = {0, 394, 409, 368, 335};
constexpr UIR_HANDLE kSwitch31[] = {0, 484};
constexpr UIR_HANDLE kSwitch32[] = {0, 13, 14};
constexpr UIR_HANDLE kSwitch33[] = {0, 382};

}  // namespace

// The root has no parent, so its record is only the child list and its count.
const std::array<uir_ROW<UIR_ROOT_RES>, 1> uir_RootRows = {{
    {1, {kRootChilds, 1}, nullptr},
}};

// A record is parent handle, child list and number of children, and the row at index i holds
// handle i + 2. The count is written by hand and must match the list's length, as nothing here
// compares them. Containers have no variable record, hence the nullptr.
const std::array<uir_ROW<UIR_CONTAINER_RES>, 15> uir_ContainerRows = {{
    {2, {17, kContainer2, 4}, nullptr},
    {3, {27, kContainer3, 6}, nullptr},
    {4, {20, kContainer4, 3}, nullptr},
    {5, {23, kContainer5, 2}, nullptr},
    {6, {23, kContainer6, 2}, nullptr},
    {7, {24, kContainer7, 5}, nullptr},
    {8, {27, kContainer8, 4}, nullptr},
    {9, {21, kContainer9, 2}, nullptr},
    {10, {20, kContainer10, 2}, nullptr},
    {11, {20, kContainer11, 2}, nullptr},
    {12, {24, kContainer12, 1}, nullptr},
    {13, {32, kContainer13, 6}, nullptr},
    {14, {32, kContainer14, 1}, nullptr},
    {15, {20, kContainer15, 2}, nullptr},
    {16, {21, kContainer16, 2}, nullptr},
}};

// Selection callbacks and report sets: uims_swi.h.
const std::array<uir_ROW<UIR_SWITCH_RES>, 17> uir_SwitchRows = {{
    {17, {7, kSwitch17, 29, UIMS_SwiSelect17, nullptr, UIMS_SwiNotfReq17}, &uir_Heap.Switch[0]},
    {18, {2, kSwitch18, 22, UIMS_SwiSelect18, UIM_TakeBarReselected, UIMS_SwiNotfReq18}, &uir_Heap.Switch[1]},
    {19, {2, kSwitch19, 59, UIMS_SwiSelect19, nullptr, UIMS_SwiNotfReq19}, &uir_Heap.Switch[2]},
    {20, {3, kSwitch20, 5, UIMS_SwiSelect20, nullptr, UIMS_SwiNotfReq20}, &uir_Heap.Switch[3]},
    {21, {3, kSwitch21, 3, UIMS_SwiSelect21, nullptr, UIMS_SwiNotfReq21}, &uir_Heap.Switch[4]},
    {22, {2, kSwitch22, 20, UIMS_SwiSelect22, nullptr, UIMS_SwiNotfReq22}, &uir_Heap.Switch[5]},
    {23, {3, kSwitch23, 3, UIMS_SwiSelect23, nullptr, UIMS_SwiNotfReq23}, &uir_Heap.Switch[6]},
    {24, {1, kSwitch24, 3, UIMS_SwiSelect24, nullptr, UIMS_SwiNotfReq24}, &uir_Heap.Switch[7]},
    {25, {7, kSwitch25, 6, UIMS_SwiSelect25, nullptr, UIMS_SwiNotfReq25}, &uir_Heap.Switch[8]},
    {26, {25, kSwitch26, 8, UIMS_SwiSelect26, nullptr, UIMS_SwiNotfReq26}, &uir_Heap.Switch[9]},
    {27, {7, kSwitch27, 3, UIMS_SwiSelect27, nullptr, UIMS_SwiNotfReq27}, &uir_Heap.Switch[10]},
    {28, {7, kSwitch28, 2, UIMS_SwiSelect28, nullptr, UIMS_SwiNotfReq28}, &uir_Heap.Switch[11]},
    {29, {2, kSwitch29, 2, UIMS_SwiSelect29, nullptr, UIMS_SwiNotfReq29}, &uir_Heap.Switch[12]},
    {30, {5, kSwitch30, 5, UIMS_SwiSelect30, nullptr, UIMS_SwiNotfReq30}, &uir_Heap.Switch[13]},
    {31, {12, kSwitch31, 2, UIMS_SwiSelect31, nullptr, UIMS_SwiNotfReq31}, &uir_Heap.Switch[14]},
    {32, {3, kSwitch32, 3, UIMS_SwiSelect32, nullptr, UIMS_SwiNotfReq32}, &uir_Heap.Switch[15]},
    {33, {8, kSwitch33, 2, UIMS_SwiSelect33, nullptr, UIMS_SwiNotfReq33}, &uir_Heap.Switch[16]},
}};

// uimg_blocks_tables.cpp - the falling-blocks game's pieces and colours.
#include "idb.h"
#include "uimg_blocks_local.h"

// | draw | two forms | second rand() even | second rand() odd | rotatable |
const std::array<uimg_BlocksShape, 5> uimg_kBlocksShapes = {{
    {true, {{{1, 0}, {1, 1}, {0, 1}, {2, 0}}}, {{{1, 0}, {0, 0}, {1, 1}, {2, 1}}}, true},   // 0 S or Z
    {false, {{{1, 0}, {0, 0}, {2, 0}, {1, 1}}}, {{{1, 0}, {0, 0}, {2, 0}, {1, 1}}}, true},  // 1 T
    {true, {{{1, 0}, {0, 0}, {2, 0}, {0, 1}}}, {{{1, 0}, {0, 0}, {2, 0}, {2, 1}}}, true},   // 2 J or L
    {false, {{{1, 0}, {2, 0}, {1, 1}, {2, 1}}}, {{{1, 0}, {2, 0}, {1, 1}, {2, 1}}}, false}, // 3 square
    {false, {{{1, 0}, {0, 0}, {2, 0}, {3, 0}}}, {{{1, 0}, {0, 0}, {2, 0}, {3, 0}}}, true},  // 4 bar
}};

// | code | colour number |: 0 -> 1, 1 -> 2, 2..13 -> code + 2, 15 (grid) -> 3,
// 16 (empty) -> 0.
std::uint8_t uimg_BlocksColor(std::int32_t code) {
  if (code == 0) return 1;
  if (code == 1) return 2;
  if (code >= 2 && code < UIMG_BLOCKS_NR_OF_PIECE_COLORS) return static_cast<std::uint8_t>(code + 2);
  if (code == UIMG_BLOCKS_GRID) return 3;
  if (code == UIMG_BLOCKS_EMPTY) return 0;
  IDB_FATAL("wrong color");
}

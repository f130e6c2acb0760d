// uimg_mines_tables.cpp - the mines game's digit glyphs, digit colours and
// drawings.
#include "uimg_mines_local.h"

// | digit | glyph rows from the top |
const std::array<uimg_MinesGlyph, 8> uimg_kMinesDigits = {{
    {0x0C, 0x1C, 0x3C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x3F},  // 1
    {0x3E, 0x43, 0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x7F},  // 2
    {0x3E, 0x03, 0x03, 0x3E, 0x03, 0x03, 0x03, 0x03, 0x7E},  // 3
    {0x63, 0x63, 0x63, 0x63, 0x7F, 0x03, 0x03, 0x03, 0x03},  // 4
    {0x7E, 0x60, 0x60, 0x7E, 0x03, 0x03, 0x03, 0x03, 0x7E},  // 5
    {0x3E, 0x63, 0x60, 0x7E, 0x63, 0x63, 0x63, 0x63, 0x3E},  // 6
    {0x7F, 0x63, 0x03, 0x06, 0x06, 0x0C, 0x0C, 0x18, 0x18},  // 7
    {0x3E, 0x63, 0x63, 0x3E, 0x63, 0x63, 0x63, 0x63, 0x3E},  // 8
}};

// Digits 1 to 8.
const std::array<std::uint8_t, 8> uimg_kMinesDigitColors = {6, 9, 4, 7, 5, 15, 13, 0};

const std::array<uimg_MinesPixel, 12> uimg_kMineRing = {{
    {2, 8}, {12, 8}, {7, 3}, {7, 13}, {4, 7}, {4, 9},
    {10, 7}, {10, 9}, {6, 5}, {8, 5}, {6, 11}, {8, 11},
}};

const std::array<uimg_MinesPixel, 4> uimg_kMinePoints = {{{4, 5}, {10, 5}, {4, 11}, {10, 11}}};

// A cloth in red (4) with dark-red shading (5) and grey highlights (3) on a
// black pole and foot.
const uimg_MinesArt uimg_kMinesFlag = {
    "................",
    "................",
    "................",
    "......3440......",
    "....334450......",
    "...3444550......",
    ".....44550......",
    ".......450......",
    ".........0......",
    ".........0......",
    ".........0......",
    "......00000.....",
    "....000000000...",
    "................",
    "................",
    "................",
};

// A diagonal cross of thick strokes over a wrong flag.
const uimg_MinesArt uimg_kMinesCross = {
    "................",
    "................",
    "..4..........4..",
    "..54........45..",
    "...54......45...",
    "....54....45....",
    ".....54..45.....",
    "......5445......",
    ".......44.......",
    "......4554......",
    ".....45..54.....",
    "....45....54....",
    "...45......54...",
    "..45........54..",
    "................",
    "................",
};

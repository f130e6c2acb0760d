// cpl_tables.cpp - the class of every input byte.
#include "cpl_local.h"

namespace {

// Sorts each input byte into one character class through a 256-entry constant table, so that the
// readers test classes instead of character ranges. The short constants keep the table at sixteen
// entries a row. CR (13) is the sole terminator; LF (10) and nearly all other control characters
// count as blanks, so the LF of a CR LF pair is skipped like a space. The exceptions are 17 and
// 19, classed as other, and 27, the escape.
constexpr CPL_CHAR_CLASS OT = CPL_CC_OTHER;
constexpr CPL_CHAR_CLASS LE = CPL_CC_LETTER;
constexpr CPL_CHAR_CLASS DI = CPL_CC_DIGIT;
constexpr CPL_CHAR_CLASS SG = CPL_CC_SIGN;
constexpr CPL_CHAR_CLASS HA = CPL_CC_HASH;
constexpr CPL_CHAR_CLASS SP = CPL_CC_SPACE;
constexpr CPL_CHAR_CLASS PO = CPL_CC_POINT;
constexpr CPL_CHAR_CLASS TE = CPL_CC_TERMINATOR;
constexpr CPL_CHAR_CLASS CO = CPL_CC_COMMA;
constexpr CPL_CHAR_CLASS ES = CPL_CC_ESCAPE;
constexpr CPL_CHAR_CLASS PU = CPL_CC_PUNCT;

// Sixteen bytes a row: control characters, blank and punctuation, digits,
// letters; 127 to 255 are "other".
constexpr std::array<CPL_CHAR_CLASS, 256> kCharClass = {
    SP, SP, SP, SP, SP, SP, SP, SP, SP, SP, SP, SP, SP, TE, SP, SP,  //   0- 15
    SP, OT, SP, OT, SP, SP, SP, SP, SP, SP, SP, ES, SP, SP, SP, SP,  //  16- 31
    SP, PU, PU, HA, PU, PU, PU, PU, PU, PU, PU, SG, CO, SG, PO, PU,  //  32- 47
    DI, DI, DI, DI, DI, DI, DI, DI, DI, DI, PU, PU, PU, PU, PU, PU,  //  48- 63
    OT, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE,  //  64- 79
    LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, PU, PU, PU, PU, PU,  //  80- 95
    OT, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE,  //  96-111
    LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, LE, PU, PU, PU, PU, OT,  // 112-127
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 128-143
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 144-159
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 160-175
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 176-191
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 192-207
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 208-223
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 224-239
    OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT, OT,  // 240-255
};

}  // namespace

// A byte indexes the 256 entries directly, so no range check is needed. '_' (95) is punctuation
// here, which is why the mnemonic reader has to test for it separately.
CPL_CHAR_CLASS cpl_ClassOf(std::uint8_t byte) { return kCharClass[byte]; }

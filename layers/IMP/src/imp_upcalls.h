// imp_upcalls.h - the one operation of a higher layer that the measurement
// processing calls. Declared here alone, so no IMP sub includes a higher
// layer's header; the user interface includes this file too, so the two
// declarations cannot drift apart.
#pragma once

#include <cstddef>

// The program model's assertion message holds the user interface's state, which
// only the user interface (APL UIM) can put in words.
inline constexpr std::size_t UIM_STATE_TEXT_SIZE = 100;
int UIM_FormatStateText(char* pText);

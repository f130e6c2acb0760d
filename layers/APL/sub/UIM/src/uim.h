// uim.h - the user interface's key dispatch and state (UIM).
//
// So far only the diagnostic text of the user interface's internal state,
// which the program model puts into an assertion message.
#pragma once

#include <cstddef>

// UIM_STATE_TEXT_SIZE, the characters of the state text's buffer (terminator
// included), and UIM_FormatStateText are declared for the program model there.
#include "imp_upcalls.h"

// Writes the twenty numbers of the user interface's internal state, read
// from its module variables at the moment of the call, as
// "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d ; %d,%d,%d,%d,%d,%d,%d,%d,%d,%d" into
// pText (UIM_STATE_TEXT_SIZE characters; a longer text is cut there) and
// returns the number of characters written, terminator not counted.
int UIM_FormatStateText(char* pText);

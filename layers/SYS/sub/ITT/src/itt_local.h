// itt_local.h - the current command's arguments, shared inside the sub.
#pragma once

#include "itt.h"

// The argument at `position` (1 to 15) of the command that runs, or null.
const char* itt_GetArgument(int position);

// Case-insensitive equality of two names.
bool itt_SameName(const char* pA, const char* pB);

// Formats a message and writes it with ITT_OutputText.
void itt_Output(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

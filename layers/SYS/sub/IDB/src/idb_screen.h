// idb_screen.h - the screen of a failed assertion.
#pragma once

// Replaces every display layer and trace with one layer that shows `pText`
// in colour 41 on colour 40, from the middle line down, and raises the LCD's
// frame request. Runs in the failing task when the firmware stops; a failure
// inside it does not show the screen again.
void idb_ShowAssertionScreen(const char* pText);

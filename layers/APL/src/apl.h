// apl.h - the phase routines of the application layer APL.
#pragma once

#include "kvx_types.h"

void APL_Init();
void APL_Startup();
void APL_Background();
// INIT when the calibration data object has been created, CLOSE when it is
// deleted.
void APL_Calibrate(CONTROL_TYPE control);
void APL_Shutdown();

// Registers the APL layer's test menus for the test tool; 1 when one failed.
int APL_RegisterTestMenus();

// hal.h - the phase routines of the hardware-abstraction layer HAL.
#pragma once

#include "kvx_types.h"

void HAL_Init();
void HAL_Startup();
void HAL_Background();
// INIT when the calibration data object has been created, CLOSE when it is
// deleted.
void HAL_Calibrate(CONTROL_TYPE control);
void HAL_Shutdown();

// Registers the HAL layer's test menus for the test tool; 1 when one failed.
int HAL_RegisterTestMenus();

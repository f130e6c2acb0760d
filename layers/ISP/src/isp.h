// isp.h - the phase routines of the infrastructure layer ISP.
#pragma once

#include "kvx_types.h"

void ISP_Init();
void ISP_Startup();
void ISP_Background();
// INIT when the calibration data object has been created, CLOSE when it is
// deleted.
void ISP_Calibrate(CONTROL_TYPE control);
void ISP_Shutdown();

// Registers the ISP layer's test menus for the test tool; 1 when one failed.
int ISP_RegisterTestMenus();

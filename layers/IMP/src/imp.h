// imp.h - the phase routines of the measurement-processing layer IMP.
#pragma once

#include "kvx_types.h"

void IMP_Init();
void IMP_Startup();
void IMP_Background();
// INIT when the calibration data object has been created, CLOSE when it is
// deleted.
void IMP_Calibrate(CONTROL_TYPE control);
void IMP_Shutdown();

// Registers the IMP layer's test menus for the test tool; 1 when one failed.
int IMP_RegisterTestMenus();
